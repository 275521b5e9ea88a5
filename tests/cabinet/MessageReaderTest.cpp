// The one reader: LoadMessage on it gives what the loader before it gave (fields, texts,
// overflow files, errors) on random and mutated files; the body read as one text; the cut
// body; the entries of a thread with their fields; reading again and the file's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>

#include "cabinet/CabinetFixtures.h"
#include "cabinet/DateStamps.h"
#include "cabinet/LegacyLoader.h"
#include "cabinet/MessageReader.h"
#include "cabinet/MessageText.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

using namespace cabinet_test;
namespace fs = std::filesystem;

namespace {

// A message that overflowed has its full text in the overflow file, so Body alone would not do for
// a comparison. The file must still exist when this is called.
std::string WholeText(const platform::DriveTable& drives, const LoadedMessage& message) {
  return message.Overflowed ? platform::ReadWholeFile(drives, message.OverflowFile) : message.Body;
}

// Deletes whatever lies in the QUIRE directory, so call it only after the overflow texts have been
// read. The directory itself must exist, or the iterator throws.
void RemoveOverflowFiles(const TestEnvironment& env) {
  for (const auto& entry : std::filesystem::directory_iterator(env.Host("QUIRE"))) std::filesystem::remove(entry);
}

// Running totals over many comparisons. The caller checks them at the end to see that the error
// and overflow paths were really taken.
struct Outcomes {
  int errors = 0, overflows = 0;
};

// Loads the file with both loaders and compares everything they fill.
void ExpectSameAsLegacy(TestEnvironment& env, const std::string& name, Outcomes& outcomes,
                        int16_t dateStyle = AmericanStyle) {
  LoadedMessage now, before;
  // The two report failure differently: this one returns an error value, the legacy one returns 0
  // and fills a string. The comparison below brings them together.
  std::optional<ReadError> error = TryLoadMessage(env.Drives(), now, env.Dos(name), dateStyle);
  std::string beforeError;
  int16_t beforeResult = legacy::LoadMessage(env.Drives(), before, env.Dos(name), beforeError, dateStyle);
  // A failed ASSERT leaves only this helper, not the test that called it, which is why callers
  // look at HasFatalFailure after each call.
  ASSERT_EQ(error.has_value(), beforeResult == 0);
  if (error) {
    EXPECT_EQ(error->text, beforeError);
  }
  outcomes.errors += error.has_value();
  outcomes.overflows += before.Overflowed;
  const MessageHeader &h = now.Header, &g = before.Header;
  EXPECT_EQ(h.Path, g.Path);
  EXPECT_EQ(h.Kind, g.Kind);
  EXPECT_EQ(h.KindText, g.KindText);
  EXPECT_EQ(h.AddressOffset, g.AddressOffset);
  EXPECT_EQ(h.Date, g.Date);
  EXPECT_EQ(h.SecondDate, g.SecondDate);
  EXPECT_EQ(h.BodyLength, g.BodyLength);
  EXPECT_EQ(h.Subject, g.Subject);
  EXPECT_EQ(now.From, before.From);
  EXPECT_EQ(now.To, before.To);
  EXPECT_EQ(now.Forum, before.Forum);
  EXPECT_EQ(now.Section, before.Section);
  EXPECT_EQ(now.MessageCount, before.MessageCount);
  EXPECT_EQ(now.Overflowed, before.Overflowed);
  // Only the presence of an overflow file is compared, not its name. What the files hold is
  // compared through WholeText below.
  EXPECT_EQ(now.OverflowFile.empty(), before.OverflowFile.empty());
  EXPECT_TRUE(SameText(now.Body, before.Body));
  EXPECT_TRUE(SameText(WholeText(env.Drives(), now), WholeText(env.Drives(), before)));
  RemoveOverflowFiles(env);
}

// Makes one to four edits, since pick includes both 0 and its limit. The result depends on the
// state of the shared generator, so a failing round can be reached again only by running the ones
// before it. The loop stops once a cut or erase has emptied the string, because size() - 1 would
// wrap around.
std::string Mutate(std::string bytes, std::mt19937& random) {
  auto pick = [&](size_t limit) { return std::uniform_int_distribution<size_t>(0, limit)(random); };
  for (int e = 0, edits = 1 + static_cast<int>(pick(3)); e < edits && !bytes.empty(); ++e) {
    // One edit in four may fall anywhere in the file; the others fall at offsets 0 to 400, or up
    // to the last byte of a shorter file.
    size_t at = pick(3) == 0 ? pick(bytes.size() - 1) : pick(std::min<size_t>(bytes.size() - 1, 400));
    switch (pick(4)) {
      case 0: bytes[at] = static_cast<char>(pick(255)); break;
      // Read low byte first, these two bytes are 32767, the largest value a signed 16-bit length
      // can have. On the last byte of the file only one byte is replaced, so the file grows by
      // one.
      case 1: bytes.replace(at, std::min<size_t>(2, bytes.size() - at), "\xFF\x7F"); break;
      case 2: bytes.resize(at); break;
      case 3: bytes.insert(at, pick(8) + 1, static_cast<char>(pick(255))); break;
      // Reached when pick gives 4. An erase that would run past the end just removes what is left.
      default: bytes.erase(at, pick(8) + 1); break;
    }
  }
  return bytes;
}

std::vector<std::string> Seeds() {
  fixture::ThreadSpec thread = Thread();
  thread.entries.insert(thread.entries.begin(), Entry("Cy", std::string(300, '@') + "\n@b\r"));
  // This entry and the next bring more than 35,000 bytes of text between them, though neither
  // alone passes 32,767.
  thread.entries.push_back(Entry("Di", std::string(20000, 'd') + "\r\n"));
  thread.entries.push_back(Entry("Ed", std::string(15000, 'e')));
  fixture::StorySpec story = Story();
  story.body = std::string(70001, 's');
  // The CR is byte 10,000 of the body and the LF byte 10,001, so the pair is split between two
  // pieces of 10,000 bytes.
  fixture::MailSpec longMail = Email(std::string(9999, 'm') + "\r\n@" + std::string(20001, 'n') + "@@b\n");
  fixture::MailSpec forum = ForumMessage();
  forum.body = std::string(45000, 'f') + "\n";
  return {fixture::MakeMail(Email()),
          fixture::MakeMail(longMail),
          fixture::MakeMail(forum),
          fixture::MakeThread(thread),
          fixture::MakeArticle(ArticleHeader(), "Article @b\r text\n"),
          fixture::MakeArticle(ArticleHeader(), std::string(32000, 'a') + "\n@"),
          fixture::MakeEnsStory(story)};
}

TEST(MessageReaderAgainstLegacy, LoadMessageGivesWhatTheLoaderBeforeItGave) {
  TestEnvironment env;
  env.AllowUnexpectedBoxes();
  std::mt19937 random(19951231);
  Outcomes outcomes;
  for (int round = 0; round < 120; ++round) {
    // Every fourth round, beginning with round 0, uses the European date style, so both styles
    // meet the seeds and the date texts of both are compared.
    const int16_t style = round % 4 == 0 ? EuropeanStyle : AmericanStyle;
    for (const std::string& seed : Seeds()) {
      SCOPED_TRACE("round " + std::to_string(round));
      // Round 0 takes the seeds as they are, which proves the loaders agree on whole files before
      // damaged ones are tried.
      env.WriteFile("M.MSG", round == 0 ? seed : Mutate(seed, random));
      ExpectSameAsLegacy(env, "M.MSG", outcomes, style);
      if (HasFatalFailure()) return;
    }
  }
  ExpectSameAsLegacy(env, "MISSING.MSG", outcomes);
  // Both paths must be taken, or the mutations do not reach them.
  EXPECT_GT(outcomes.errors, 20);
  // Overflows are counted from the legacy loader's result, but the comparison requires the new
  // loader to report the same.
  EXPECT_GT(outcomes.overflows, 20);
}

// The fuzzers' message corpora, where a run has made them: the seeds of the replay build and
// what libFuzzer found with tools/fuzz.sh.
TEST(MessageReaderAgainstLegacy, TheFuzzCorporaGiveWhatTheLoaderBeforeItGave) {
  // The environment variable wins over the directory fixed at build time.
  const fs::path build = std::getenv("QUIRE_BUILD_DIR") ? std::getenv("QUIRE_BUILD_DIR") : QUIRE_BUILD_DIR_DEFAULT;
  TestEnvironment env;
  // The seeds are made here when the replay's own set-up has not run before this test.
  fs::path seeds = build / "fuzz/corpus/message";
  if (!fs::is_directory(seeds) && fs::exists(build / "fuzz/make_replay_seeds")) {
    const std::string made = env.Host("seeds");
    // The path is switched only when the tool exits with 0. Otherwise seeds still names a
    // directory that is not there, and the loop below passes over it.
    if (std::system(("'" + (build / "fuzz/make_replay_seeds").string() + "' '" + made + "' >/dev/null").c_str()) == 0)
      seeds = fs::path(made) / "message";
  }
  const fs::path corpora[] = {seeds, build / "../build-fuzz/corpus/load_message"};
  env.AllowUnexpectedBoxes();
  Outcomes outcomes;
  size_t inputs = 0;
  for (const fs::path& corpus : corpora) {
    // With an error code the iterator of an absent directory is simply empty; without one it would
    // throw and fail the test.
    std::error_code missing;
    for (const auto& input : fs::directory_iterator(corpus, missing)) {
      // Leaves out subdirectories and inputs larger than 1 MiB.
      if (!input.is_regular_file() || input.file_size() > (1u << 20)) continue;
      SCOPED_TRACE(input.path().string());
      std::ifstream in(input.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      env.WriteFile("M.MSG", bytes.str());
      ExpectSameAsLegacy(env, "M.MSG", outcomes);
      ++inputs;
      if (HasFatalFailure()) return;
    }
  }
  // Without any input nothing was compared, so the test reports itself as skipped rather than
  // passed.
  if (inputs == 0) GTEST_SKIP() << "no fuzz corpus has been made in " << build;
}

// Reads every piece of a file with the given decoding.
struct ReadOut {
  std::string text;
  std::vector<const ThreadEntryFields*> entries;
  std::vector<ThreadEntryFields> entryFields;
  std::vector<std::string> entryTexts;
  size_t largestPiece = 0;
};

// Calls Next until it returns false, which happens at the end of the body and also on an error; a
// caller that cares must ask reader.Error() afterwards. Entry fields and texts are copied, so the
// result does not depend on what the piece pointed to.
ReadOut ReadAll(MessageReader& reader) {
  ReadOut out;
  for (BodyPiece piece; reader.Next(piece);) {
    out.text += piece.text;
    out.largestPiece = std::max(out.largestPiece, piece.text.size());
    if (piece.entry) {
      out.entryFields.push_back(*piece.entry);
      out.entryTexts.emplace_back(piece.EntryText());
    }
  }
  return out;
}

TEST(MessageReaderTest, ABodyReadAsOneTextKeepsACrLfAcrossItsPieces) {
  TestEnvironment env;
  // The CR ends the first piece of 10,000 bytes, the LF begins the second.
  std::string body = std::string(9999, 'x') + "\r\n" + std::string(25000, 'y') + "\r\n@";
  struct Case {
    const char* kind;
    std::string bytes;
  } cases[] = {{"e-mail", fixture::MakeMail(Email(body))}, {"article", fixture::MakeArticle(ArticleHeader(), body)}};
  for (const Case& c : cases) {
    env.WriteFile("M.MSG", c.bytes);
    MessageReader separately(env.Drives(), env.Dos("M.MSG"));
    MessageReader asOne(env.Drives(), env.Dos("M.MSG"), PieceDecoding::AsOneText);
    // Decoded piece by piece, the CR at the end of the first piece stays as it is, and the LF that
    // opens the second is taken for a lone one and becomes CR LF. That gives CR CR LF. The later
    // CR LF lies inside one piece and is unchanged.
    EXPECT_EQ(ReadAll(separately).text, std::string(9999, 'x') + "\r\r\n" + std::string(25000, 'y') + "\r\n@") << c.kind;
    EXPECT_EQ(ReadAll(asOne).text, body) << c.kind;
    EXPECT_FALSE(asOne.Error()) << c.kind;
  }
}

TEST(MessageReaderTest, ACutBodyTellsWhereTheFileEnds) {
  TestEnvironment env;
  fixture::StorySpec story = Story();
  story.body = std::string(40000, 's');
  // The header still declares 40,000 bytes of body, but the last 5,000 bytes of the file are gone.
  const std::string storyBytes = fixture::MakeEnsStory(story).substr(0, fixture::MakeEnsStory(story).size() - 5000);
  const std::string article = fixture::MakeArticle(ArticleHeader(), "Short", 900);
  fixture::ThreadSpec thread = Thread();
  thread.entries = {Entry("Ann", "First"), Entry("Bob", "Second and cut")};
  // The entry claims 400 bytes while its text has 14, and being the last one it has nothing after
  // it to fill the gap.
  thread.entries.back().declaredLength = 400;
  const std::string threadBytes = fixture::MakeThread(thread);
  struct Case {
    const char* name;
    std::string bytes;
    std::string oneTextEnd;  // what the text read as one ends with
  } cases[] = {{"story", storyBytes, std::string(50, 's')},
               {"article", article, "Short"},
               {"thread", threadBytes, "Second and cu\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.WriteFile("C.MSG", c.bytes);
    const auto length = static_cast<int64_t>(c.bytes.size());
    MessageReader asOne(env.Drives(), env.Dos("C.MSG"), PieceDecoding::AsOneText);
    const std::string text = ReadAll(asOne).text;
    // Read as one text, a cut body is no error: the bytes that exist are handed out and BodyCutAt
    // alone tells that some are lacking.
    EXPECT_FALSE(asOne.Error());
    EXPECT_EQ(asOne.BodyCutAt(), length);
    // Must hold before the substr below, whose unsigned subtraction would wrap around for a
    // shorter text.
    ASSERT_GE(text.size(), c.oneTextEnd.size());
    EXPECT_EQ(text.substr(text.size() - c.oneTextEnd.size()), c.oneTextEnd);
    MessageReader separately(env.Drives(), env.Dos("C.MSG"));
    ReadAll(separately);
    EXPECT_EQ(separately.BodyCutAt(), length);
    // A counted body's piece that the file cannot give is an error, as LoadMessage reads it.
    if (std::string(c.name) != "thread") {
      ASSERT_TRUE(separately.Error());
      EXPECT_EQ(separately.Error()->number, platform::ERR_INPUT_PAST_END);
    }
  }
  env.WriteFile("W.MSG", fixture::MakeEnsStory(Story()));
  MessageReader whole(env.Drives(), env.Dos("W.MSG"), PieceDecoding::AsOneText);
  ReadAll(whole);
  EXPECT_FALSE(whole.BodyCutAt());
}

TEST(MessageReaderTest, AThreadGivesEachEntryWithItsFields) {
  TestEnvironment env;
  fixture::ThreadSpec thread = Thread();
  thread.entries = {Entry("Ann", "First @@ text\n"), EmptyEntry(), Entry("Bob", "Second"), EmptyEntry()};
  thread.entries[0].received = fixture::MakeStamp(1996, 2, 3, 4, 5, 6);
  thread.entries[2].recipientName = "Ann";
  thread.entries[2].recipientAddress = "70000,1";
  env.WriteFile("T.MSG", fixture::MakeThread(thread));
  MessageReader reader(env.Drives(), env.Dos("T.MSG"), PieceDecoding::AsOneText);
  ReadOut out = ReadAll(reader);
  // Four entries go in, but the two empty ones yield no fields. They show only in the numbering
  // and in EntriesRead.
  ASSERT_EQ(out.entryFields.size(), 2u);
  EXPECT_EQ(out.entryFields[0].number, 1);
  EXPECT_EQ(out.entryFields[1].number, 3);  // the empty entry counts
  EXPECT_EQ(out.entryFields[0].SenderName, "Ann");
  EXPECT_EQ(out.entryFields[1].RecipientName, "Ann");
  EXPECT_EQ(out.entryFields[1].RecipientAddress, "70000,1");
  EXPECT_FALSE(out.entryFields[0].Created.empty());
  EXPECT_EQ(out.entryFields[0].Received, "4:05:06   2-3-1996");
  // Two changes of the decoding show here: "@@" becomes a single "@", and a lone LF becomes CR LF.
  EXPECT_EQ(out.entryTexts[0], "First @ text\r\n");
  EXPECT_EQ(out.entryTexts[1], "Second");
  EXPECT_EQ(reader.EntriesRead(), 4);
  EXPECT_EQ(reader.Fields().Header.Subject, thread.subject);
  EXPECT_EQ(reader.Fields().Forum, thread.forum);
  // The whole text is the one LoadMessage shows.
  LoadedMessage message;
  ASSERT_EQ(LoadMessage(env.Drives(), message, env.Dos("T.MSG"), env.Boxes()), 1);
  EXPECT_EQ(out.text, message.Body);
}

TEST(MessageReaderTest, ReadsAgainAndGivesTheFileBytesWithoutOpeningItAgain) {
  TestEnvironment env;
  const std::string bytes = fixture::MakeMail(Email(std::string(200000, 'q') + "@@\n"));
  env.WriteFile("R.MSG", bytes);
  MessageReader reader(env.Drives(), env.Dos("R.MSG"), PieceDecoding::AsOneText);
  BodyPiece piece;
  ASSERT_TRUE(reader.Next(piece));  // part-way through the body
  std::string seen;
  // The bytes come from the start of the file, header included, although the reader stands inside
  // the body.
  ASSERT_TRUE(reader.ForEachFileBytes([&](std::string_view b) { seen += b; }));
  EXPECT_TRUE(SameText(seen, bytes));
  // Sends Next back to the first piece. Without it the text below would lack at least the piece
  // already taken.
  reader.RewindBody();
  ReadOut out = ReadAll(reader);
  EXPECT_TRUE(SameText(out.text, std::string(200000, 'q') + "@\r\n"));
  EXPECT_LE(out.largestPiece, size_t{70000});  // one piece in memory, not the body
  EXPECT_FALSE(reader.Error());
}

TEST(MessageReaderTest, ErrorsAreValuesWithTheirNumberAndText) {
  TestEnvironment env;
  // The file ends right after its three signature bytes, so the reader knows the format but runs
  // out of input in the header.
  env.WriteFile("V.MSG", "VIS");
  env.WriteFile("P.TXT", "Plain text, not a message");
  struct Case {
    const char* name;
    int number;  // 0: no error
    bool message;
  } cases[] = {{"MISSING.MSG", platform::ERR_FILE_NOT_FOUND, false},
               {"V.MSG", platform::ERR_INPUT_PAST_END, false},
               {"P.TXT", 0, false}};
  // The constructor does not throw for these files; it keeps the error for Error(). A file without
  // the signature is no error either, only not a message, and in all three cases Next has nothing
  // to give.
  for (const Case& c : cases) {
    MessageReader reader(env.Drives(), env.Dos(c.name));
    EXPECT_EQ(reader.IsMessage(), c.message) << c.name;
    EXPECT_EQ(reader.Error() ? reader.Error()->number : 0, c.number) << c.name;
    if (c.number) {
      EXPECT_EQ(reader.Error()->text, platform::ErrorText(c.number)) << c.name;
    }
    BodyPiece piece;
    EXPECT_FALSE(reader.Next(piece)) << c.name;
  }
  // TryLoadMessage hands the same error up and shows nothing.
  LoadedMessage message;
  std::optional<ReadError> error = TryLoadMessage(env.Drives(), message, env.Dos("V.MSG"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, platform::ERR_INPUT_PAST_END);
  EXPECT_TRUE(env.Boxes().Shown().empty());
}

}  // namespace

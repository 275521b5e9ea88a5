// Body decoding, thread entries, the header text block and overflow files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "cabinet/CabinetFixtures.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageText.h"
#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"
#include "platform/SystemServices.h"

using namespace cabinet_test;

namespace {

// The rule stands above and below both a thread entry's heading and the whole header block, so the
// expected texts take it with its CR LF already attached.
const std::string kRuleLine = std::string(kRule) + "\r\n";

// Lists whatever lies in QUIRE, not just overflow files, so a test that counts entries must not
// put files of its own there. The names are sorted because a directory iterator promises no order.
std::vector<std::string> OverflowFiles(const TestEnvironment& env) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(env.Host("QUIRE"))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The prefix "C:\QUIRE\" is 9 characters long, so substr(9) leaves the bare name to read from the
// host side. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value. An empty name fails it and then makes substr throw, so call this only for a message that
// should have overflowed.
std::string OverflowText(const TestEnvironment& env, const LoadedMessage& message) {
  EXPECT_EQ(message.OverflowFile.rfind("C:\\QUIRE\\ovf", 0), 0u) << message.OverflowFile;
  return env.ReadFile("QUIRE/" + message.OverflowFile.substr(9));
}

int OpenDescriptors() {
  int count = 0;
  // The iterator itself holds a descriptor on the directory it lists and may count it. That adds
  // the same amount to each call, so compare two results with each other and don't read one as an
  // exact number.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Restores the default random source after a test.
class MessageText : public ::testing::Test {
 protected:
  // The random source is set by a free function, outside env, so a script left in place would go
  // on feeding later tests in the same process.
  void TearDown() override {
    platform::SetRandomSource({});
  }
  // Makes the drawn numbers predictable: {0.0, 0.5} yields 0.0, 0.5, 0.5 and so on. The values
  // must not be empty, since the index is capped at size() - 1. List and position sit behind
  // shared pointers, so copies of the callable go on from one common position and both outlive
  // this call.
  void ScriptRandom(std::vector<double> values) {
    auto queue = std::make_shared<std::vector<double>>(std::move(values));
    auto next = std::make_shared<size_t>(0);
    platform::SetRandomSource([queue, next] {
      double value = (*queue)[std::min(*next, queue->size() - 1)];  // the last value repeats
      ++*next;
      return value;
    });
  }
  // GoogleTest builds a new fixture object for each test, so each one starts with its own
  // environment. The tests that count the files in QUIRE depend on that.
  TestEnvironment env;
};

// Three rules meet here: "@@" folds to "@", "@b" before a line end stands for a CR, and an LF
// without a CR before it gets one. In "@@@b\n" the first two signs fold to "@", then "@b" gives CR
// and the LF finds it there, so the result is "@\r\n" with a single CR.
TEST(DecodeBodyText, EscapesAndLineEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain\r\ntext\r\n", "plain\r\ntext\r\n"},
      {"@@", "@"},
      {"a@@b", "a@b"},
      {"@@@", "@@"},        // the pair folds, the third "@" is followed by nothing
      {"@@@@", "@@"},
      {"ends with @", "ends with @"},
      {"@b\n", "\r\n"},
      {"@b\r", "\r"},
      {"@b\r\n", "\r\n"},
      {"@bx", "@bx"},
      {"@b", "@b"},
      {"@x@", "@x@"},
      {"@@b\n", "@b\r\n"},  // the folded "@" escapes nothing
      {"@@@b\n", "@\r\n"},
      {"\n", "\r\n"},
      {"a\nb\n\n", "a\r\nb\r\n\r\n"},
      {"\r\r\n", "\r\r\n"},
      {std::string("\0@\0", 3), std::string("\0@\0", 3)},
  };
  // The inputs hold control characters and zero bytes, so PrintToString is used to show them
  // escaped in a failure message.
  for (const Case& c : cases) EXPECT_EQ(DecodeBodyText(c.in), c.out) << testing::PrintToString(c.in);
}

// The decoding as two passes over the text, the way the old program ran it: escapes first,
// then a CR before every LF that does not follow one.
std::string TwoPassDecode(const std::string& text) {
  std::string escaped;
  // The loop has no step of its own: each branch moves i past what it consumed, which is one, two
  // or three bytes.
  for (size_t i = 0; i < text.size();) {
    // The pair must be tested before "@b". In "@@b\n" it uses up both signs, so the "b" that
    // follows is plain text and the result is "@b\r\n".
    if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') {
      escaped += '@';
      i += 2;
    } else if (text[i] == '@' && i + 2 < text.size() && text[i + 1] == 'b' &&
               (text[i + 2] == '\n' || text[i + 2] == '\r')) {
      escaped += '\r';
      // Before an LF only "@b" is skipped, and the LF is copied on the next turn. Before a CR that
      // CR is skipped too, because the one just added replaces it: "@b\r\n" becomes CR LF and not
      // CR CR LF.
      i += text[i + 2] == '\n' ? 2 : 3;
    } else {
      escaped += text[i++];
    }
  }
  std::string out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    // Looks back in the escaped text, not in the input, so a CR that came from "@b" counts and its
    // LF gets no second one. An LF at the very start has nothing before it and gets a CR.
    if (escaped[i] == '\n' && (i == 0 || escaped[i - 1] != '\r')) out += '\r';
    out += escaped[i];
  }
  return out;
}

// Texts made mostly of the bytes that matter, cut into pieces at random places (so CR LF and
// "@b" LF fall apart between pieces, as between the chunks of a body).
TEST(DecodeBodyText, OnePassGivesTheTwoPassTextPieceByPiece) {
  const char alphabet[] = {'@', 'b', '\r', '\n', 'x', '\0'};
  // A fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(8086);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 200, ' ');
    // The alphabet is a plain array without a terminator, so sizeof is 6 and the zero byte is
    // drawn like the other five.
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    size_t at = 0;
    while (at < text.size()) {
      // A piece is at least one byte long, so the loop ends, and substr shortens the last one to
      // what is left. Pieces are compared one by one with the reference and never joined, because
      // decoding the parts need not give the same text as decoding the whole.
      const std::string piece = text.substr(at, 1 + random() % 40);
      ASSERT_EQ(DecodeBodyText(piece), TwoPassDecode(piece)) << testing::PrintToString(piece);
      at += piece.size();
    }
    // The uncut text is checked as well. It also covers a length of 0, for which the loop above
    // does not run.
    ASSERT_EQ(DecodeBodyText(text), TwoPassDecode(text)) << "round " << round;
  }
}

TEST_F(MessageText, ChunkedBodyOverflowsAfterThirtyThousandBytes) {
  // Every piece is decoded alone: a CR LF split between pieces gives CR CR LF, an "@@"
  // split between them stays two "@".
  auto makeBody = [](size_t size) {
    std::string body(size, 'x');
    // Pieces are 10,000 bytes long, so index 9999 ends the first and 10000 begins the second. The
    // two "@" straddle the next border in the same way.
    body[9999] = '\r';
    body[10000] = '\n';
    body[19999] = '@';
    body[20000] = '@';
    return body;
  };
  for (size_t size : {30000u, 30001u}) {
    SCOPED_TRACE(size);
    std::string body = makeBody(size);
    Loaded loaded = LoadBytes(env, fixture::MakeMail(Email(body)));
    ASSERT_EQ(loaded.result, 1);
    // The second piece starts with a bare LF, which gets a CR although the first piece ended in
    // one. That makes 30,001 characters out of 30,000 bytes, and the smaller body still must not
    // overflow: the limit counts bytes read, not decoded characters.
    std::string decoded = body.substr(0, 10000) + "\r" + body.substr(10000, 20000);
    if (size == 30000) {
      EXPECT_EQ(loaded.message.Overflowed, 0);
      EXPECT_EQ(loaded.message.OverflowFile, "");
      EXPECT_TRUE(SameText(loaded.message.Body, decoded));
      EXPECT_TRUE(OverflowFiles(env).empty());
    } else {
      // One byte more starts a fourth piece. Body stays at the first three, while the file holds
      // the text from its beginning, including that last "x".
      EXPECT_EQ(loaded.message.Overflowed, 1);
      EXPECT_TRUE(SameText(loaded.message.Body, decoded));
      EXPECT_TRUE(SameText(OverflowText(env, loaded.message), decoded + "x"));
    }
  }
}

TEST_F(MessageText, LongEmailGoesWholeIntoTheOverflowFile) {
  std::string body;
  for (int i = 0; body.size() < 95000; ++i) body += "Line " + std::to_string(i) + " with @@ and @b\n";
  Loaded loaded = LoadBytes(env, fixture::MakeMail(Email(body)));
  ASSERT_EQ(loaded.result, 1);
  ASSERT_EQ(loaded.message.Overflowed, 1);
  std::string expected;
  // The expected text is decoded in the loader's own steps of 10,000 bytes. Decoding the body in
  // one go could differ wherever an "@@" or "@b" falls across a border.
  for (size_t at = 0; at < body.size(); at += 10000) expected += DecodeBodyText(body.substr(at, 10000));
  EXPECT_TRUE(SameText(OverflowText(env, loaded.message), expected));
  EXPECT_TRUE(SameText(loaded.message.Body, DecodeBodyText(body.substr(0, 10000)) +
                                                DecodeBodyText(body.substr(10000, 10000)) +
                                                DecodeBodyText(body.substr(20000, 10000))));
}

TEST_F(MessageText, CountedBodyOverflowsFromThirtyTwoThousandBytes) {
  std::string big(40000, 'a');
  // Bodies with a stored length overflow at exactly 32,000 bytes, and 31,999 still fit. What Body
  // then keeps depends on the kind: an article leaves its first piece of 10,000 bytes, a story its
  // first 32,000. The file has the whole text in both cases.
  struct Case {
    bool article;
    size_t size;
    int16_t overflowed;
    size_t bodySize;
  } cases[] = {
      {true, 31999, 0, 31999}, {true, 32000, 1, 10000}, {true, 40000, 1, 10000},
      {false, 31999, 0, 31999}, {false, 32000, 1, 32000}, {false, 40000, 1, 32000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.article) + " " + std::to_string(c.size));
    std::string body = big.substr(0, c.size);
    fixture::StorySpec story = Story();
    story.body = body;
    Loaded loaded = LoadBytes(env, c.article ? fixture::MakeArticle(ArticleHeader(), body) : fixture::MakeEnsStory(story));
    ASSERT_EQ(loaded.result, 1);
    EXPECT_EQ(loaded.message.Overflowed, c.overflowed);
    EXPECT_TRUE(SameText(loaded.message.Body, body.substr(0, c.bodySize)));
    if (c.overflowed) {
      EXPECT_TRUE(SameText(OverflowText(env, loaded.message), body));
    }
  }
}

// The pieces begin at 0, 10000, 20000 and 30000. The "@@" at 9999 is split and stays two signs,
// the LF at 20000 opens a piece and gets a CR, and the "@@" at 30001 lies inside the last piece
// and folds to one.
TEST_F(MessageText, ArticlePiecesAreDecodedAlone) {
  std::string body(35000, 'a');
  body[9999] = '@';
  body[10000] = '@';
  body[20000] = '\n';
  body[30001] = '@';
  body[30002] = '@';
  Loaded loaded = LoadBytes(env, fixture::MakeArticle(ArticleHeader(), body));
  ASSERT_EQ(loaded.result, 1);
  // The middle part takes 10,001 bytes, indexes 20000 to 30000, so that it stops just before the
  // pair. The single "@" stands for the pair, and the rest resumes at 30003.
  std::string expected = body.substr(0, 20000) + "\r" + body.substr(20000, 10001) + "@" + body.substr(30003);
  EXPECT_TRUE(SameText(OverflowText(env, loaded.message), expected));
}

// The stored length decides what is read, not the bytes present: with -5 the load still succeeds
// and "text" is left out of Body.
TEST_F(MessageText, NegativeCountedLengthReadsNothing) {
  fixture::HeaderSpec header = ArticleHeader();
  header.bodyLength = -5;
  Loaded loaded = LoadBytes(env, fixture::MakeHeader(header) + "text");
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.message.Body, "");
}

TEST_F(MessageText, ThreadEntryText) {
  env.Run().SetDateStyle(EuropeanStyle);
  fixture::ThreadSpec thread = Thread();
  // The empty entry closes the thread and is not counted, hence a MessageCount of 1. It also keeps
  // Ann's last letter from being the last byte of the file, where it would be lost.
  thread.entries = {Entry("Ann", "Hi @@ all\nbye"), EmptyEntry()};
  Loaded loaded = LoadBytes(env, fixture::MakeThread(thread));
  ASSERT_EQ(loaded.result, 1);
  std::string expected = kRuleLine + "From: Ann @ 72000,123\r\n" + "To:All @ \r\n" +
                         "Created: 8:03:09  4-7-1996  Received: 18:30:00   7-5-1996\r\n" + kRuleLine + "\r\n" +
                         "Hi @ all\r\nbye\r\n";
  EXPECT_EQ(loaded.message.Body, expected);
  EXPECT_EQ(loaded.message.MessageCount, 1);
}

// The text of an entry is decoded together with its heading: a text that starts with a line
// end or an escape gives what the two-pass decoding of heading and text as one gives.
TEST_F(MessageText, ThreadEntryTextDecodesAsOneWithItsHeading) {
  const std::string heading = kRuleLine + "From: Ann @ 72000,123\r\n" + "To:All @ \r\n" +
                              "Created: 8:03:09  4-7-1996  Received: 18:30:00   7-5-1996\r\n" + kRuleLine + "\r\n";
  env.Run().SetDateStyle(EuropeanStyle);
  for (const char* text : {"\nfirst line", "@b\nx", "@b\r", "\r\n", "@@b\n", "ends @", "\n\n@"}) {
    fixture::ThreadSpec thread = Thread();
    thread.entries = {Entry("Ann", text), EmptyEntry()};
    Loaded loaded = LoadBytes(env, fixture::MakeThread(thread));
    ASSERT_EQ(loaded.result, 1);
    // The closing CR LF is added after decoding and takes no part in it. For "@b\r" the decoded
    // text ends in a lone CR, so the entry ends in CR CR LF.
    EXPECT_EQ(loaded.message.Body, TwoPassDecode(heading + text) + "\r\n") << testing::PrintToString(text);
  }
}

TEST_F(MessageText, ThreadEntryStopsAtTheEndOfTheFile) {
  // Without a trailing empty entry the last text byte is the one whose read reaches the
  // end of the file, so it is left out; a count past the end stops at the end as well.
  struct Case {
    int32_t declared;
    std::string text;
  } cases[] = {{-1, "abc"}, {50, "abc"}};
  for (const Case& c : cases) {
    fixture::ThreadSpec thread = Thread();
    fixture::ThreadEntrySpec entry = Entry("Ann", c.text);
    entry.declaredLength = c.declared;
    thread.entries = {entry};
    Loaded loaded = LoadBytes(env, fixture::MakeThread(thread));
    ASSERT_EQ(loaded.result, 1);
    // The expected end is the line end of the rule, the blank line, the two letters that were read
    // and the entry's closing line end. The entry's text is kept although the entry is not
    // counted.
    EXPECT_TRUE(loaded.message.Body.ends_with("\r\n\r\nab\r\n")) << loaded.message.Body;
    EXPECT_EQ(loaded.message.MessageCount, 0);
  }
}

TEST_F(MessageText, ReadThreadEntryOfAnEmptyEntryReadsOnlyTheTag) {
  // The length is given because the bytes start with zeros, and a string built from the literal
  // alone would be empty. The two bytes after the tag are there to show that they stay unread.
  env.WriteFile("E.BIN", std::string("\0\0\x07\x00", 4));
  auto file = platform::BinaryFile::OpenRead(env.Drives(), env.Dos("E.BIN"));
  EXPECT_EQ(ReadThreadEntry(file), "");
  EXPECT_EQ(file.Position(), 2);
}

TEST_F(MessageText, ThreadOverflowsPastThirtyTwoThousandCharacters) {
  fixture::ThreadSpec thread = Thread();
  thread.entries.clear();
  // The names and texts have equal lengths, so the formatted entries are equally long, and a
  // letter of its own marks each text. The size calculations below rest on this.
  for (int i = 0; i < 12; ++i) thread.entries.push_back(Entry(std::string("User") + char('A' + i), std::string(5000, 'a' + i)));
  thread.entries.push_back(EmptyEntry());
  Loaded loaded = LoadBytes(env, fixture::MakeThread(thread));
  ASSERT_EQ(loaded.result, 1);
  ASSERT_EQ(loaded.message.Overflowed, 1);
  EXPECT_EQ(loaded.message.MessageCount, 12);
  std::string all = OverflowText(env, loaded.message);
  // Body keeps whole entries up to the limit; the file has all of them.
  EXPECT_LE(loaded.message.Body.size(), 32000u);
  EXPECT_TRUE(SameText(all.substr(0, loaded.message.Body.size()), loaded.message.Body));
  size_t entrySize = all.size() / 12;
  EXPECT_EQ(all.size(), entrySize * 12);
  // The integer division counts the whole entries that fit. If an entry took 5,200 characters,
  // 32000 / 5200 would give 6 and Body would hold 31,200; a seventh entry is not cut to fill the
  // rest.
  EXPECT_EQ(loaded.message.Body.size(), entrySize * (32000 / entrySize));
  // 'l' is 'a' + 11, the letter of the twelfth entry, so the file goes on to the end of the
  // thread.
  EXPECT_NE(all.find(std::string(5000, 'l')), std::string::npos);
}

// The process id follows the drawn number, so a later run knows whose file it is.
std::string Ovf(int number) { return "ovf" + std::to_string(number) + "-" + std::to_string(::getpid()) + ".tmp"; }

// The expected numbers fit 1000 plus the whole part of 8999 times the draw: 0.5 gives 4499 and so
// 5499, and 0.99999 gives 8998 and so 9998. The first two draws both hit the existing file, so the
// search must go on past more than one collision.
TEST_F(MessageText, OverflowNameSkipsExistingFiles) {
  env.WriteFile("QUIRE/" + Ovf(1000), "old");
  ScriptRandom({0.0, 0.0, 0.5});  // 1000 exists, then 1000 + 4499
  EXPECT_EQ(ChooseOverflowFileName(env.Drives()), "C:\\QUIRE\\" + Ovf(5499));
  ScriptRandom({0.99999});
  EXPECT_EQ(ChooseOverflowFileName(env.Drives()), "C:\\QUIRE\\" + Ovf(9998));
}

TEST_F(MessageText, OverflowFileIsCreatedExclusively) {
  // The name chosen at the start gets taken before the body overflows: the load must draw
  // another one and leave the other file alone.
  ScriptRandom({0.0, 0.5});
  // A mail body gives one event turn, and the hook uses it to take the name 1000 after it was
  // chosen but before the file is created. The existence check makes it write just once.
  env.Run().SetEventTurnHook([this] {
    if (!env.Exists("QUIRE/" + Ovf(1000))) env.WriteFile("QUIRE/" + Ovf(1000), "someone else's");
  });
  Loaded loaded = LoadBytes(env, fixture::MakeMail(Email(std::string(30001, 'z'))));
  ASSERT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.message.OverflowFile, "C:\\QUIRE\\" + Ovf(5499));
  EXPECT_EQ(env.ReadFile("QUIRE/" + Ovf(1000)), "someone else's");
  EXPECT_TRUE(SameText(env.ReadFile("QUIRE/" + Ovf(5499)), std::string(30001, 'z')));
  // Mail text kept aside is its owner's alone, also in a shared directory.
  struct stat st;
  ASSERT_EQ(::stat(env.Host("QUIRE/" + Ovf(5499)).c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The second load must neither reuse nor remove the first one's file. Equal draws would not
// matter, since an existing name is passed over.
TEST_F(MessageText, EachLoadMakesItsOwnOverflowFile) {
  std::string bytes = fixture::MakeMail(Email(std::string(40000, 'q')));
  Loaded first = LoadBytes(env, bytes);
  Loaded second = LoadBytes(env, bytes);
  EXPECT_NE(first.message.OverflowFile, second.message.OverflowFile);
  EXPECT_EQ(OverflowFiles(env).size(), 2u);
}

TEST_F(MessageText, ErrorInAnOverflowingBodyClosesBothFiles) {
  // The header announces 50,000 bytes but 35,000 follow. Three pieces of 10,000 are read whole;
  // the fourth finds only 5,000 and fails, and those are not kept. That is why the file ends at
  // 30,000 and Body at its first piece.
  std::string bytes = fixture::MakeArticle(ArticleHeader(), std::string(35000, 'k'), 50000);
  env.WriteFile("CUT.MSG", bytes);
  // Counted after the message file has been written and right before the load, so a difference can
  // only come from the load itself.
  int before = OpenDescriptors();
  env.Boxes().QueueAnswer(platform::Answer::Ok);
  LoadedMessage message;
  EXPECT_EQ(LoadMessage(env.Drives(), message, env.Dos("CUT.MSG"), env.Boxes()), 0);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(env.Boxes().ShownTexts(), std::vector<std::string>{"Input past end of file"});
  // What was read until then stays, in Body and in the file.
  EXPECT_EQ(message.Overflowed, 1);
  EXPECT_TRUE(SameText(message.Body, std::string(10000, 'k')));
  EXPECT_TRUE(SameText(OverflowText(env, message), std::string(30000, 'k')));
}

TEST_F(MessageText, DoEventsBeforeEveryThreadEntryAndOnceForAMailBody) {
  int calls = 0;
  env.Run().SetEventTurnHook([&] { ++calls; });
  LoadBytes(env, fixture::MakeThread(Thread()));
  // The header block gives 2 messages for the same Thread(), so one turn more than the counted
  // messages is expected.
  EXPECT_EQ(calls, 3);
  calls = 0;
  // 25,000 bytes take three pieces, yet just one turn is given: a mail body does not yield between
  // its pieces.
  LoadBytes(env, fixture::MakeMail(Email(std::string(25000, 'b'))));
  EXPECT_EQ(calls, 1);
}

// One expected header block. The framing is the same for each case, so a case supplies only the
// kind line and the lines below it; with empty lines the closing rule follows the kind line
// directly.
struct HeaderCase {
  const char* name;
  std::string bytes;
  int16_t style;
  std::string lines;  // between "kind about subject" and the closing rule
  std::string kindLine;
};

// Missing parts are handled by kind. Mail without a forum drops the forum line, while a thread
// without one keeps an empty line in its place. Mail without sender and recipient keeps the two
// spaces before "Time/Date". A file that is no message still loads with result 1, and its empty
// subject leaves the kind line ending in "about ".
TEST_F(MessageText, BuildHeaderTextByKind) {
  fixture::MailSpec noRecipient = Email();
  noRecipient.hasRecipient = false;
  noRecipient.from = "";
  fixture::MailSpec forumNoSection = ForumMessage();
  forumNoSection.section = "";
  fixture::MailSpec forumBare = ForumMessage();
  forumBare.section = "";
  forumBare.forum = "";
  fixture::ThreadSpec bareThread = Thread();
  bareThread.forum = "";
  bareThread.section = "";
  fixture::MailSpec infoplex = Email();
  infoplex.header.kind = 4;
  fixture::MailSpec typeZero = Email();
  typeZero.header.kind = 0;
  const HeaderCase cases[] = {
      {"e-mail", fixture::MakeMail(Email()), AmericanStyle,
       "From Jane Doe to 76543,210  Time/Date: 9:05:07   3-14-1995\r\n", "E-Mail Message about Lunch on Friday"},
      {"e-mail european", fixture::MakeMail(Email()), EuropeanStyle,
       "From Jane Doe to 76543,210  Time/Date: 9:05:07  14-3-1995\r\n", "E-Mail Message about Lunch on Friday"},
      {"e-mail without names", fixture::MakeMail(noRecipient), AmericanStyle,
       "  Time/Date: 9:05:07   3-14-1995\r\n", "E-Mail Message about Lunch on Friday"},
      {"forum", fixture::MakeMail(ForumMessage()), AmericanStyle,
       "From Jane Doe to 76543,210  Time/Date: 9:05:07   3-14-1995\r\n"
       "Forum: Vintage Computing Forum Section: Hardware\r\n",
       "Forum Message about Amiga parts"},
      {"forum without section", fixture::MakeMail(forumNoSection), AmericanStyle,
       "From Jane Doe to 76543,210  Time/Date: 9:05:07   3-14-1995\r\nForum: Vintage Computing Forum\r\n",
       "Forum Message about Amiga parts"},
      {"forum without both", fixture::MakeMail(forumBare), AmericanStyle,
       "From Jane Doe to 76543,210  Time/Date: 9:05:07   3-14-1995\r\n", "Forum Message about Amiga parts"},
      {"thread", fixture::MakeThread(Thread()), AmericanStyle,
       "Forum: Apple II/Mac Forum Section: Classic Macs\r\nNumber of messages: 2  Time/Date: 8:00:00   7-4-1996\r\n",
       "Forum Thread about SE/30 capacitors"},
      {"bare thread", fixture::MakeThread(bareThread), AmericanStyle,
       "\r\nNumber of messages: 2  Time/Date: 8:00:00   7-4-1996\r\n", "Forum Thread about SE/30 capacitors"},
      {"story", fixture::MakeEnsStory(Story()), AmericanStyle,
       "Service: AP Online  Story Number: 4711\r\nTime/Date: 16:45:00   11-2-1994\r\n",
       "ENS Story about Markets close higher"},
      {"article", fixture::MakeArticle(ArticleHeader(), "x"), EuropeanStyle, "Time/Date: 7:08:09  6-5-1993\r\n",
       "Display Article about Modem tips"},
      {"infoplex", fixture::MakeMail(infoplex), AmericanStyle, "", "Infoplex Message about Lunch on Friday"},
      {"type byte 0", fixture::MakeMail(typeZero), AmericanStyle, "", "Non-cabinet file about Lunch on Friday"},
      {"not a message file", "Hello, world", AmericanStyle, "", "Not in cabinet format about "},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    env.Run().SetDateStyle(c.style);
    // The name is fixed because the second line of the block shows the message's DOS path.
    Loaded loaded = LoadBytes(env, c.bytes, "MAIL0001.MSG");
    ASSERT_EQ(loaded.result, 1);
    EXPECT_EQ(BuildHeaderText(loaded.message, env.Run().GetDateStyle()),
              kRuleLine + "From file C:\\MAIL0001.MSG\r\n" + c.kindLine + "\r\n" + c.lines + kRuleLine);
  }
}

}  // namespace

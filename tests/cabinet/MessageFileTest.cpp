// The reader: blocks and fields of every kind, the summary, and the errors of bad files.
#include <gtest/gtest.h>

#include "cabinet/CabinetFixtures.h"
#include "cabinet/MessageFile.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

using namespace cabinet_test;

namespace {

// Expects the load to return 0 and to show exactly one message box, holding this text. The answer
// is queued first because the box opens during the load.
void ExpectLoadFails(TestEnvironment& env, const std::string& bytes, const std::string& errorText) {
  env.Boxes().QueueAnswer(platform::Answer::Ok);
  Loaded loaded = LoadBytes(env, bytes);
  EXPECT_EQ(loaded.result, 0);
  EXPECT_EQ(env.Boxes().ShownTexts(), std::vector<std::string>{errorText});
  // The whole list of shown texts is compared, so it is emptied here for callers that loop over
  // several cases.
  env.Boxes().Clear();
}

// Returns the number of the file error, or 0 when none was thrown. The result of the read is not
// looked at, so 0 does not mean that the file was in cabinet format.
int SummaryError(TestEnvironment& env, const std::string& bytes) {
  env.WriteFile("S.MSG", bytes);
  auto file = platform::BinaryFile::OpenRead(env.Drives(), env.Dos("S.MSG"));
  MessageSummary summary;
  try {
    ReadMessageSummary(summary, file);
  } catch (const platform::FileError& error) {
    return error.Number();
  }
  return 0;
}

MessageSummary Summary(TestEnvironment& env, const std::string& bytes, int16_t expectedResult = 1) {
  env.WriteFile("S.MSG", bytes);
  auto file = platform::BinaryFile::OpenRead(env.Drives(), env.Dos("S.MSG"));
  MessageSummary summary;
  // With these marks a caller can tell a field the reader never wrote from one it set to empty.
  summary.From = "untouched";
  summary.To = "untouched";
  EXPECT_EQ(ReadMessageSummary(summary, file), expectedResult);
  return summary;
}

// The preamble with an arbitrary header-length word and a minimal header block after it.
std::string PreambleWithLength(int16_t headerLength, uint8_t kind) {
  // The address offset is 9 plus the length word: 3 magic bytes, 4 zeros and the word's own 2. The
  // word need not match the 19 bytes of header that follow, so -20 gives offset -11.
  fixture::Bytes bytes;
  bytes.Raw("VIS").Zeros(4).Word(headerLength).Byte(kind).Zeros(12).Long(0).Counted("S");
  return bytes.str();
}

TEST(LoadMessage, EmailFieldsComeFromTheirBlocks) {
  TestEnvironment env;
  Loaded loaded = LoadBytes(env, fixture::MakeMail(Email("Dear Joe,\nsee you.")));
  ASSERT_EQ(loaded.result, 1);
  const LoadedMessage& m = loaded.message;
  EXPECT_EQ(m.Header.Path, "C:\\M.MSG");
  EXPECT_EQ(m.Header.Magic, "VIS");
  EXPECT_EQ(m.Header.Kind, 1);
  EXPECT_EQ(m.Header.KindText, "E-Mail Message");
  EXPECT_EQ(m.Header.Date, "9:05:07   3-14-1995");
  EXPECT_EQ(m.Header.SecondDate, "10:00:00   3-15-1995");
  EXPECT_EQ(m.Header.Subject, "Lunch on Friday");
  // After the 9-byte preamble come the kind byte, two stamps, a four-byte long and the subject
  // with its length byte, 15 + 1. The address block therefore starts at 42.
  EXPECT_EQ(m.Header.AddressOffset, 9 + 1 + 6 + 6 + 4 + 16);
  EXPECT_EQ(m.From, "Jane Doe");   // the second counted string, never the first
  EXPECT_EQ(m.To, "76543,210");
  EXPECT_EQ(m.Body, "Dear Joe,\r\nsee you.");  // decoded, the trailing "XYZ" left out
  EXPECT_EQ(m.Forum, "");
  EXPECT_EQ(m.Overflowed, 0);
  EXPECT_EQ(m.OverflowFile, "");
}

TEST(LoadMessage, RecipientFlag) {
  TestEnvironment env;
  // Any flag other than zero announces a recipient, not only 1.
  struct Case {
    bool hasRecipient;
    uint8_t flag;
    std::string to;
  } cases[] = {{true, 1, "76543,210"}, {true, 0xFF, "76543,210"}, {false, 0, ""}};
  for (const Case& c : cases) {
    fixture::MailSpec mail = Email("body");
    mail.hasRecipient = c.hasRecipient;
    mail.recipientFlag = c.flag;
    // Without a recipient the padding after the flag must not be read as one.
    mail.addressPadding = 6;
    Loaded loaded = LoadBytes(env, fixture::MakeMail(mail));
    ASSERT_EQ(loaded.result, 1);
    EXPECT_EQ(loaded.message.To, c.to) << int(c.flag);
    EXPECT_EQ(loaded.message.Body, "body");
    // The summary's To starts as "untouched", so the empty result for flag 0 shows that the reader
    // clears the field rather than skipping it.
    EXPECT_EQ(Summary(env, fixture::MakeMail(mail)).To, c.to);
  }
}

TEST(LoadMessage, ThirdBlockStartsWhereTheAddressLengthSays) {
  TestEnvironment env;
  fixture::MailSpec mail = Email("the body");
  mail.hasRecipient = false;
  // Bytes after the flag that look like a counted string; they are counted in L.
  mail.addressPadding = 40;
  // Padding in the third block moves the body as well, so its start must come from both blocks'
  // stored lengths and not from where the last field ended.
  mail.thirdPadding = 25;
  std::string bytes = fixture::MakeMail(mail);
  Loaded loaded = LoadBytes(env, bytes);
  ASSERT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.message.Body, "the body");
}

TEST(LoadMessage, LastThreeBytesAreNeverBody) {
  TestEnvironment env;
  // The body length is what remains after the body's start, less 3. The empty bodies give 0, -1
  // and -3, and all of these must load as no body.
  struct Case {
    std::string body, trailer, expected;
  } cases[] = {
      {"abc", "\r\n\x1a", "abc"},
      {"", "123", ""},
      {"", "12", ""},  // the file ends within the three bytes: no body, no error
      {"", "", ""},
  };
  for (const Case& c : cases) {
    fixture::MailSpec mail = Email(c.body);
    mail.trailer = c.trailer;
    Loaded loaded = LoadBytes(env, fixture::MakeMail(mail));
    EXPECT_EQ(loaded.result, 1) << c.trailer.size();
    EXPECT_EQ(loaded.message.Body, c.expected);
  }
}

TEST(LoadMessage, ForumMessageReadsSectionAndForum) {
  TestEnvironment env;
  Loaded loaded = LoadBytes(env, fixture::MakeMail(ForumMessage()));
  ASSERT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.message.Header.KindText, "Forum Message");
  EXPECT_EQ(loaded.message.Section, "Hardware");
  EXPECT_EQ(loaded.message.Forum, "Vintage Computing Forum");
  EXPECT_EQ(loaded.message.From, "Jane Doe");
  EXPECT_EQ(loaded.message.Body, "Any 8-bit cards?\r\n");
}

// The count is the number of entries read less one. With the empty closing entry three are read
// and the count is 2; without it two are read and the count is 1.
TEST(LoadMessage, ThreadUsesItsOwnSubjectAndCountsEntries) {
  TestEnvironment env;
  struct Case {
    bool trailingEmpty;
    int16_t count;
  } cases[] = {{true, 2}, {false, 1}};
  for (const Case& c : cases) {
    fixture::ThreadSpec thread = Thread();
    if (!c.trailingEmpty) thread.entries.pop_back();
    Loaded loaded = LoadBytes(env, fixture::MakeThread(thread));
    ASSERT_EQ(loaded.result, 1);
    EXPECT_EQ(loaded.message.MessageCount, c.count);
    // This subject comes from the thread's own block and replaces the one in the header, while the
    // date below is still the header's.
    EXPECT_EQ(loaded.message.Header.Subject, "SE/30 capacitors");
    EXPECT_EQ(loaded.message.Header.Date, "8:00:00   7-4-1996");
    EXPECT_EQ(loaded.message.Section, "Classic Macs");
    EXPECT_EQ(loaded.message.Forum, "Apple II/Mac Forum");
    EXPECT_EQ(loaded.message.From, "");
    EXPECT_NE(loaded.message.Body.find("From: Bob @ 72000,123"), std::string::npos);
  }
}

TEST(LoadMessage, ThreadWithoutEntries) {
  TestEnvironment env;
  fixture::ThreadSpec thread = Thread();
  thread.entries.clear();
  Loaded loaded = LoadBytes(env, fixture::MakeThread(thread));
  ASSERT_EQ(loaded.result, 1);
  // No entries less one gives -1, so code that uses the count must allow for a negative value.
  EXPECT_EQ(loaded.message.MessageCount, -1);
  EXPECT_EQ(loaded.message.Body, "");
}

TEST(LoadMessage, ArticleBodyIsCountedAndDecoded) {
  TestEnvironment env;
  Loaded loaded = LoadBytes(env, fixture::MakeArticle(ArticleHeader(), "Line@b\nTwo\nthree@@") + "junk");
  ASSERT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.message.Header.KindText, "Display Article");
  // The length counts stored bytes, before decoding: 7 for the first line, 4 for the second and 7
  // for the third make 18. "junk" lies beyond them and must not be read. Decoding then leaves 17
  // characters, as "@b" with LF becomes CR LF, the bare LF gains a CR and "@@" shrinks to "@".
  EXPECT_EQ(loaded.message.Header.BodyLength, 18);
  EXPECT_EQ(loaded.message.Body, "Line\r\nTwo\r\nthree@");
}

TEST(LoadMessage, EnsStoryReplacesSubjectAndDate) {
  TestEnvironment env;
  fixture::StorySpec story = Story();
  story.storyNumber = -1;  // all 32 bits set
  Loaded loaded = LoadBytes(env, fixture::MakeEnsStory(story));
  ASSERT_EQ(loaded.result, 1);
  const LoadedMessage& m = loaded.message;
  // The story number is read as a signed long and put into To as decimal text.
  EXPECT_EQ(m.To, "-1");
  EXPECT_EQ(m.From, "AP Online");
  EXPECT_EQ(m.Header.Subject, "Markets close higher");
  EXPECT_EQ(m.Header.Date, "16:45:00   11-2-1994");
  // Only the first date is replaced by the story's; the second remains the header's.
  EXPECT_EQ(m.Header.SecondDate, "12:00:00   1-1-1995");
  EXPECT_EQ(m.Body, "NEW YORK (AP) @@ stays\n");  // stories are not decoded
}

TEST(LoadMessage, InfoplexAndUnknownKindsHaveNoBody) {
  TestEnvironment env;
  // The files are complete mails apart from the kind byte, so an empty body shows that reading
  // stopped after the header. Kind 200 also checks that a byte above 127 does not turn negative.
  for (uint8_t kind : {4, 7, 11, 200}) {
    fixture::MailSpec mail = Email("never read");
    mail.header.kind = kind;
    Loaded loaded = LoadBytes(env, fixture::MakeMail(mail));
    ASSERT_EQ(loaded.result, 1);
    EXPECT_EQ(loaded.message.Header.Kind, kind);
    EXPECT_EQ(loaded.message.Header.Subject, "Lunch on Friday");
    EXPECT_EQ(loaded.message.Body, "");
    EXPECT_EQ(loaded.message.From, "");
  }
}

TEST(LoadMessage, NotACabinetFile) {
  TestEnvironment env;
  // Three bytes are enough to decide that a file is foreign, and the magic is case sensitive. Such
  // a file loads with result 1 and no message box, whereas one shorter than three bytes is an
  // error.
  for (std::string bytes : {std::string("ABC"), std::string("vis"), fixture::MakeMail(Email()).replace(0, 3, "vis")}) {
    Loaded loaded = LoadBytes(env, bytes);
    ASSERT_EQ(loaded.result, 1);
    EXPECT_EQ(loaded.message.Header.Kind, 0);
    EXPECT_EQ(loaded.message.Header.KindText, "Not in cabinet format");
    EXPECT_EQ(loaded.message.Header.Subject, "");
    EXPECT_EQ(loaded.message.Header.Date, "");
    EXPECT_EQ(loaded.message.Body, "");
    EXPECT_EQ(Summary(env, bytes, 0).Kind, 0);
  }
}

TEST(LoadMessage, VisWithTypeByteZeroIsANonCabinetFile) {
  TestEnvironment env;
  fixture::MailSpec mail = Email();
  mail.header.kind = 0;
  Loaded loaded = LoadBytes(env, fixture::MakeMail(mail));
  ASSERT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.message.Header.KindText, "Non-cabinet file");
  EXPECT_EQ(loaded.message.Header.Subject, "Lunch on Friday");
  // The summary returns 1 here, unlike for a file without the magic, though both give kind 0. The
  // kind alone does not tell the two apart.
  EXPECT_EQ(Summary(env, fixture::MakeMail(mail)).Kind, 0);
}

TEST(LoadMessage, ReadsPastTheEndAreErrors) {
  TestEnvironment env;
  std::string email = fixture::MakeMail(Email());
  // The subject's length byte is at 26, so a cut at 30 leaves three of its characters. The address
  // block starts at 42, so a cut at 50 leaves eight bytes of it. The article fails only in the
  // full load, since the summary never reads a body.
  struct Case {
    std::string bytes;
    int summaryError;
    const char* what;
  } cases[] = {
      {"", platform::ERR_INPUT_PAST_END, "empty file"},
      {"VI", platform::ERR_INPUT_PAST_END, "two bytes"},
      {"VIS", platform::ERR_INPUT_PAST_END, "only the magic"},
      {email.substr(0, 30), platform::ERR_INPUT_PAST_END, "cut in the subject"},
      {email.substr(0, 50), platform::ERR_INPUT_PAST_END, "cut in the address block"},
      {fixture::MakeArticle(ArticleHeader(), "short", 200), 0, "article longer than the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLoadFails(env, c.bytes, "Input past end of file");
    EXPECT_EQ(SummaryError(env, c.bytes), c.summaryError);
  }
}

TEST(LoadMessage, FieldsReadBeforeAnErrorKeepTheirValues) {
  TestEnvironment env;
  std::string email = fixture::MakeMail(Email());
  env.Boxes().QueueAnswer(platform::Answer::Ok);
  // The header is complete at byte 42, so the error comes in the address block and the fields
  // already read must survive it.
  Loaded loaded = LoadBytes(env, email.substr(0, 50));
  EXPECT_EQ(loaded.result, 0);
  EXPECT_EQ(loaded.message.Header.Subject, "Lunch on Friday");
  EXPECT_EQ(loaded.message.Header.Kind, 1);
}

TEST(LoadMessage, PositionsOverflowSixteenBits) {
  TestEnvironment env;
  fixture::MailSpec wide = Email();
  // The address offset becomes 42 + 32,700 = 32,742, which still fits in 16 bits. The address
  // block takes 67 + 200 bytes, which puts the third block at 33,009, past 32,767.
  wide.header.headerPadding = 32700;  // AddressOffset near the limit
  wide.addressPadding = 200;          // T beyond 32,767
  struct Case {
    std::string bytes;
    const char* what;
  } cases[] = {
      {PreambleWithLength(32759, 1) + std::string(40000, '\0'), "header length 32,759: S = 32,768"},
      {PreambleWithLength(-20, 1), "negative address offset"},
      {fixture::MakeMail(wide), "third block beyond 32,767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLoadFails(env, c.bytes, "Overflow");
  }
  // The zeros that follow in the load case are absent here, yet the error is still overflow and
  // not the end of the file: the position is checked before anything is read there.
  EXPECT_EQ(SummaryError(env, PreambleWithLength(32759, 1)), platform::ERR_OVERFLOW);
  EXPECT_EQ(SummaryError(env, PreambleWithLength(-20, 1)), platform::ERR_OVERFLOW);
  // A negative offset only matters where a kind positions to it.
  EXPECT_EQ(SummaryError(env, PreambleWithLength(-20, 4)), 0);
}

TEST(LoadMessage, MissingFileShowsItsError) {
  TestEnvironment env;
  env.Boxes().QueueAnswer(platform::Answer::Ok);
  LoadedMessage message;
  // Old content must be gone and the new path set even when the file cannot be opened, so the
  // reset has to come before the open.
  message.Body = "stale";
  EXPECT_EQ(LoadMessage(env.Drives(), message, env.Dos("NOPE.MSG"), env.Boxes()), 0);
  EXPECT_EQ(env.Boxes().ShownTexts(), std::vector<std::string>{"File not found"});
  EXPECT_EQ(message.Body, "");
  EXPECT_EQ(message.Header.Path, "C:\\NOPE.MSG");
}

TEST(ReadMessageSummary, KeepsTheHeaderBlockFieldsForEveryKind) {
  TestEnvironment env;
  MessageSummary mail = Summary(env, fixture::MakeMail(Email()));
  EXPECT_EQ(mail.Kind, 1);
  EXPECT_EQ(mail.Date, "9:05:07   3-14-1995");
  EXPECT_EQ(mail.Subject, "Lunch on Friday");
  EXPECT_EQ(mail.From, "Jane Doe");
  EXPECT_EQ(mail.To, "76543,210");

  // A summary stops at the header for this kind. It therefore shows the header's subject, where a
  // full load gives "SE/30 capacitors", and it leaves From alone.
  MessageSummary thread = Summary(env, fixture::MakeThread(Thread()));
  EXPECT_EQ(thread.Kind, 3);
  EXPECT_EQ(thread.Subject, "HEADER SUBJECT");
  EXPECT_EQ(thread.From, "untouched");

  MessageSummary story = Summary(env, fixture::MakeEnsStory(Story()));
  EXPECT_EQ(story.Kind, 6);
  EXPECT_EQ(story.Subject, "HEADER SUBJECT");
  // This is the header's date; a full load replaces it with the one from the story block.
  EXPECT_EQ(story.Date, "12:00:00   1-1-1994");
  EXPECT_EQ(story.From, "untouched");
  EXPECT_EQ(story.To, "untouched");
}

TEST(ReadMessageSummary, LeavesTheFileAfterTheLastByteRead) {
  TestEnvironment env;
  fixture::MailSpec mail = Email();
  std::string bytes = fixture::MakeMail(mail);
  env.WriteFile("S.MSG", bytes);
  auto file = platform::BinaryFile::OpenRead(env.Drives(), env.Dos("S.MSG"));
  MessageSummary summary;
  ASSERT_EQ(ReadMessageSummary(summary, file), 1);
  // The recipient's nine characters are the last thing a mail summary reads, so the third block
  // and the body are still ahead of the file position.
  size_t recipientEnd = bytes.find("76543,210") + 9;
  EXPECT_EQ(file.Position(), static_cast<int64_t>(recipientEnd));
}

TEST(SmallReaders, WordsLongsAndCountedStrings) {
  TestEnvironment env;
  fixture::Bytes bytes;
  // 255 is the longest string a one-byte length can announce. The last string is cut short on
  // purpose and must raise an error, not come back with two characters.
  bytes.Word(-2).Long(-1).Long(0x7FFFFFFF).Counted("").Counted(std::string(255, 'x')).Byte(3).Raw("ab");
  env.WriteFile("R.BIN", bytes.str());
  auto file = platform::BinaryFile::OpenRead(env.Drives(), env.Dos("R.BIN"));
  EXPECT_EQ(ReadWord(file), -2);
  EXPECT_EQ(ReadLong(file), -1);
  EXPECT_EQ(ReadLong(file), 0x7FFFFFFF);
  EXPECT_EQ(ReadCountedString(file), "");
  EXPECT_EQ(ReadCountedString(file), std::string(255, 'x'));
  try {
    ReadCountedString(file);  // says 3, holds 2
    FAIL() << "no error";
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.Number(), platform::ERR_INPUT_PAST_END);
  }
}

TEST(ReadAddressBlock, LengthIsTheBytesTheBlockOccupies) {
  TestEnvironment env;
  fixture::MailSpec mail = Email();
  mail.addressPadding = 7;
  std::string bytes = fixture::MakeMail(mail);
  env.WriteFile("A.MSG", bytes);
  auto file = platform::BinaryFile::OpenRead(env.Drives(), env.Dos("A.MSG"));
  MessageHeader header;
  ASSERT_EQ(ReadMessageHeader(header, file), 1);
  AddressBlock block;
  EXPECT_EQ(ReadAddressBlock(block, header.AddressOffset, file), 1);
  // The length covers the whole block, 74 bytes: its own 2-byte word, each string with its length
  // byte (9 for "Jane Doe", 10 for the recipient), the flag, and the 7 padding bytes that no field
  // uses. The third block can thus be found by adding the length to the address offset, with
  // nothing more for the word.
  EXPECT_EQ(block.Length, 2 + 12 + 15 + 9 + 18 + 1 + 10 + 7);
  EXPECT_EQ(block.From, "Jane Doe");
  EXPECT_EQ(block.To, "76543,210");
}

}  // namespace

// The fixture writer must put every field where the readers look for it; these checks read
// the bytes back at the offsets of the format, independently of the readers.
#include <gtest/gtest.h>

#include "support/MessageFileWriter.h"

namespace {

// Joins two bytes with the low byte first. The uint8_t casts keep a char of 0x80 or more from
// spreading its sign bits, and the int16_t cast makes words from 0x8000 up negative.
int Word(const std::string& bytes, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

TEST(MessageFileWriter, HeaderFieldsSitAtTheirOffsets) {
  fixture::HeaderSpec header;
  header.kind = 5;
  header.date = fixture::MakeStamp(1995, 3, 14, 9, 5, 7);
  header.bodyLength = 0x01020304;
  header.subject = "Hi";
  header.headerPadding = 3;
  std::string bytes = fixture::MakeHeader(header);
  // Nine bytes up to the end of the length word, the kind, two six-byte fields, the body length,
  // the subject with its length byte and the padding make 32, so the word at 7 must hold 23.
  ASSERT_EQ(bytes.size(), 9u + 1 + 6 + 6 + 4 + 3 + 3);
  EXPECT_EQ(bytes.substr(0, 3), "VIS");
  EXPECT_EQ(Word(bytes, 7), static_cast<int>(bytes.size()) - 9);
  EXPECT_EQ(bytes[9], 5);
  // Seconds, minutes, hours, day, month, then the year counted from 1970: 1995 gives 25, which is
  // 0x19.
  EXPECT_EQ(bytes.substr(10, 6), std::string("\x07\x05\x09\x0e\x03\x19", 6));
  EXPECT_EQ(bytes.substr(22, 4), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(bytes.substr(26, 3), std::string("\x02Hi"));
}

TEST(MessageFileWriter, MailBlocksAreCountedByTheirLengthWords) {
  fixture::MailSpec mail;
  mail.header.kind = 2;
  mail.firstString = "A";
  mail.from = "Jane";
  mail.to = "Joe";
  mail.addressPadding = 2;
  mail.section = "S";
  mail.forum = "F";
  mail.body = "body";
  std::string bytes = fixture::MakeMail(mail);
  // Each length word leaves itself out of its count, so the next block starts 2 bytes plus the
  // count further on.
  size_t s = 9 + Word(bytes, 7);
  size_t t = s + 2 + Word(bytes, s);
  size_t b = t + 2 + Word(bytes, t);
  EXPECT_EQ(bytes.substr(s + 14, 2), "\x01" "A");
  EXPECT_EQ(bytes.substr(s + 16, 5), "\x04" "Jane");
  EXPECT_EQ(bytes.substr(t + 20, 2), "\x01" "S");
  EXPECT_EQ(bytes.substr(b), std::string("body\0\0\0", 7));
}

TEST(MessageFileWriter, ThreadEntriesFollowTheThreadBlock) {
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.subject = "Thread";
  fixture::ThreadEntrySpec entry;
  entry.text = "xyz";
  fixture::ThreadEntrySpec empty;
  empty.tag = 0;
  thread.entries = {entry, empty};
  std::string bytes = fixture::MakeThread(thread);
  size_t s = 9 + Word(bytes, 7);
  size_t e = s + 2 + Word(bytes, s);
  EXPECT_EQ(Word(bytes, e), 1);
  // The last 2 is the second entry: with tag 0 it is nothing but its tag word.
  EXPECT_EQ(bytes.size(), e + 2 + 17 + 12 + 4 + 1 + 2 + 3 + 2);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("xyz\0\0", 5));
}

TEST(MessageFileWriter, CabinetDatRecordsCarryNumberAndPaddedTitle) {
  std::string bytes = fixture::MakeCabinetDat({{7, "Travel"}, {12, "Vintage", ' '}});
  ASSERT_EQ(bytes.substr(19, 11), "FOLDER00007");
  EXPECT_EQ(bytes.substr(30, 19), std::string("Travel") + std::string(13, '\0'));
  // Starting at 20 passes over the first record at 19. Adding 8 skips "FOLDER" and the first two
  // digits of 00012.
  size_t second = bytes.find("FOLDER", 20);
  EXPECT_EQ(bytes.substr(second + 8, 3 + 19), "012Vintage            ");
}

}  // namespace

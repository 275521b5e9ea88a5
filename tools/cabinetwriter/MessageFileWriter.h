#pragma once
// A small writer of message files and CABINET.DAT for fixtures and the demo cabinet. It
// knows the byte layout the readers expect and nothing else; it uses no test framework, so
// the demo-cabinet tool links it too.
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct Stamp {
  uint8_t seconds = 0, minutes = 0, hours = 12, day = 1, month = 1, yearSince1970 = 25;
};
// Stamp{} with the given calendar values, e.g. MakeStamp(1995, 3, 14, 9, 5, 7).
Stamp MakeStamp(int year, int month, int day, int hours = 12, int minutes = 0, int seconds = 0);

// Little-endian byte builder.
class Bytes {
 public:
  Bytes& Byte(uint8_t value);
  Bytes& Word(int16_t value);
  Bytes& Long(int32_t value);
  Bytes& Counted(const std::string& text);  // length byte (text must be < 256) + bytes
  Bytes& StampBytes(const Stamp& stamp);
  Bytes& Raw(const std::string& bytes);
  Bytes& Zeros(size_t count);
  const std::string& str() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// The preamble "VIS" + 4 unused bytes + word N + the header block (kind, two stamps, the
// article body length, the counted subject, then headerPadding unused bytes).
struct HeaderSpec {
  std::string magic = "VIS";  // the first three bytes; anything else makes a non-message file
  uint8_t kind = 1;
  Stamp date;
  Stamp secondDate;
  int32_t bodyLength = 0;  // the header block's long
  std::string subject;
  size_t headerPadding = 0;
};
std::string MakeHeader(const HeaderSpec& header);

// E-mail (kind 1) and forum message (kind 2): header, address block, third block, body and
// the three trailing bytes that are never part of the body.
struct MailSpec {
  HeaderSpec header;                    // header.kind 1 or 2
  std::string firstString = "unused";   // the address block's first counted string
  std::string from;
  std::string thirdString = "unused";
  bool hasRecipient = true;
  uint8_t recipientFlag = 1;            // the flag byte written when hasRecipient
  std::string to;
  size_t addressPadding = 0;            // extra bytes counted in L after the strings
  std::string section;                  // kind 2 only
  std::string sectionUnused = "unused"; // kind 2: the counted string after the section
  std::string forum;                    // kind 2 only
  size_t thirdPadding = 0;              // extra bytes counted in M (kind 1: the whole block)
  std::string body;
  std::string trailer = std::string("\0\0\0", 3);
};
std::string MakeMail(const MailSpec& mail);

struct ThreadEntrySpec {
  int16_t tag = 1;  // 0 = empty entry: only the tag word is written
  Stamp created;
  Stamp received;
  std::string senderName, senderAddress, recipientName, recipientAddress;
  std::string text;
  int32_t declaredLength = -1;  // C written in the entry; -1 = text.size()
};
struct ThreadSpec {
  HeaderSpec header;  // header.kind 3
  std::string unusedString = "unused";
  std::string section;
  std::string forum;
  std::string subject;  // the thread's own subject
  std::vector<ThreadEntrySpec> entries;
};
std::string MakeThread(const ThreadSpec& thread);

// Display article (kind 5): the body follows the header; header.bodyLength is set to the
// body's length unless declaredLength >= 0.
std::string MakeArticle(HeaderSpec header, const std::string& body, int32_t declaredLength = -1);

struct StorySpec {
  HeaderSpec header;  // header.kind 6
  int32_t storyNumber = 0;
  Stamp storyDate;
  std::string service;
  std::string subject;
  std::string body;
  int32_t declaredLength = -1;  // -1 = body.size()
};
std::string MakeEnsStory(const StorySpec& story);

// CABINET.DAT: 19 unused bytes, then one record per folder: "FOLDER", the two bytes "00", the
// three-digit number, the title padded to 19 characters, and 13 unused NUL bytes.
struct FolderRecord {
  int number;
  std::string title;
  char padding = '\0';  // fills the title to 19 characters
};
std::string MakeCabinetDat(const std::vector<FolderRecord>& folders);

// Writes bytes to a host path, creating parent directories.
void WriteHostFile(const std::string& hostPath, const std::string& bytes);

}  // namespace fixture

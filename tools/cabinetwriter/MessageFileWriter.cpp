/*
 * Builds the bytes of cabinet files from plain spec structures and writes them to disk. Bytes
 * appends fields one after another, with numbers low byte first and strings behind a count byte,
 * and the block functions put a length word before what it collected. The Make functions join
 * these blocks into a whole file image in memory, which WriteHostFile then stores unchanged.
 * Declared lengths can be set apart from the real text, so files with inconsistent lengths can be
 * made as well.
 */
#include "cabinetwriter/MessageFileWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fixture {

// Values are narrowed to a byte without a range check. The year is an offset, so 1995 becomes 25.
Stamp MakeStamp(int year, int month, int day, int hours, int minutes, int seconds) {
  Stamp stamp;
  stamp.seconds = static_cast<uint8_t>(seconds);
  stamp.minutes = static_cast<uint8_t>(minutes);
  stamp.hours = static_cast<uint8_t>(hours);
  stamp.day = static_cast<uint8_t>(day);
  stamp.month = static_cast<uint8_t>(month);
  stamp.yearSince1970 = static_cast<uint8_t>(year - 1970);
  return stamp;
}

Bytes& Bytes::Byte(uint8_t value) {
  bytes_.push_back(static_cast<char>(value));
  return *this;
}

Bytes& Bytes::Word(int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  Byte(static_cast<uint8_t>(bits & 0xFF));
  return Byte(static_cast<uint8_t>(bits >> 8));
}

// Converting to unsigned first keeps the shifts free of sign bits. 100234 is 0x1878A and comes out
// as 8A 87 01 00.
Bytes& Bytes::Long(int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<uint8_t>((bits >> shift) & 0xFF));
  return *this;
}

// One byte holds the count, hence the limit of 255. The check precedes the first append, so a
// refused string leaves the buffer as it was; an empty one adds a single zero byte.
Bytes& Bytes::Counted(const std::string& text) {
  if (text.size() > 255) throw std::invalid_argument("counted string longer than 255 bytes");
  Byte(static_cast<uint8_t>(text.size()));
  return Raw(text);
}

Bytes& Bytes::StampBytes(const Stamp& stamp) {
  return Byte(stamp.seconds).Byte(stamp.minutes).Byte(stamp.hours).Byte(stamp.day).Byte(stamp.month).Byte(
      stamp.yearSince1970);
}

Bytes& Bytes::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

Bytes& Bytes::Zeros(size_t count) {
  bytes_.append(count, '\0');
  return *this;
}

namespace {

// A block that is preceded by a word giving its length.
std::string WithLengthWord(const Bytes& rest) {
  // The word is signed, which sets the limit at 32767, and it counts the bytes after it without
  // its own two.
  if (rest.size() > 32767) throw std::invalid_argument("block longer than a word can count");
  Bytes block;
  block.Word(static_cast<int16_t>(rest.size()));
  return block.Raw(rest.str()).str();
}

std::string AddressBlockBytes(const MailSpec& mail) {
  Bytes rest;
  rest.Zeros(12).Counted(mail.firstString).Counted(mail.from).Counted(mail.thirdString);
  rest.Byte(mail.hasRecipient ? mail.recipientFlag : 0);
  if (mail.hasRecipient) rest.Counted(mail.to);
  rest.Zeros(mail.addressPadding);
  return WithLengthWord(rest);
}

// For kinds other than 2 the block is nothing but padding. With no padding it is still written, as
// a length word of zero.
std::string ThirdBlockBytes(const MailSpec& mail) {
  Bytes rest;
  if (mail.header.kind == 2) {
    rest.Zeros(18).Counted(mail.section).Counted(mail.sectionUnused).Zeros(9).Counted(mail.forum);
  }
  rest.Zeros(mail.thirdPadding);
  return WithLengthWord(rest);
}

std::string ThreadEntryBytes(const ThreadEntrySpec& entry) {
  Bytes bytes;
  bytes.Word(entry.tag);
  // A zero tag ends the thread, so nothing follows it.
  if (entry.tag == 0) return bytes.str();
  bytes.Zeros(17).StampBytes(entry.created).StampBytes(entry.received);
  bytes.Counted(entry.senderName).Counted(entry.senderAddress);
  bytes.Counted(entry.recipientName).Counted(entry.recipientAddress);
  // A negative declared length means the real size; any other value is written as given, while the
  // full text still follows.
  int32_t declared = entry.declaredLength >= 0 ? entry.declaredLength : static_cast<int32_t>(entry.text.size());
  bytes.Zeros(1).Word(static_cast<int16_t>(declared)).Raw(entry.text);
  return bytes.str();
}

}  // namespace

std::string MakeHeader(const HeaderSpec& header) {
  Bytes block;
  block.Byte(header.kind).StampBytes(header.date).StampBytes(header.secondDate).Long(header.bodyLength);
  block.Counted(header.subject).Zeros(header.headerPadding);
  Bytes file;
  // The magic and four zero bytes stand before the length word and are not counted by it.
  file.Raw(header.magic).Zeros(4);
  return file.Raw(WithLengthWord(block)).str();
}

std::string MakeMail(const MailSpec& mail) {
  return MakeHeader(mail.header) + AddressBlockBytes(mail) + ThirdBlockBytes(mail) + mail.body + mail.trailer;
}

std::string MakeThread(const ThreadSpec& thread) {
  Bytes rest;
  rest.Zeros(1).Counted(thread.unusedString).Zeros(4).Counted(thread.section).Counted(thread.forum);
  rest.Zeros(2).Counted(thread.subject);
  std::string file = MakeHeader(thread.header) + WithLengthWord(rest);
  for (const ThreadEntrySpec& entry : thread.entries) file += ThreadEntryBytes(entry);
  return file;
}

// The header is taken by value, so setting its body length leaves the caller's spec untouched.
std::string MakeArticle(HeaderSpec header, const std::string& body, int32_t declaredLength) {
  header.bodyLength = declaredLength >= 0 ? declaredLength : static_cast<int32_t>(body.size());
  return MakeHeader(header) + body;
}

std::string MakeEnsStory(const StorySpec& story) {
  // A story keeps its length in its own block; the header's body length stays as the caller set
  // it.
  int32_t declared = story.declaredLength >= 0 ? story.declaredLength : static_cast<int32_t>(story.body.size());
  Bytes rest;
  rest.Long(story.storyNumber).StampBytes(story.storyDate).Counted(story.service).Counted(story.subject);
  rest.Zeros(4).Long(declared);
  return MakeHeader(story.header) + WithLengthWord(rest) + story.body;
}

std::string MakeCabinetDat(const std::vector<FolderRecord>& folders) {
  Bytes file;
  file.Zeros(19);
  for (const FolderRecord& folder : folders) {
    // The number fills three digits, so 1 becomes 001 and digits after the third are dropped. With
    // the title cut or padded to 19 characters, a record is 43 bytes long, and two folders make a
    // file of 105.
    std::string number = std::to_string(folder.number);
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
    std::string title = folder.title.substr(0, 19);
    title.append(19 - title.size(), folder.padding);
    file.Raw("FOLDER00").Raw(number.substr(0, 3)).Raw(title).Zeros(13);
  }
  return file.str();
}

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::filesystem::path path(hostPath);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps CR LF and lone line feeds as they are. A failed open leaves the stream in
  // error and the write does nothing, so the one check below covers both.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + hostPath);
}

}  // namespace fixture

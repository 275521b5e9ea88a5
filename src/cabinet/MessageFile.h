#pragma once
// The message-file format and its readers. All multi-byte numbers are little-endian; a word
// is 16-bit signed, a long 32-bit signed; a counted string is a length byte and its bytes.
// Texts are kept as the file's bytes (Windows code page 1252).
#include <cstdint>
#include <string>

namespace platform { class BinaryFile; }

struct MessageHeader {
  std::string Path;
  std::string Magic;
  int16_t AddressOffset = 0;
  int16_t Kind = 0;
  std::string KindText;
  std::string Date;
  std::string SecondDate;
  int32_t BodyLength = 0;
  std::string Subject;
};

struct LoadedMessage {
  MessageHeader Header;
  std::string From;
  std::string To;
  std::string Forum;
  std::string Section;
  int16_t Overflowed = 0;
  int16_t MessageCount = 0;
  std::string Body;
  std::string OverflowFile;
};

struct MessageSummary {
  int16_t Kind = 0;
  std::string Date;
  std::string Subject;
  std::string To;
  std::string From;
};

struct AddressBlock {
  int16_t Length = 0;
  std::string From;
  std::string To;
};

// The readers throw platform::FileError (62 when a read runs past the end, 6 "Overflow"
// when a 16-bit position overflows). LoadMessage catches and reports; the others pass it on.
int16_t ReadWord(platform::BinaryFile& file);
int32_t ReadLong(platform::BinaryFile& file);
std::string ReadCountedString(platform::BinaryFile& file);
int16_t ReadMessageHeader(MessageHeader& header, platform::BinaryFile& file);
int16_t ReadAddressBlock(AddressBlock& block, int16_t start, platform::BinaryFile& file);
int16_t ReadMessageSummary(MessageSummary& summary, platform::BinaryFile& file);

// Reads a whole message. Returns 1 when it ran to its end (also for a file that is not a
// message file), 0 after an error, which it shows in a message box with the error's text.
int16_t LoadMessage(LoadedMessage& message, const std::string& path);

#pragma once
// The records that the readers of a message file fill. Texts are kept as the file's bytes
// (Windows code page 1252).
#include <cstdint>
#include <string>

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


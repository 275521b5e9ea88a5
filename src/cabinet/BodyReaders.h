#pragma once
// The body readers that LoadMessage runs after the blocks of a message were read, and the
// 16-bit position arithmetic that the blocks of the format depend on.
#include <cstdint>
#include <string>

#include "cabinet/MessageRecords.h"
#include "platform/BinaryFile.h"

namespace cabinet_detail {

// A 16-bit signed value such as the position of a header, address, third or thread block
// or a thread's message count: outside -32768..32767 it is an overflow error.
int16_t CheckedWord(int64_t value);
// Positions to a 16-bit position; a negative one is an overflow error as well.
void SeekToPosition(platform::BinaryFile& file, int16_t position);

// Where the text of a body goes: Body, until it overflows into the overflow file.
class BodyTarget {
 public:
  BodyTarget(LoadedMessage& message, std::string& overflowName) : message_(message), overflowName_(overflowName) {}

  // Draws the overflow file's name, one no file has yet (the file is made only on overflow).
  void ChooseOverflowName();
  // Creates the overflow file (never an existing one), writes Body to it, Overflowed := 1.
  void BeginOverflow();
  // Appends to the overflow file once the body overflowed, else to Body.
  void Append(const std::string& text);
  void Finish();   // closes the overflow file; a failed close is an error
  void Abandon();  // closes it after an error, whatever the close says

  LoadedMessage& Message() { return message_; }

 private:
  void WritePending();

  LoadedMessage& message_;
  std::string& overflowName_;
  platform::BinaryFile overflow_;
  std::string pending_;  // text for the overflow file, written in large pieces
};

// Kinds 1 and 2: length bytes from the current position, in pieces of 10,000, decoded.
void ReadChunkedBody(platform::BinaryFile& file, int64_t length, BodyTarget& target);
// Kinds 5 (decoded, pieces of 10,000) and 6 (not decoded, pieces of 32,000).
void ReadCountedBody(platform::BinaryFile& file, int32_t length, bool decode, BodyTarget& target);
// Kind 3: the entries from the current position to the end of the file.
void ReadThreadEntries(platform::BinaryFile& file, BodyTarget& target);

}  // namespace cabinet_detail

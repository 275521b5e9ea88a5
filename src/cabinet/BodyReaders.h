#pragma once
// How LoadMessage keeps a body: in Body up to the limits of the format's readers, then whole
// in the overflow file.
#include <optional>
#include <string>

#include "platform/DoEvents.h"
#include "cabinet/MessageReader.h"
#include "cabinet/MessageRecords.h"
#include "platform/BinaryFile.h"

namespace cabinet_detail {

// Where the text of a body goes: Body, until it overflows into the overflow file.
class BodyTarget {
 public:
  BodyTarget(platform::DriveTable& drives, LoadedMessage& message, std::string& overflowName)
      : drives_(drives), message_(message), overflowName_(overflowName) {}

  // Creates the overflow file under a name no file has yet (never an existing one), writes
  // Body to it, Overflowed := 1.
  void BeginOverflow();
  // Appends to the overflow file once the body overflowed, else to Body.
  void Append(std::string_view text);
  void Finish();   // closes the overflow file; a failed close is an error
  void Abandon();  // closes it after an error, whatever the close says

  LoadedMessage& Message() { return message_; }

 private:
  void WritePending();

  platform::DriveTable& drives_;
  LoadedMessage& message_;
  std::string& overflowName_;
  platform::BinaryFile overflow_;
  std::string pending_;  // text for the overflow file, written in large pieces
};

// Reads the pieces of the reader's text into the target by the rules of the message's kind,
// and a thread's message count into the record. The error that ended it, if any.
// turn: the window's turn, given now and then.
std::optional<ReadError> FillBody(MessageReader& reader, BodyTarget& target, const platform::EventTurn& turn);

}  // namespace cabinet_detail

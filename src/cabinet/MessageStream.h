#pragma once
// A message read for its whole text, as quire show and quire print use it: the record's fields
// as LoadMessage fills them (a thread's message count included) and then the text from its
// start in pieces, without an overflow file and with one piece in memory at a time. An error
// that would end LoadMessage before the text is complete is known before any text is given,
// so a failed message gives none; a failing read of the disk itself can still end it part-way.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cabinet/MessageReader.h"
#include "cabinet/MessageRecords.h"

class MessageStream {
 public:
  MessageStream(const platform::DriveTable& drives, const std::string& dosPath, int16_t dateStyle = AmericanStyle);

  const std::optional<ReadError>& Error() const { return error_; }
  // The date style its text shows the dates of a thread in, for the header text block.
  int16_t DateStyle() const { return dateStyle_; }
  // The fields, MessageCount included; Body stays empty, Overflowed 0.
  const LoadedMessage& Record() const { return record_; }
  // Gives the text in pieces; false when a read failed (Error() then says why).
  bool ForEachPiece(const std::function<void(std::string_view)>& take);

 private:
  void CountThread();

  int16_t dateStyle_;
  MessageReader reader_;
  LoadedMessage record_;
  std::optional<ReadError> error_;
};

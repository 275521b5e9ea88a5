#include "cabinet/MessageStream.h"

#include "cabinet/MessageKinds.h"
#include "platform/FileError.h"

MessageStream::MessageStream(const platform::DriveTable& drives, const std::string& dosPath, int16_t dateStyle)
    : dateStyle_(dateStyle), reader_(drives, dosPath, PieceDecoding::Separately, dateStyle) {
  const MessageFields& fields = reader_.Fields();
  CopyFields(fields, record_);
  error_ = reader_.Error();
  if (error_) return;
  const int16_t kind = fields.Header.Kind;
  if (kind == KIND_FORUM_THREAD) {
    CountThread();
  } else if ((kind == KIND_ARTICLE || kind == KIND_ENS_STORY) && reader_.BodyCutAt()) {
    // LoadMessage's read of the piece that the file cannot give whole fails.
    error_ = ReadError{platform::ERR_INPUT_PAST_END, platform::ErrorText(platform::ERR_INPUT_PAST_END)};
  }
}

// The header names the number of messages, which only the end of the entries tells: they are
// read once to count them (and to meet an error before any of them is given).
void MessageStream::CountThread() {
  for (BodyPiece piece; reader_.Next(piece);) {
  }
  error_ = reader_.Error();
  record_.MessageCount = static_cast<int16_t>(error_ ? reader_.EntriesRead() : reader_.EntriesRead() - 1);
  reader_.RewindBody();
}

bool MessageStream::ForEachPiece(const std::function<void(std::string_view)>& take) {
  if (error_) return false;
  for (BodyPiece piece; reader_.Next(piece);) take(piece.text);
  error_ = reader_.Error();
  return !error_;
}

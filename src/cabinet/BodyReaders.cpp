#include "cabinet/BodyReaders.h"

#include <new>

#include "cabinet/MessageKinds.h"
#include "cabinet/MessageText.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"

namespace cabinet_detail {
namespace {

constexpr int64_t kMailLimit = 30000;   // bytes read before a chunked body overflows
constexpr size_t kThreadLimit = 32000;  // characters of a thread kept in memory
constexpr int64_t kCountedLimit = 32000;
constexpr int kCreateAttempts = 100;
// The overflow file is written in pieces of this size rather than one write per piece.
constexpr size_t kWritePiece = 1 << 18;

// Kinds 1 and 2: the piece that takes the bytes read past 30,000 is the first one that goes
// only to the file.
void FillChunkedBody(MessageReader& reader, BodyTarget& target, const platform::EventTurn& turn) {
  platform::GiveTurn(turn);
  int64_t total = 0;
  for (BodyPiece piece; reader.Next(piece);) {
    total += piece.storedBytes;
    if (target.Message().Overflowed == 0 && total > kMailLimit) target.BeginOverflow();
    target.Append(piece.text);
  }
}

// Kinds 5 and 6: a body of 32,000 bytes or more overflows at once, after its first piece.
// The limit is reached, not passed.
void FillCountedBody(MessageReader& reader, BodyTarget& target) {
  BodyPiece piece;
  if (!reader.Next(piece)) return;
  target.Message().Body.assign(piece.text);
  if (reader.BodyLength() < kCountedLimit) return;
  target.BeginOverflow();
  while (reader.Next(piece)) target.Append(piece.text);
}

void FillThread(MessageReader& reader, BodyTarget& target, const platform::EventTurn& turn) {
  LoadedMessage& message = target.Message();
  BodyPiece piece;
  for (;;) {
    platform::GiveTurn(turn);
    const bool more = reader.Next(piece);
    message.MessageCount = static_cast<int16_t>(reader.EntriesRead());
    if (!more) break;
    if (message.Overflowed == 0 && message.Body.size() + piece.text.size() > kThreadLimit) target.BeginOverflow();
    target.Append(piece.text);
  }
  if (!reader.Error()) message.MessageCount = static_cast<int16_t>(reader.EntriesRead() - 1);
}

ReadError ErrorOf(int number) { return ReadError{number, platform::ErrorText(number)}; }

}  // namespace

void BodyTarget::BeginOverflow() {
  // The name is drawn free now; should a file of that name appear before it is created,
  // another number is drawn rather than touching it.
  for (int attempt = 1;; ++attempt) {
    overflowName_ = ChooseOverflowFileName(drives_);
    try {
      // Mail text: readable by its owner only, also where the directory is shared.
      overflow_ = platform::BinaryFile::CreateNew(drives_, overflowName_, platform::BinaryFile::Access::Private);
      break;
    } catch (const platform::FileError& error) {
      if (error.Number() != platform::ERR_FILE_ALREADY_EXISTS || attempt == kCreateAttempts) throw;
    }
  }
  message_.Overflowed = 1;
  overflow_.Write(message_.Body);
}

void BodyTarget::Append(std::string_view text) {
  if (message_.Overflowed == 1) {
    pending_ += text;
    if (pending_.size() >= kWritePiece) WritePending();
  } else {
    message_.Body += text;
  }
}

void BodyTarget::WritePending() {
  overflow_.Write(pending_);
  pending_.clear();
}

void BodyTarget::Finish() {
  if (!overflow_.IsOpen()) return;
  WritePending();
  overflow_.Close();
}

void BodyTarget::Abandon() {
  // The text appended before the error stays; the first error is the one reported.
  try {
    if (overflow_.IsOpen()) WritePending();
  } catch (const platform::FileError&) {
  }
  try {
    overflow_.Close();
  } catch (const platform::FileError&) {
  }
}

std::optional<ReadError> FillBody(MessageReader& reader, BodyTarget& target, const platform::EventTurn& turn) {
  std::optional<ReadError> error;
  try {
    const int16_t kind = reader.Fields().Header.Kind;
    if (kind == KIND_EMAIL || kind == KIND_FORUM_MESSAGE) FillChunkedBody(reader, target, turn);
    else if (kind == KIND_FORUM_THREAD) FillThread(reader, target, turn);
    else FillCountedBody(reader, target);
    error = reader.Error();
    if (!error) target.Finish();
  } catch (const platform::FileError& failure) {
    error = ReadError{failure.Number(), failure.what()};
  } catch (const std::bad_alloc&) {
    error = ErrorOf(platform::ERR_OUT_OF_MEMORY);
  }
  if (error) target.Abandon();
  return error;
}

}  // namespace cabinet_detail

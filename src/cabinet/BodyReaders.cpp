#include "cabinet/BodyReaders.h"

#include <algorithm>

#include "cabinet/MessageFields.h"
#include "cabinet/MessageText.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"

namespace cabinet_detail {
namespace {

constexpr int64_t kChunk = 10000;
constexpr int64_t kMailLimit = 30000;   // bytes read before a chunked body overflows
constexpr size_t kThreadLimit = 32000;  // characters of a thread kept in memory
constexpr int32_t kCountedLimit = 32000;
constexpr int kCreateAttempts = 100;
// The overflow file is written in pieces of this size rather than one write per chunk.
constexpr size_t kWritePiece = 1 << 18;

}  // namespace

int16_t CheckedWord(int64_t value) {
  if (value < INT16_MIN || value > INT16_MAX) platform::ThrowError(platform::ERR_OVERFLOW);
  return static_cast<int16_t>(value);
}

void SeekToPosition(platform::BinaryFile& file, int16_t position) {
  if (position < 0) platform::ThrowError(platform::ERR_OVERFLOW);
  ReadForwardTo(file, position);
}

void BodyTarget::ChooseOverflowName() { overflowName_ = ChooseOverflowFileName(); }

void BodyTarget::BeginOverflow() {
  // The name was chosen free when the load began; should a file of that name have appeared
  // since, another number is drawn rather than touching it.
  for (int attempt = 1;; ++attempt) {
    try {
      // Mail text: readable by its owner only, also where the directory is shared.
      overflow_ = platform::BinaryFile::CreateNew(overflowName_, platform::BinaryFile::Access::Private);
      break;
    } catch (const platform::FileError& error) {
      if (error.Number() != platform::ERR_FILE_ALREADY_EXISTS || attempt == kCreateAttempts) throw;
      overflowName_ = ChooseOverflowFileName();
    }
  }
  message_.Overflowed = 1;
  overflow_.Write(message_.Body);
}

void BodyTarget::Append(const std::string& text) {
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

void ReadChunkedBody(platform::BinaryFile& file, int64_t length, BodyTarget& target) {
  platform::DoEvents();
  int64_t total = 0;
  // A file that ends within the three trailing bytes gives a length of zero or less: no body.
  while (length > 0) {
    int64_t n = std::min(length, kChunk);
    std::string text = DecodeBodyText(file.Read(static_cast<size_t>(n)));
    length -= n;
    total += n;
    if (target.Message().Overflowed == 0 && total > kMailLimit) target.BeginOverflow();
    target.Append(text);
  }
  target.Finish();
}

void ReadCountedBody(platform::BinaryFile& file, int32_t length, bool decode, BodyTarget& target) {
  const int32_t piece = decode ? 10000 : 32000;
  auto next = [&](int32_t count) {
    std::string bytes = file.Read(static_cast<size_t>(count));
    return decode ? DecodeBodyText(bytes) : bytes;
  };
  // A negative stored length reads nothing.
  if (length < kCountedLimit) {
    if (length > 0) target.Message().Body = next(length);
    return;
  }
  // A body of exactly 32,000 bytes overflows: the limit is reached, not passed.
  target.Message().Body = next(piece);
  target.BeginOverflow();
  length -= piece;
  while (length != 0) {
    int32_t count = std::min(length, piece);
    length -= count;
    target.Append(next(count));
  }
  target.Finish();
}

void ReadThreadEntries(platform::BinaryFile& file, BodyTarget& target) {
  LoadedMessage& message = target.Message();
  message.MessageCount = 0;
  int32_t count = 0;
  while (file.Position() < file.Length()) {
    platform::DoEvents();
    std::string entry = ReadThreadEntry(file);
    // The count is a 16-bit integer, as in the record.
    message.MessageCount = CheckedWord(++count);
    if (message.Overflowed == 0 && message.Body.size() + entry.size() > kThreadLimit) target.BeginOverflow();
    target.Append(entry);
  }
  target.Finish();
  message.MessageCount = static_cast<int16_t>(count - 1);
}

}  // namespace cabinet_detail

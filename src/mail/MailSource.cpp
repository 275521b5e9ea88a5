/*
 * Loads one message file in two passes: the first takes the raw bytes for the hash, the head and
 * the size, the second decodes the text. The size decides whether the decoded text stays in memory
 * or is read again on request. Those later reads rewind the one shared reader, so for a message
 * not held, a callback must not start another read of the same source.
 */
#include "mail/MailSource.h"

#include <ctime>

#include "cabinet/MessageKinds.h"
#include "mail/MessageHash.h"
#include "platform/FileError.h"

namespace mail {
namespace {

[[noreturn]] void ThrowReadError(const ReadError& error) { throw platform::FileError(error.number, error.text); }

bool IsThread(const MessageReader& reader) { return reader.Fields().Header.Kind == KIND_FORUM_THREAD; }

}  // namespace

MailSource::MailSource(const platform::DriveTable& drives, const std::string& dosPath)
    : reader_(std::make_unique<MessageReader>(drives, dosPath, PieceDecoding::AsOneText)) {
  Load();
}

MailSource::MailSource(platform::ResolvedDirectory& dir, const std::string& name) {
  platform::BinaryFile file = platform::BinaryFile::OpenNamedFile(dir, name, MessageReader::kReadAhead);
  // The path is copied out before the file is moved into the reader.
  const std::string path = file.DosPath();
  reader_ = std::make_unique<MessageReader>(std::move(file), path, PieceDecoding::AsOneText);
  Load();
}

void MailSource::Load() {
  if (reader_->Error()) ThrowReadError(*reader_->Error());
  // Without a message the hash, head and text stay empty, so callers ask IsMessage first.
  if (!reader_->IsMessage()) return;
  MessageHasher hasher;
  int64_t size = 0;
  if (!reader_->ForEachFileBytes([&](std::string_view bytes) {
        hasher.Add(bytes);
        // The head fills across pieces up to 33,552 bytes: with pieces of 32,768, the first goes
        // in whole and the second gives 784.
        if (head_.size() < kHeadLimit) head_.append(bytes.substr(0, kHeadLimit - head_.size()));
        size += static_cast<int64_t>(bytes.size());
      }))
    ThrowReadError(*reader_->Error());
  hash_ = hasher.Hex();
  try {
    modificationTime_ = reader_->File().ModificationTime();
  } catch (const platform::FileError&) {
    // The host cannot tell: the stamps are judged against the present.
    modificationTime_ = static_cast<int64_t>(std::time(nullptr));
  }
  // Measured on the raw file, not the decoded text, and set before ReadThrough, which goes by it.
  held_ = size <= kHeldLimit;
  ReadThrough();
}

MailSource::~MailSource() = default;

bool MailSource::IsMessage() const { return reader_->IsMessage(); }
const MessageFields& MailSource::Fields() const { return reader_->Fields(); }

MailEntry MailSource::EntryOf(const BodyPiece& piece) {
  // Only a thread's pieces may come here, since the entry pointer is followed unchecked.
  const ThreadEntryFields& fields = *piece.entry;
  MailEntry entry;
  entry.number = fields.number;
  entry.created = fields.Created;
  entry.received = fields.Received;
  entry.senderName = fields.SenderName;
  entry.senderAddress = fields.SenderAddress;
  entry.recipientName = fields.RecipientName;
  entry.recipientAddress = fields.RecipientAddress;
  entry.text.assign(piece.EntryText());
  return entry;
}

// A held message keeps what the pass read; a longer one is only checked (and measured).
void MailSource::ReadThrough() {
  reader_->RewindBody();
  const bool thread = IsThread(*reader_);
  bodySize_ = 0;
  for (BodyPiece piece; reader_->Next(piece);) {
    bodySize_ += static_cast<int64_t>(piece.text.size());
    if (!held_) continue;
    if (thread) entries_.push_back(EntryOf(piece));
    else body_.append(piece.text);
  }
  // Next also ends the loop on a read error, so the error is looked at afterwards.
  if (reader_->Error()) ThrowReadError(*reader_->Error());
  cutAt_ = reader_->BodyCutAt();
}

void MailSource::ForEachBodyPiece(const std::function<void(std::string_view)>& take) {
  if (held_) {
    take(body_);
    return;
  }
  reader_->RewindBody();
  for (BodyPiece piece; reader_->Next(piece);) take(piece.text);
  if (reader_->Error()) ThrowReadError(*reader_->Error());
}

std::string MailSource::Body() {
  if (held_) return body_;
  // This builds the whole text in memory, however long the message is.
  std::string body;
  ForEachBodyPiece([&](std::string_view piece) { body.append(piece); });
  return body;
}

void MailSource::ForEachEntry(const std::function<void(const MailEntry&)>& take) {
  if (held_) {
    for (const MailEntry& entry : entries_) take(entry);
    return;
  }
  reader_->RewindBody();
  for (BodyPiece piece; reader_->Next(piece);) take(EntryOf(piece));
  if (reader_->Error()) ThrowReadError(*reader_->Error());
}

}  // namespace mail

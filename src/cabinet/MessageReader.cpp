/*
 * Reads a message in two stages. Construction parses the header and the blocks of its kind and
 * leaves the file at the start of the body; each call of Next then reads, decodes and hands out
 * one piece. Both stages share the file position, the count of body bytes left and the decoder, so
 * nothing else may move the file between calls of Next. File and memory errors met on the way are
 * caught and kept for Error, and they end the body. RewindBody starts the body again, while
 * ForEachFileBytes gives the raw bytes of the whole file.
 */
#include "cabinet/MessageReader.h"

#include <algorithm>
#include <new>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageFields.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageKinds.h"
#include "cabinet/MessageText.h"
#include "platform/Drives.h"
#include "platform/FileError.h"

namespace {

using platform::BinaryFile;

constexpr int64_t kMailPiece = 10000;       // a piece of an e-mail's body and of an article's
constexpr int64_t kStoryPiece = 32000;      // a piece of a story's body, which is not decoded
constexpr int64_t kCountedLimit = 32000;    // a counted body this long is read in pieces
constexpr int64_t kOneTextPiece = 1 << 16;  // stored bytes per piece of a body read as one text
constexpr const char* kCrLf = "\r\n";

void DropCountedString(BinaryFile& file) {
  uint8_t length = file.ReadByte();
  if (length != 0) file.ReadPast(length);
}

BinaryFile OpenForText(const platform::DriveTable& drives, const std::string& dosPath) {
  size_t slash = dosPath.find_last_of('\\');
  if (slash == std::string::npos) return BinaryFile::OpenRead(drives, dosPath);
  platform::ResolvedDirectory directory(drives, dosPath.substr(0, slash + 1));
  return BinaryFile::OpenNamedFile(directory, dosPath.substr(slash + 1), MessageReader::kReadAhead);
}

}  // namespace

void CopyFields(const MessageFields& fields, LoadedMessage& record) {
  record.Header = fields.Header;
  record.From = fields.From;
  record.To = fields.To;
  record.Forum = fields.Forum;
  record.Section = fields.Section;
}

// ---- Thread entries ------------------------------------------------------------------------

std::optional<int16_t> ReadThreadEntryHead(BinaryFile& file, ThreadEntryFields& entry) {
  // Kept because the offset of the stamps counts from the tag, not from the position after it.
  const int64_t start = file.Position();
  if (ReadWord(file) == 0) return std::nullopt;
  ReadForwardTo(file, start + thread_entry::kCreated);
  entry.Created = ReadStamp(file);
  entry.Received = ReadStamp(file);
  entry.SenderName = ReadCountedString(file);
  entry.SenderAddress = ReadCountedString(file);
  entry.RecipientName = ReadCountedString(file);
  entry.RecipientAddress = ReadCountedString(file);
  SkipUnused(file, thread_entry::kUnusedBeforeCount);
  return ReadWord(file);
}

// A count of zero or less means no text. With 50 bytes left, a count of 49 is read as it stands;
// 50 or more gives the first 49 bytes, sets cut and steps over the last byte. The file then stands
// at its end, which stops the loop in NextEntry.
std::string_view ReadThreadEntryText(BinaryFile& file, int16_t count, bool& cut) {
  if (count <= 0) return {};
  const int64_t available = file.Length() - file.Position();
  if (available <= 0) {
    cut = true;
    return {};
  }
  if (count < available) return file.ReadView(static_cast<size_t>(count));
  cut = true;
  std::string_view text = file.ReadView(static_cast<size_t>(available - 1));
  file.Skip(1);
  return text;
}

std::string ThreadEntryHeading(const ThreadEntryFields& entry, int16_t dateStyle) {
  std::string text;
  text.reserve(200);
  text.append(kRule).append(kCrLf);
  text.append("From: ").append(entry.SenderName).append(" @ ").append(entry.SenderAddress).append(kCrLf);
  text.append("To:").append(entry.RecipientName).append(" @ ").append(entry.RecipientAddress).append(kCrLf);
  // The received date keeps the stored month-first form whatever the date style.
  text.append("Created: ").append(DateForDisplay(entry.Created, dateStyle)).append("  Received: ").append(entry.Received);
  text.append(kCrLf).append(kRule).append(kCrLf).append(kCrLf);
  return text;
}

// ---- The blocks ----------------------------------------------------------------------------

MessageReader::MessageReader(const platform::DriveTable& drives, const std::string& dosPath, PieceDecoding decoding,
                             int16_t dateStyle)
    : decoding_(decoding), dateStyle_(dateStyle) {
  fields_.Header.Path = dosPath;
  try {
    file_ = OpenForText(drives, dosPath);
  } catch (const platform::FileError& error) {
    Fail(error.Number(), error.what());
    // With no open file there is nothing to parse; the path is the only field set, and Fail has
    // already ended the body.
    return;
  }
  ReadFields();
}

MessageReader::MessageReader(BinaryFile file, const std::string& path, PieceDecoding decoding, int16_t dateStyle)
    : file_(std::move(file)), decoding_(decoding), dateStyle_(dateStyle) {
  fields_.Header.Path = path;
  ReadFields();
}

void MessageReader::Fail(int number, const std::string& text) {
  // The first error is kept, so a later failure cannot hide the cause.
  if (!error_) error_ = ReadError{number, text};
  bodyEnded_ = true;
}

void MessageReader::ReadFields() {
  // Set first, so that each early return and each error leaves Next with nothing to give. It is
  // cleared only when the start and length of the body are known.
  bodyEnded_ = true;
  try {
    if (ReadMessageHeader(fields_.Header, file_) != 1) return;
    isMessage_ = true;
    switch (fields_.Header.Kind) {
      case KIND_EMAIL:
      case KIND_FORUM_MESSAGE:
        ReadMailBlocks();
        break;
      case KIND_FORUM_THREAD:
        ReadThreadBlock();
        break;
      case KIND_ARTICLE:
        // An article has no block of its own before the body, which starts right at this offset.
        SeekToPosition(file_, fields_.Header.AddressOffset);
        bodyLength_ = std::max<int64_t>(fields_.Header.BodyLength, 0);
        // A body of 31,999 bytes is one piece; one of 32,000 comes as three pieces of 10,000 and
        // one of 2,000.
        pieceSize_ = bodyLength_ < kCountedLimit ? bodyLength_ : kMailPiece;
        break;
      case KIND_ENS_STORY:
        ReadStoryBlock();
        break;
      default:
        return;  // Infoplex messages and unknown kinds have no text
    }
    // Relies on each case above leaving the file at the first byte of the body. RewindBody returns
    // here.
    bodyStart_ = file_.Position();
    bodyLeft_ = bodyLength_;
    const bool counted = fields_.Header.Kind == KIND_ARTICLE || fields_.Header.Kind == KIND_ENS_STORY;
    // Only a stored length can promise more than the file holds: a body at 200 with length 1,000
    // in a file of 900 bytes is cut at 900. Mail takes its length from the file size, and a thread
    // finds a cut entry by entry.
    if (counted && bodyStart_ + bodyLength_ > file_.Length()) cutAt_ = file_.Length();
    bodyEnded_ = false;
  } catch (const platform::FileError& error) {
    Fail(error.Number(), error.what());
  } catch (const std::bad_alloc&) {
    Fail(platform::ERR_OUT_OF_MEMORY, platform::ErrorText(platform::ERR_OUT_OF_MEMORY));
  }
}

// Kinds 1 and 2: address block, third block, then the body up to the last three bytes.
void MessageReader::ReadMailBlocks() {
  MessageHeader& header = fields_.Header;
  AddressBlock block;
  ReadAddressBlock(block, header.AddressOffset, file_);
  fields_.From = block.From;
  fields_.To = block.To;
  // The block's length already includes its length word: offset 69 and length 42 put the third
  // block at 111.
  int16_t third = CheckedWord(int64_t{header.AddressOffset} + block.Length);
  SeekToPosition(file_, third);
  int16_t thirdLength = ReadWord(file_);
  if (header.Kind == KIND_FORUM_MESSAGE) {
    ReadForwardTo(file_, third + third_block::kSection);
    fields_.Section = ReadCountedString(file_);
    DropCountedString(file_);
    SkipUnused(file_, third_block::kUnusedBeforeForum);
    fields_.Forum = ReadCountedString(file_);
  }
  // Here the length word is not included, hence the 2: a third block at 111 with length 40 puts
  // the body at 153. In a file of 1,156 bytes that leaves 1,000 for the body after the three
  // trailing bytes.
  int16_t bodyStart = CheckedWord(int64_t{third} + 2 + thirdLength);
  int64_t length = file_.Length() - bodyStart - 3;
  if (length > INT32_MAX) platform::ThrowError(platform::ERR_OVERFLOW);
  // A seek is needed because the reads above stop short of the block's end; for an e-mail only its
  // length word was read.
  SeekToPosition(file_, bodyStart);
  // A file that ends within the three trailing bytes gives a length of zero or less: no body.
  bodyLength_ = std::max<int64_t>(length, 0);
  pieceSize_ = decoding_ == PieceDecoding::AsOneText ? kOneTextPiece : kMailPiece;
}

void MessageReader::ReadThreadBlock() {
  MessageHeader& header = fields_.Header;
  SeekToPosition(file_, header.AddressOffset);
  int16_t blockLength = ReadWord(file_);
  ReadForwardTo(file_, header.AddressOffset + thread_block::kUnusedString);
  DropCountedString(file_);
  SkipUnused(file_, thread_block::kUnusedBeforeSection);
  fields_.Section = ReadCountedString(file_);
  fields_.Forum = ReadCountedString(file_);
  SkipUnused(file_, thread_block::kUnusedBeforeSubject);
  // Replaces the subject that the header block gave with the thread's own.
  header.Subject = ReadCountedString(file_);
  // No body length is set, because NextEntry runs on the file position up to the end of the file.
  SeekToPosition(file_, CheckedWord(int64_t{header.AddressOffset} + 2 + blockLength));
}

void MessageReader::ReadStoryBlock() {
  MessageHeader& header = fields_.Header;
  SeekToPosition(file_, header.AddressOffset);
  ReadForwardTo(file_, header.AddressOffset + story_block::kNumber);
  // A story has no sender or recipient, so To carries the story number as text and From the
  // service. The date and subject of the header are replaced by the story's own.
  fields_.To = std::to_string(ReadLong(file_));
  header.Date = ReadStamp(file_);
  fields_.From = ReadCountedString(file_);
  header.Subject = ReadCountedString(file_);
  SkipUnused(file_, story_block::kUnusedBeforeLength);
  bodyLength_ = std::max(ReadLong(file_), 0);  // a negative stored length reads nothing
  // Makes DecodeInto hand out the stored bytes unchanged.
  decoded_ = false;
  pieceSize_ = bodyLength_ < kCountedLimit ? bodyLength_ : kStoryPiece;
}

// ---- The text ------------------------------------------------------------------------------

void MessageReader::DecodeInto(std::string_view stored, bool last) {
  text_.clear();
  if (!decoded_) {
    text_.assign(stored);
    return;
  }
  decoder_.Decode(stored, text_);
  // When the body is read as one text, the decoder is ended after the last piece only, so its
  // state runs on across piece boundaries. Otherwise each piece is closed by itself.
  if (last || decoding_ == PieceDecoding::Separately) decoder_.EndPiece(text_);
}

bool MessageReader::Next(BodyPiece& piece) {
  if (bodyEnded_) return false;
  // Clears what an earlier call left, such as the entry and heading length, which only thread
  // pieces set.
  piece = BodyPiece();
  try {
    if (NextOfBody(piece)) return true;
  } catch (const platform::FileError& error) {
    Fail(error.Number(), error.what());
  } catch (const std::bad_alloc&) {
    Fail(platform::ERR_OUT_OF_MEMORY, platform::ErrorText(platform::ERR_OUT_OF_MEMORY));
  }
  // Reached at the normal end and after an error; later calls then return at once without touching
  // the file.
  bodyEnded_ = true;
  return false;
}

bool MessageReader::NextOfBody(BodyPiece& piece) {
  switch (fields_.Header.Kind) {
    case KIND_EMAIL:
    case KIND_FORUM_MESSAGE:
      return NextMailPiece(piece);
    case KIND_FORUM_THREAD:
      return NextEntry(piece);
    // Only articles and stories get here, since ReadFields leaves the body ended for the kinds
    // without text.
    default:
      return NextCountedPiece(piece);
  }
}

bool MessageReader::NextMailPiece(BodyPiece& piece) {
  if (bodyLeft_ <= 0) return false;
  // The last piece takes what is left: 25,000 bytes come as 10,000, 10,000 and 5,000.
  return GivePiece(std::min(bodyLeft_, pieceSize_), piece);
}

bool MessageReader::GivePiece(int64_t n, BodyPiece& piece) {
  std::string_view stored = file_.ReadView(static_cast<size_t>(n));
  // Must come before decoding, because a remainder of zero is what marks the piece as the last
  // one. A read that throws leaves the count as it was.
  bodyLeft_ -= n;
  DecodeInto(stored, bodyLeft_ == 0);
  piece.text = text_;
  piece.storedBytes = n;
  return true;
}

// Kinds 5 and 6: a short body is one piece, a long one pieces of 10,000 (kind 5) or 32,000
// bytes (kind 6). A piece that the file cannot give whole is an error before any of it is used.
bool MessageReader::NextCountedPiece(BodyPiece& piece) {
  if (bodyLeft_ <= 0) return false;
  const int64_t n = std::min(bodyLeft_, decoding_ == PieceDecoding::AsOneText ? kOneTextPiece : pieceSize_);
  const int64_t available = file_.Length() - file_.Position();
  if (available < n) {
    cutAt_ = file_.Length();
    if (decoding_ == PieceDecoding::Separately) platform::ThrowError(platform::ERR_INPUT_PAST_END);
    // Shrinking the remainder to what the file has makes GivePiece treat this piece as the last.
    // With nothing available the piece is empty, but a decoded body still gets its EndPiece.
    bodyLeft_ = std::max<int64_t>(available, 0);  // the rest of the file is the last piece
    return GivePiece(bodyLeft_, piece);
  }
  return GivePiece(n, piece);
}

// Each non-empty entry is one piece: its heading and text decoded as one, then CR LF.
bool MessageReader::NextEntry(BodyPiece& piece) {
  while (file_.Position() < file_.Length()) {
    entry_ = ThreadEntryFields();
    std::optional<int16_t> count = ReadThreadEntryHead(file_, entry_);
    std::string heading;
    bool cut = false;
    std::string_view stored;
    if (count) {
      heading = ThreadEntryHeading(entry_, dateStyle_);
      stored = ReadThreadEntryText(file_, *count, cut);
    }
    // Empty entries count too, so an empty second entry makes the next one number 3. Entry 32,768
    // throws the overflow error before any of its text is given out.
    entry_.number = CheckedWord(entries_ + 1);  // the thread's message count is a 16-bit integer
    entries_ = entry_.number;
    if (cut) cutAt_ = file_.Length();
    if (!count) continue;
    text_.clear();
    decoder_.Decode(heading, text_);
    // Measured after decoding, so it marks where the heading ends in the piece's text, not in the
    // stored form.
    const size_t headingLength = text_.size();
    decoder_.Decode(stored, text_);
    decoder_.EndPiece(text_);
    text_.append(kCrLf);
    piece.text = text_;
    // Points at a member that the next call of Next overwrites, so a caller that needs the entry
    // longer must copy it.
    piece.entry = &entry_;
    piece.headingLength = headingLength;
    return true;
  }
  return false;
}

void MessageReader::RewindBody() {
  if (!isMessage_ || bodyStart_ == 0) return;
  error_.reset();
  // A thread finds its cut again while reading the entries. For a counted body ReadFields found
  // it, and that does not run again, so it stays.
  if (fields_.Header.Kind == KIND_FORUM_THREAD) cutAt_.reset();
  // The body may have been left midway, and state from there must not run into the first piece.
  decoder_ = BodyTextDecoder();
  entries_ = 0;
  bodyLeft_ = bodyLength_;
  // Cleared before the seek, so that a failing seek can end the body again through Fail.
  bodyEnded_ = false;
  try {
    file_.Seek(bodyStart_);
  } catch (const platform::FileError& error) {
    Fail(error.Number(), error.what());
  }
}

bool MessageReader::ForEachFileBytes(const std::function<void(std::string_view)>& take) {
  // The loop below moves the file away from the body, so Next gives nothing more until RewindBody
  // has sought back.
  bodyEnded_ = true;
  try {
    file_.Seek(0);
    for (std::string_view bytes = file_.ReadUpToView(kOneTextPiece); !bytes.empty();
         bytes = file_.ReadUpToView(kOneTextPiece))
      take(bytes);
    return true;
  } catch (const platform::FileError& error) {
    Fail(error.Number(), error.what());
    return false;
  }
}

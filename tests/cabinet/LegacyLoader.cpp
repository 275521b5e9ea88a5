// The reader as it was before MessageReader, kept as the oracle of the differential tests:
// the new reader must give every field, text, overflow file and error that this one gives.
#include "cabinet/LegacyLoader.h"

#include <algorithm>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cabinet/DateStamps.h"
#include "cabinet/MessageFields.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageKinds.h"
#include "cabinet/MessageText.h"
#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"
#include "platform/Operations.h"

namespace legacy {
namespace {

constexpr const char* kCrLf = "\r\n";

struct StoredThreadEntry {
  std::string Created, Received;
  std::string SenderName, SenderAddress, RecipientName, RecipientAddress;
  std::string Text;
};

// An "@" at at: "@@" gives "@", "@b" LF gives CR (the LF follows), "@b" CR gives CR; any other
// "@" stays. Returns the position after what it consumed.
const char* DecodeEscape(const char* at, const char* end, char*& to) {
  if (end - at > 1 && at[1] == '@') {
    *to++ = '@';  // the scan goes on after the kept "@"
    return at + 2;
  }
  if (end - at > 2 && at[1] == 'b' && (at[2] == '\n' || at[2] == '\r')) {
    *to++ = '\r';
    return at[2] == '\n' ? at + 2 : at + 3;
  }
  *to++ = '@';
  return at + 1;
}

// The text bytes of a thread entry: C bytes, but a read that reaches the end of the file
// ends the text without its byte.
std::string ReadEntryText(platform::BinaryFile& file, int16_t count) {
  if (count <= 0) return {};
  int64_t available = file.Length() - file.Position();
  if (available <= 0) return {};
  if (count < available) return file.Read(static_cast<size_t>(count));
  std::string text = file.Read(static_cast<size_t>(available - 1));
  file.Skip(1);
  return text;
}

// The decoded text appended to a string, and where its next byte goes. Room() keeps 64 bytes
// free beyond to, which covers what one block of 16 (or the last 32 bytes of the input) can give.
struct DecodedText {
  DecodedText(std::string& into, size_t expected) : text(into), start(into.size()) {
    text.resize(start + expected + expected / 16 + 64);
    to = text.data() + start;
  }

  void Room() {
    if (text.data() + text.size() - to >= 64) return;
    const size_t used = static_cast<size_t>(to - text.data());
    text.resize(2 * text.size());
    to = text.data() + used;
  }
  // Line ends are made by what this text decoded so far, not by what the string held before.
  bool EndsInCarriageReturn() const { return to != text.data() + start && to[-1] == '\r'; }
  void Finish() { text.resize(static_cast<size_t>(to - text.data())); }

  std::string& text;
  const size_t start;
  char* to;
};

// A "@" or LF at at, decoded; returns the position after what it consumed.
const char* DecodeSpecial(const char* at, const char* end, DecodedText& out) {
  if (*at == '@') return DecodeEscape(at, end, out.to);
  if (!out.EndsInCarriageReturn()) *out.to++ = '\r';
  *out.to++ = '\n';
  return at + 1;
}

#if defined(__SSE2__)
// While 32 bytes or more are left: sixteen bytes are tested at once and copied with one store,
// and the "@" and LF found among them are decoded one after the other from the same test.
void DecodeBlocks(const char*& at, const char* end, DecodedText& out) {
  const __m128i escape = _mm_set1_epi8('@');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  while (end - at >= 32) {
    out.Room();
    const char* const base = at;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
    unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, escape), _mm_cmpeq_epi8(bytes, lineFeed))));
    if (hits == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.to), bytes);
      at += 16;
      out.to += 16;
      continue;
    }
    do {
      const char* special = base + __builtin_ctz(hits);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
      out.to += special - at;
      at = DecodeSpecial(special, end, out);
      const auto consumed = static_cast<unsigned>(at - base);
      hits = consumed >= 16 ? 0 : hits & (~0u << consumed);
    } while (hits != 0);
  }
}
#endif

// One pass: the runs between "@" and LF are copied whole; an LF gets a CR unless the text
// decoded so far ends in one (so the escapes are undone before line ends are made CR LF).
void AppendDecoded(const std::string& text, std::string& into) {
  const char* at = text.data();
  const char* const end = at + text.size();
  DecodedText out(into, text.size());
#if defined(__SSE2__)
  DecodeBlocks(at, end, out);
#endif
  while (at < end) {
    out.Room();
    if (*at == '@' || *at == '\n') {
      at = DecodeSpecial(at, end, out);
    } else {
      *out.to++ = *at++;
    }
  }
  out.Finish();
}


std::string DecodeBodyText(const std::string& text) {
  std::string out;
  AppendDecoded(text, out);
  return out;
}

bool ReadStoredThreadEntry(platform::BinaryFile& file, StoredThreadEntry& entry) {
  const int64_t start = file.Position();
  if (ReadWord(file) == 0) return false;
  ReadForwardTo(file, start + thread_entry::kCreated);
  entry.Created = ReadStamp(file);
  entry.Received = ReadStamp(file);
  entry.SenderName = ReadCountedString(file);
  entry.SenderAddress = ReadCountedString(file);
  entry.RecipientName = ReadCountedString(file);
  entry.RecipientAddress = ReadCountedString(file);
  SkipUnused(file, thread_entry::kUnusedBeforeCount);
  int16_t count = ReadWord(file);
  entry.Text = ReadEntryText(file, count);
  return true;
}

std::string ReadThreadEntry(platform::BinaryFile& file, int16_t dateStyle) {
  StoredThreadEntry stored;
  if (!ReadStoredThreadEntry(file, stored)) return "";
  std::string text;
  text.reserve(200);
  text.append(kRule).append(kCrLf);
  text.append("From: ").append(stored.SenderName).append(" @ ").append(stored.SenderAddress).append(kCrLf);
  text.append("To:").append(stored.RecipientName).append(" @ ").append(stored.RecipientAddress).append(kCrLf);
  // The received date keeps the stored month-first form whatever the date style.
  text.append("Created: ").append(DateForDisplay(stored.Created, dateStyle)).append("  Received: ").append(stored.Received);
  text.append(kCrLf).append(kRule).append(kCrLf).append(kCrLf);
  // The heading ends in CR LF, so no escape or line end reaches across into the text: the
  // two decoded one after the other give the whole decoded.
  std::string entry = DecodeBodyText(text);
  AppendDecoded(stored.Text, entry);
  entry.append(kCrLf);
  return entry;
}


class BodyTarget {
 public:
  BodyTarget(platform::DriveTable& drives, LoadedMessage& message, std::string& overflowName)
      : drives_(drives), message_(message), overflowName_(overflowName) {}
  void ChooseOverflowName();
  void BeginOverflow();
  void Append(const std::string& text);
  void Finish();
  void Abandon();
  LoadedMessage& Message() { return message_; }

 private:
  void WritePending();
  platform::DriveTable& drives_;
  LoadedMessage& message_;
  std::string& overflowName_;
  platform::BinaryFile overflow_;
  std::string pending_;
};

constexpr int64_t kChunk = 10000;
constexpr int64_t kMailLimit = 30000;   // bytes read before a chunked body overflows
constexpr size_t kThreadLimit = 32000;  // characters of a thread kept in memory
constexpr int32_t kCountedLimit = 32000;
constexpr int kCreateAttempts = 100;
// The overflow file is written in pieces of this size rather than one write per chunk.
constexpr size_t kWritePiece = 1 << 18;

void BodyTarget::ChooseOverflowName() { overflowName_ = ChooseOverflowFileName(drives_); }

void BodyTarget::BeginOverflow() {
  // The name was chosen free when the load began; should a file of that name have appeared
  // since, another number is drawn rather than touching it.
  for (int attempt = 1;; ++attempt) {
    try {
      overflow_ = platform::BinaryFile::CreateNew(drives_, overflowName_);
      break;
    } catch (const platform::FileError& error) {
      if (error.Number() != platform::ERR_FILE_ALREADY_EXISTS || attempt == kCreateAttempts) throw;
      overflowName_ = ChooseOverflowFileName(drives_);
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

void ReadThreadEntries(platform::BinaryFile& file, BodyTarget& target, int16_t dateStyle) {
  LoadedMessage& message = target.Message();
  message.MessageCount = 0;
  int32_t count = 0;
  while (file.Position() < file.Length()) {
    std::string entry = ReadThreadEntry(file, dateStyle);
    // The count is a 16-bit integer, as in the record.
    message.MessageCount = CheckedWord(++count);
    if (message.Overflowed == 0 && message.Body.size() + entry.size() > kThreadLimit) target.BeginOverflow();
    target.Append(entry);
  }
  target.Finish();
  message.MessageCount = static_cast<int16_t>(count - 1);
}

// Reads past a counted string as ReadCountedString would read it.
void DropCountedString(platform::BinaryFile& file) {
  uint8_t length = file.ReadByte();
  if (length != 0) file.ReadPast(length);
}

// Kinds 1 and 2: address block, third block, then the body up to the last three bytes.
void LoadMail(LoadedMessage& message, platform::BinaryFile& file, BodyTarget& target) {
  MessageHeader& header = message.Header;
  AddressBlock block;
  ReadAddressBlock(block, header.AddressOffset, file);
  message.From = block.From;
  message.To = block.To;
  int16_t third = CheckedWord(int64_t{header.AddressOffset} + block.Length);
  SeekToPosition(file, third);
  int16_t thirdLength = ReadWord(file);
  if (header.Kind == KIND_FORUM_MESSAGE) {
    ReadForwardTo(file, third + third_block::kSection);
    message.Section = ReadCountedString(file);
    DropCountedString(file);
    SkipUnused(file, third_block::kUnusedBeforeForum);
    message.Forum = ReadCountedString(file);
  }
  int16_t bodyStart = CheckedWord(int64_t{third} + 2 + thirdLength);
  int64_t bodyLength = file.Length() - bodyStart - 3;
  if (bodyLength > INT32_MAX) platform::ThrowError(platform::ERR_OVERFLOW);
  SeekToPosition(file, bodyStart);
  ReadChunkedBody(file, bodyLength, target);
}

void LoadThread(LoadedMessage& message, platform::BinaryFile& file, BodyTarget& target, int16_t dateStyle) {
  MessageHeader& header = message.Header;
  SeekToPosition(file, header.AddressOffset);
  int16_t blockLength = ReadWord(file);
  ReadForwardTo(file, header.AddressOffset + thread_block::kUnusedString);
  DropCountedString(file);
  SkipUnused(file, thread_block::kUnusedBeforeSection);
  message.Section = ReadCountedString(file);
  message.Forum = ReadCountedString(file);
  SkipUnused(file, thread_block::kUnusedBeforeSubject);
  header.Subject = ReadCountedString(file);
  SeekToPosition(file, CheckedWord(int64_t{header.AddressOffset} + 2 + blockLength));
  ReadThreadEntries(file, target, dateStyle);
}

void LoadStory(LoadedMessage& message, platform::BinaryFile& file, BodyTarget& target) {
  MessageHeader& header = message.Header;
  SeekToPosition(file, header.AddressOffset);
  ReadForwardTo(file, header.AddressOffset + story_block::kNumber);
  message.To = std::to_string(ReadLong(file));
  header.Date = ReadStamp(file);
  message.From = ReadCountedString(file);
  header.Subject = ReadCountedString(file);
  SkipUnused(file, story_block::kUnusedBeforeLength);
  int32_t bodyLength = ReadLong(file);
  ReadCountedBody(file, bodyLength, false, target);
}

void LoadKindBlocks(LoadedMessage& message, platform::BinaryFile& file, BodyTarget& target, int16_t dateStyle) {
  switch (message.Header.Kind) {
    case KIND_EMAIL:
    case KIND_FORUM_MESSAGE:
      LoadMail(message, file, target);
      break;
    case KIND_FORUM_THREAD:
      LoadThread(message, file, target, dateStyle);
      break;
    case KIND_ARTICLE:
      SeekToPosition(file, message.Header.AddressOffset);
      ReadCountedBody(file, message.Header.BodyLength, true, target);
      break;
    case KIND_ENS_STORY:
      LoadStory(message, file, target);
      break;
    default:
      break;  // Infoplex messages and unknown kinds have nothing more to read
  }
}

void ResetMessage(LoadedMessage& message, const std::string& path) {
  message.From.clear();
  message.To.clear();
  message.Forum.clear();
  message.Section.clear();
  message.Body.clear();
  message.OverflowFile.clear();
  message.Overflowed = 0;
  message.MessageCount = 0;
  message.Header.Path = path;
}


}  // namespace

int16_t LoadMessage(platform::DriveTable& drives, LoadedMessage& message, const std::string& path, std::string& errorText,
                    int16_t dateStyle) {
  platform::OperationScope operation;  // the body readers yield to the window system
  ResetMessage(message, path);
  std::string overflowName;
  BodyTarget target(drives, message, overflowName);
  errorText.clear();
  try {
    platform::BinaryFile file = platform::BinaryFile::OpenRead(drives, path);
    target.ChooseOverflowName();
    if (ReadMessageHeader(message.Header, file) == 1) LoadKindBlocks(message, file, target, dateStyle);
    target.Finish();
    file.Close();
  } catch (const platform::FileError& error) {
    errorText = error.what();
    target.Abandon();
  } catch (const std::bad_alloc&) {
    errorText = platform::ErrorText(platform::ERR_OUT_OF_MEMORY);
    target.Abandon();
  }
  // Both files are closed by now (the message file left its scope). A partly written
  // overflow file keeps what it got, and its name goes with the flag that says it exists.
  if (message.Overflowed == 1) message.OverflowFile = overflowName;
  if (errorText.empty()) return 1;
  return 0;
}

}  // namespace legacy

#include "cabinet/BodyTextStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"
#include "cabinet/MessageText.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"
#include "platform/BinaryFile.h"
#include "platform/Drives.h"

// ---- The decoder -------------------------------------------------------------------------

void BodyTextDecoder::Put(char c, std::string& out) {
  if (c == '\n' && !lastWasCr_) out += '\r';
  out += c;
  lastWasCr_ = c == '\r';
}

// A stretch without "@" and LF comes out as it is.
void BodyTextDecoder::PutRun(std::string_view run, std::string& out) {
  out.append(run);
  lastWasCr_ = run.back() == '\r';
}

// An escape begun at the end of the part before, settled by the first bytes of this part.
// Returns how many bytes of the part it used up.
size_t BodyTextDecoder::ResolvePending(std::string_view part, std::string& out) {
  size_t used = 0;
  if (pending_ == Pending::At && used < part.size()) {
    char c = part[used];
    if (c == '@') {
      Put('@', out);
      pending_ = Pending::None;
      return 1;
    }
    if (c != 'b') {
      Put('@', out);
      pending_ = Pending::None;
      return 0;
    }
    pending_ = Pending::AtB;
    ++used;
  }
  if (pending_ == Pending::AtB && used < part.size()) {
    char c = part[used];
    pending_ = Pending::None;
    if (c == '\r') {
      Put('\r', out);
      return used + 1;
    }
    if (c == '\n') {
      Put('\r', out);  // the LF follows as an ordinary byte
      return used;
    }
    Put('@', out);
    Put('b', out);
  }
  return used;
}

// The "@" at position at of the part; returns the position to go on from. At the end of the
// part the escape waits for the next one.
size_t BodyTextDecoder::DecodeAt(std::string_view part, size_t at, std::string& out) {
  const size_t size = part.size();
  if (at + 1 == size) {
    pending_ = Pending::At;
    return size;
  }
  char next = part[at + 1];
  if (next == '@') {
    Put('@', out);  // the pair is one "@"; the scan goes on after it
    return at + 2;
  }
  if (next != 'b') {
    Put('@', out);
    return at + 1;
  }
  if (at + 2 == size) {
    pending_ = Pending::AtB;
    return size;
  }
  char after = part[at + 2];
  if (after == '\n' || after == '\r') {
    Put('\r', out);  // "@b" LF: CR, then the LF; "@b" CR: the CR alone
    return after == '\n' ? at + 2 : at + 3;
  }
  Put('@', out);  // "@b" and anything else stays; the "b" is an ordinary byte
  return at + 1;
}

void BodyTextDecoder::Decode(std::string_view part, std::string& out) {
  const size_t size = part.size();
  size_t i = pending_ == Pending::None ? 0 : ResolvePending(part, out);
  size_t nextAt = i, nextLf = i;
  auto find = [&](char c, size_t from) {
    const void* hit = from < size ? std::memchr(part.data() + from, c, size - from) : nullptr;
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - part.data()) : size;
  };
  nextAt = find('@', i);
  nextLf = find('\n', i);
  while (i < size) {
    size_t stop = std::min(nextAt, nextLf);
    if (stop > i) PutRun(part.substr(i, stop - i), out);
    i = stop;
    if (i == size) break;
    if (i == nextLf) {
      Put('\n', out);
      ++i;
    } else {
      i = DecodeAt(part, i, out);
    }
    if (nextAt < i) nextAt = find('@', i);
    if (nextLf < i) nextLf = find('\n', i);
  }
}

void BodyTextDecoder::EndPiece(std::string& out) {
  if (pending_ != Pending::None) Put('@', out);
  if (pending_ == Pending::AtB) Put('b', out);
  pending_ = Pending::None;
  lastWasCr_ = false;  // an LF that begins the next piece gets its CR
}

// ---- The message file --------------------------------------------------------------------
// The blocks are walked as LoadMessage walks them, with the same reads, so that a file that
// makes LoadMessage fail fails here at the same point.

namespace {

using platform::BinaryFile;

constexpr int64_t kChunk = 10000;       // a piece of a chunked body and of a decoded counted one
constexpr int32_t kStoryPiece = 32000;  // a piece of a story's body, which is not decoded
constexpr int32_t kCountedLimit = 32000;
constexpr int64_t kPart = 10000;        // read at a time within a longer piece
constexpr const char* kCrLf = "\r\n";

// Positions of the blocks are 16-bit, as in LoadMessage: beyond that they overflow.
int16_t Word16(int64_t value) {
  if (value < INT16_MIN || value > INT16_MAX) platform::ThrowError(platform::ERR_OVERFLOW);
  return static_cast<int16_t>(value);
}

void SeekTo(BinaryFile& file, int16_t position) {
  if (position < 0) platform::ThrowError(platform::ERR_OVERFLOW);
  file.Seek(position);
}

int32_t LittleEndian(std::string_view bytes) {
  uint32_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  return static_cast<int32_t>(value);
}

int16_t Word(BinaryFile& file) { return static_cast<int16_t>(LittleEndian(file.ReadView(2))); }
int32_t Long(BinaryFile& file) { return LittleEndian(file.ReadView(4)); }

std::string Counted(BinaryFile& file) {
  uint8_t length = file.ReadByte();
  return length == 0 ? std::string() : std::string(file.ReadView(length));
}

void DropCounted(BinaryFile& file) {
  uint8_t length = file.ReadByte();
  if (length != 0) file.ReadView(length);
}

std::string Stamp(BinaryFile& file) { return StampText(std::string(file.ReadUpToView(6))); }

// What the text needs of the header block: kind, where the next block starts, the length of
// an article's body. False when the file is not a message file.
struct HeaderFacts {
  int16_t kind = 0;
  int16_t addressOffset = 0;
  int32_t bodyLength = 0;
};

bool ReadHeaderFacts(BinaryFile& file, HeaderFacts& facts) {
  if (file.ReadView(3) != "VIS") return false;
  file.Skip(4);
  facts.addressOffset = Word16(9 + int64_t{Word(file)});
  facts.kind = file.ReadByte();
  Stamp(file);
  Stamp(file);
  facts.bodyLength = Long(file);
  DropCounted(file);
  return true;
}

// What comes before the text of a thread entry, read before any of it goes to the sink: a
// read that fails there drops the whole entry, as in LoadMessage.
struct EntryStart {
  bool empty = true;
  std::string heading;
  int16_t textLength = 0;
};

EntryStart ReadEntryStart(BinaryFile& file) {
  EntryStart entry;
  if (Word(file) == 0) return entry;
  file.Skip(17);
  std::string created = Stamp(file);
  std::string received = Stamp(file);
  std::string senderName = Counted(file);
  std::string senderAddress = Counted(file);
  std::string recipientName = Counted(file);
  std::string recipientAddress = Counted(file);
  entry.heading = std::string(kRule) + kCrLf + "From: " + senderName + " @ " + senderAddress + kCrLf + "To:" +
                  recipientName + " @ " + recipientAddress + kCrLf + "Created: " + DateForDisplay(created) +
                  "  Received: " + received + kCrLf + kRule + kCrLf + kCrLf;
  file.Skip(1);
  entry.textLength = Word(file);
  entry.empty = false;
  return entry;
}

class TextStreamer {
 public:
  TextStreamer(BinaryFile& file, MessageTextSink& sink) : file_(file), sink_(sink) {}

  void Run(const HeaderFacts& header);
  bool Stopped() const { return stopped_; }

 private:
  void Give(std::string_view text) {
    if (!text.empty() && sink_.Take(text)) stopped_ = true;
  }
  void GiveDecoded(std::string_view raw) {
    decoded_.clear();
    decoder_.Decode(raw, decoded_);
    Give(decoded_);
  }
  void EndPiece() {
    decoded_.clear();
    decoder_.EndPiece(decoded_);
    Give(decoded_);
  }
  void StreamBytes(int64_t count, bool decode);
  void StreamPiece(int64_t length, bool decode);
  void StreamMail(const HeaderFacts& header);
  void StreamCountedBody(int32_t length, bool decode);
  void StreamThread(const HeaderFacts& header);
  void StreamThreadEntries();
  void StreamEntryText(int16_t count);
  void StreamStory(const HeaderFacts& header);

  BinaryFile& file_;
  MessageTextSink& sink_;
  BodyTextDecoder decoder_;
  std::string decoded_;
  bool stopped_ = false;
  // A piece (10,000 bytes at most) or a thread entry decodes in microseconds.
  platform::EventTurns turns_{64};
};

// count bytes from the current position, read a part at a time.
void TextStreamer::StreamBytes(int64_t count, bool decode) {
  while (count > 0 && !stopped_) {
    int64_t n = std::min(count, kPart);
    std::string_view raw = file_.ReadView(static_cast<size_t>(n));
    count -= n;
    if (decode) {
      GiveDecoded(raw);
    } else {
      Give(raw);
    }
  }
}

// One piece as LoadMessage reads it: a piece the file cannot give whole is an error before
// any of it is used.
void TextStreamer::StreamPiece(int64_t length, bool decode) {
  if (file_.Length() - file_.Position() < length) platform::ThrowError(platform::ERR_INPUT_PAST_END);
  turns_.Step();
  StreamBytes(length, decode);
  if (decode && !stopped_) EndPiece();
}

// Kinds 1 and 2: address block, third block, then the body up to the last three bytes.
void TextStreamer::StreamMail(const HeaderFacts& header) {
  SeekTo(file_, header.addressOffset);
  int16_t blockLength = Word16(int64_t{Word(file_)} + 2);
  file_.Skip(12);
  DropCounted(file_);
  DropCounted(file_);  // the sender
  DropCounted(file_);
  if (file_.ReadByte() != 0) DropCounted(file_);  // the recipient
  int16_t third = Word16(int64_t{header.addressOffset} + blockLength);
  SeekTo(file_, third);
  int16_t thirdLength = Word(file_);
  if (header.kind == KIND_FORUM_MESSAGE) {
    file_.Skip(18);
    DropCounted(file_);
    DropCounted(file_);
    file_.Skip(9);
    DropCounted(file_);
  }
  int16_t bodyStart = Word16(int64_t{third} + 2 + thirdLength);
  int64_t length = file_.Length() - bodyStart - 3;
  if (length > INT32_MAX) platform::ThrowError(platform::ERR_OVERFLOW);
  SeekTo(file_, bodyStart);
  while (length > 0 && !stopped_) {
    int64_t n = std::min(length, kChunk);
    StreamPiece(n, true);
    length -= n;
  }
}

// Kinds 5 (decoded) and 6 (not decoded): a short body is one piece, a long one is read in
// pieces of 10,000 (kind 5) or 32,000 bytes (kind 6).
void TextStreamer::StreamCountedBody(int32_t length, bool decode) {
  const int32_t piece = decode ? static_cast<int32_t>(kChunk) : kStoryPiece;
  if (length < kCountedLimit) {
    if (length > 0) StreamPiece(length, decode);
    return;
  }
  while (length != 0 && !stopped_) {
    int32_t count = std::min(length, piece);
    length -= count;
    StreamPiece(count, decode);
  }
}

void TextStreamer::StreamThread(const HeaderFacts& header) {
  SeekTo(file_, header.addressOffset);
  int16_t blockLength = Word(file_);
  file_.Skip(1);
  DropCounted(file_);
  file_.Skip(4);
  DropCounted(file_);
  DropCounted(file_);
  file_.Skip(2);
  DropCounted(file_);
  SeekTo(file_, Word16(int64_t{header.addressOffset} + 2 + blockLength));
  StreamThreadEntries();
}

// Each entry is decoded as one piece, its heading included, and followed by CR LF.
void TextStreamer::StreamThreadEntries() {
  int32_t count = 0;
  while (!stopped_ && file_.Position() < file_.Length()) {
    turns_.Step();
    EntryStart entry = ReadEntryStart(file_);
    Word16(++count);  // the thread's message count is a 16-bit integer
    if (entry.empty) continue;
    GiveDecoded(entry.heading);
    StreamEntryText(entry.textLength);
    if (!stopped_) EndPiece();
    if (!stopped_) Give(kCrLf);
  }
}

// The entry's text: count bytes, but a read that reaches the end of the file ends the text
// without the byte it read last.
void TextStreamer::StreamEntryText(int16_t count) {
  if (count <= 0) return;
  int64_t available = file_.Length() - file_.Position();
  if (available <= 0) return;
  if (count < available) {
    StreamBytes(count, true);
    return;
  }
  StreamBytes(available - 1, true);
  if (!stopped_) file_.Skip(1);
}

void TextStreamer::StreamStory(const HeaderFacts& header) {
  SeekTo(file_, header.addressOffset);
  Word(file_);
  Long(file_);
  Stamp(file_);
  DropCounted(file_);
  DropCounted(file_);
  file_.Skip(4);
  StreamCountedBody(Long(file_), false);
}

void TextStreamer::Run(const HeaderFacts& header) {
  switch (header.kind) {
    case KIND_EMAIL:
    case KIND_FORUM_MESSAGE:
      StreamMail(header);
      break;
    case KIND_FORUM_THREAD:
      StreamThread(header);
      break;
    case KIND_ARTICLE:
      SeekTo(file_, header.addressOffset);
      StreamCountedBody(header.bodyLength, true);
      break;
    case KIND_ENS_STORY:
      StreamStory(header);
      break;
    default:
      break;  // Infoplex messages and unknown kinds have no text
  }
}

}  // namespace

TextStreamResult StreamMessageText(platform::BinaryFile& file, MessageTextSink& sink) {
  try {
    HeaderFacts header;
    if (!ReadHeaderFacts(file, header)) return TextStreamResult::NotMessage;
    TextStreamer streamer(file, sink);
    streamer.Run(header);
    return streamer.Stopped() ? TextStreamResult::Stopped : TextStreamResult::Ended;
  } catch (const platform::FileError&) {
    return TextStreamResult::Failed;
  } catch (const std::bad_alloc&) {
    return TextStreamResult::Failed;
  }
}

TextStreamResult StreamMessageText(const std::string& dosPath, MessageTextSink& sink) {
  size_t slash = dosPath.find_last_of('\\');
  if (slash == std::string::npos) return TextStreamResult::Failed;
  try {
    platform::ResolvedDirectory directory(dosPath.substr(0, slash + 1));
    platform::BinaryFile file = platform::BinaryFile::OpenNamedFile(directory, dosPath.substr(slash + 1), kTextReadAhead);
    return StreamMessageText(file, sink);
  } catch (const platform::FileError&) {
    return TextStreamResult::Failed;
  }
}

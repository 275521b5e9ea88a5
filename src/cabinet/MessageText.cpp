#include "cabinet/MessageText.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cabinet/DateStamps.h"
#include "cabinet/MessageFields.h"
#include "cabinet/MessageKinds.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/SystemServices.h"
#include "platform/Temporaries.h"
#include "util/PathHelpers.h"

namespace {

constexpr const char* kCrLf = "\r\n";
// Draws before giving up on finding a free overflow name (there are 8,999 numbers).
constexpr int kNameDraws = 100000;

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

std::string ForumLine(const LoadedMessage& message) {
  std::string line;
  if (!message.Forum.empty()) line += "Forum: " + message.Forum;
  if (!message.Section.empty()) line += " Section: " + message.Section;
  return line;
}

std::string KindLines(const LoadedMessage& message) {
  const std::string date = DateForDisplay(message.Header.Date);
  switch (message.Header.Kind) {
    case KIND_EMAIL:
    case KIND_FORUM_MESSAGE: {
      std::string line;
      if (!message.From.empty()) line += "From " + message.From;
      if (!message.To.empty()) line += " to " + message.To;
      std::string lines = line + "  Time/Date: " + date + kCrLf;
      std::string forum = ForumLine(message);
      if (message.Header.Kind == KIND_FORUM_MESSAGE && !forum.empty()) lines += forum + kCrLf;
      return lines;
    }
    case KIND_FORUM_THREAD:
      return ForumLine(message) + kCrLf + "Number of messages: " + std::to_string(message.MessageCount) +
             "  Time/Date: " + date + kCrLf;
    case KIND_ENS_STORY:
      return "Service: " + message.From + "  Story Number: " + message.To + kCrLf + "Time/Date: " + date + kCrLf;
    case KIND_ARTICLE:
      return "Time/Date: " + date + kCrLf;
    default:
      return "";
  }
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

}  // namespace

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

std::string ReadThreadEntry(platform::BinaryFile& file) {
  StoredThreadEntry stored;
  if (!ReadStoredThreadEntry(file, stored)) return "";
  std::string text;
  text.reserve(200);
  text.append(kRule).append(kCrLf);
  text.append("From: ").append(stored.SenderName).append(" @ ").append(stored.SenderAddress).append(kCrLf);
  text.append("To:").append(stored.RecipientName).append(" @ ").append(stored.RecipientAddress).append(kCrLf);
  // The received date keeps the stored month-first form whatever the date style.
  text.append("Created: ").append(DateForDisplay(stored.Created)).append("  Received: ").append(stored.Received);
  text.append(kCrLf).append(kRule).append(kCrLf).append(kCrLf);
  // The heading ends in CR LF, so no escape or line end reaches across into the text: the
  // two decoded one after the other give the whole decoded.
  std::string entry = DecodeBodyText(text);
  AppendDecoded(stored.Text, entry);
  entry.append(kCrLf);
  return entry;
}

std::string BuildHeaderText(const LoadedMessage& message) {
  const MessageHeader& header = message.Header;
  std::string text = std::string(kRule) + kCrLf;
  text += "From file " + header.Path + kCrLf;
  text += header.KindText + " about " + header.Subject + kCrLf;
  text += KindLines(message);
  return text + kRule + kCrLf;
}

std::string ChooseOverflowFileName() {
  const std::string directory = GetProgramDirectoryPath();
  for (int draw = 0; draw < kNameDraws; ++draw) {
    int number = 1000 + static_cast<int>(8999 * platform::Rnd());
    std::string name = directory + platform::OwnedTemporaryName("ovf", number);
    if (!platform::PathExists(name)) return name;
  }
  platform::ThrowError(platform::ERR_FILE_ALREADY_EXISTS);
}

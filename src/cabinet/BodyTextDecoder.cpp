#include "cabinet/BodyTextDecoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The decoded text appended to a string, and where its next byte goes. Room() keeps 64 bytes
// free beyond to, which covers what one block of 16 (or the last 32 bytes of the part) can give.
struct DecodedText {
  DecodedText(std::string& into, size_t expected, bool lastWasCr) : text(into), start(into.size()), crBefore(lastWasCr) {
    text.resize(start + expected + expected / 16 + 64);
    to = text.data() + start;
  }

  void Room() {
    if (text.data() + text.size() - to >= 64) return;
    const size_t used = static_cast<size_t>(to - text.data());
    text.resize(2 * text.size());
    to = text.data() + used;
  }
  // Line ends are made by what this piece decoded so far, not by what the string held before.
  bool EndsInCarriageReturn() const { return to != text.data() + start ? to[-1] == '\r' : crBefore; }
  bool Grew() const { return to != text.data() + start; }
  void Finish() { text.resize(static_cast<size_t>(to - text.data())); }

  std::string& text;
  const size_t start;
  const bool crBefore;
  char* to;
};

// An "@" at at with at least two bytes after it, or one that is settled by fewer: "@@" gives
// "@", "@b" LF gives CR (the LF follows), "@b" CR gives CR; any other "@" stays. Returns the
// position after what it consumed.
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

// A "@" or LF at at, decoded; returns the position after what it consumed.
const char* DecodeSpecial(const char* at, const char* end, DecodedText& out) {
  if (*at == '@') return DecodeEscape(at, end, out.to);
  if (!out.EndsInCarriageReturn()) *out.to++ = '\r';
  *out.to++ = '\n';
  return at + 1;
}

// An "@" that the end of the part may still settle: "@" or "@b" as the part's last bytes.
bool WaitsForNextPart(const char* at, const char* end) {
  return end - at == 1 || (end - at == 2 && at[1] == 'b');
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

}  // namespace

void BodyTextDecoder::Put(char c, std::string& out) {
  if (c == '\n' && !lastWasCr_) out += '\r';
  out += c;
  lastWasCr_ = c == '\r';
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

void BodyTextDecoder::Decode(std::string_view part, std::string& in) {
  size_t i = pending_ == Pending::None ? 0 : ResolvePending(part, in);
  if (i >= part.size()) return;
  const char* at = part.data() + i;
  const char* const end = part.data() + part.size();
  DecodedText out(in, part.size() - i, lastWasCr_);
#if defined(__SSE2__)
  DecodeBlocks(at, end, out);
#endif
  while (at < end) {
    out.Room();
    if (*at == '@' && WaitsForNextPart(at, end)) {
      pending_ = end - at == 1 ? Pending::At : Pending::AtB;
      break;
    }
    if (*at == '@' || *at == '\n') {
      at = DecodeSpecial(at, end, out);
    } else {
      *out.to++ = *at++;
    }
  }
  if (out.Grew()) lastWasCr_ = out.to[-1] == '\r';
  out.Finish();
}

void BodyTextDecoder::EndPiece(std::string& out) {
  if (pending_ != Pending::None) Put('@', out);
  if (pending_ == Pending::AtB) Put('b', out);
  pending_ = Pending::None;
  lastWasCr_ = false;
}

/*
 * Converts names between UTF-8 and modified UTF-7 by way of UTF-16 units. Encoding splits the name
 * into code points, copies printable ASCII and gathers everything else in a pending list that is
 * flushed as one base64 run when ASCII or the end follows. Decoding walks the name once, hands
 * each run to DecodeRun and gives up on the first fault instead of returning a partial name.
 */
#include "mail/ModifiedUtf7.h"

#include <cstdint>
#include <vector>

#include "mail/MailText.h"

namespace mail {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

bool IsDirect(char32_t c) { return c >= 0x20 && c <= 0x7E; }

// The code points of valid UTF-8.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The mask keeps the lead byte's payload bits. C3 A9 has one extra byte: C3 & 1F is 3, then (3
    // << 6) | 29 gives E9. The continuation bytes are read without a bounds check, so the input
    // must be valid UTF-8.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += static_cast<size_t>(extra) + 1;
  }
  return points;
}

void AppendUtf16(char32_t point, std::vector<uint16_t>& units) {
  if (point < 0x10000) {
    units.push_back(static_cast<uint16_t>(point));
  } else {
    // 1F600 becomes F600 here, which splits into D83D and DE00.
    point -= 0x10000;
    units.push_back(static_cast<uint16_t>(0xD800 + (point >> 10)));
    units.push_back(static_cast<uint16_t>(0xDC00 + (point & 0x3FF)));
  }
}

void AppendBase64(const std::vector<uint16_t>& units, std::string& out) {
  uint32_t bits = 0;
  int count = 0;
  out += '&';
  for (uint16_t unit : units) {
    bits = (bits << 16) | unit;
    count += 16;
    while (count >= 6) {
      count -= 6;
      out += kAlphabet[(bits >> count) & 0x3F];
    }
  }
  // Two or four bits can be left over; they are padded with zeros on the right. The single unit
  // 00E9 gives "A", "O" and then 1001 padded to 100100, "k", so the run is "&AOk-".
  if (count > 0) out += kAlphabet[(bits << (6 - count)) & 0x3F];
  out += '-';
}

int Sextet(char c) {
  for (int i = 0; i < 64; ++i)
    if (kAlphabet[i] == c) return i;
  return -1;
}

// The UTF-16 units of one "&...-" run, appended to out as UTF-8; false when it is broken.
bool DecodeRun(const std::string& run, std::string& out) {
  std::vector<uint16_t> units;
  uint32_t bits = 0;
  int count = 0;
  for (char c : run) {
    const int value = Sextet(c);
    if (value < 0) return false;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 16) {
      count -= 16;
      units.push_back(static_cast<uint16_t>(bits >> count));
    }
  }
  // Mirrors the padding of AppendBase64: fewer than six bits may remain and they must be zero.
  // "AOk" is 18 bits, one unit and two zero bits; a fourth character would leave eight bits and
  // fail.
  if (units.empty() || count >= 6 || (bits & ((1u << count) - 1)) != 0) return false;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t point = units[i];
    if (point >= 0xD800 && point < 0xDC00) {
      if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] >= 0xE000) return false;
      point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (point >= 0xDC00 && point < 0xE000) {
      return false;
    }
    if (IsDirect(point)) return false;  // must have been written directly
    AppendUtf8(point, out);
  }
  return true;
}

}  // namespace

std::string EncodeModifiedUtf7(const std::string& name) {
  const std::string utf8 = IsValidUtf8(name) ? name : Utf8FromCodePage1252(name);
  std::string out;
  std::vector<uint16_t> pending;
  for (char32_t point : CodePoints(utf8)) {
    if (IsDirect(point)) {
      if (!pending.empty()) AppendBase64(pending, out);
      pending.clear();
      out += point == U'&' ? std::string("&-") : std::string(1, static_cast<char>(point));
    } else {
      AppendUtf16(point, pending);
    }
  }
  if (!pending.empty()) AppendBase64(pending, out);
  return out;
}

std::optional<std::string> DecodeModifiedUtf7(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return std::nullopt;
    if (c != '&') {
      out += c;
      continue;
    }
    // "-" is not in the alphabet, so the first one found ends the run.
    const size_t end = name.find('-', i + 1);
    if (end == std::string::npos) return std::nullopt;
    if (end == i + 1) out += '&';
    else if (!DecodeRun(name.substr(i + 1, end - i - 1), out)) return std::nullopt;
    i = end;
  }
  return out;
}

}  // namespace mail

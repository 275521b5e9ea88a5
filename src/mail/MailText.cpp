/*
 * Turns stored text into the ASCII-only or UTF-8 forms that mail headers and bodies need. A header
 * value goes to UTF-8, has its line breaks blanked, and is then folded as it stands if it is plain
 * ASCII with short enough lines, or else written as encoded-words. The encoder and the validity
 * check both step through UTF-8 by the same sequence measure, so a character is not split between
 * two words. Body text is cut into lines first, and each line is then encoded by itself.
 */
#include "mail/MailText.h"

#include <algorithm>
#include <cstdint>

#include "util/CodePage1252.h"

namespace mail {
namespace {

constexpr size_t kEncodedWordLimit = 75;
constexpr size_t kQuotedPrintableWidth = 76;
constexpr const char* kWordStart = "=?utf-8?q?";
constexpr const char* kWordEnd = "?=";
constexpr const char* kHex = "0123456789ABCDEF";

void AppendHexByte(unsigned char byte, std::string& out) {
  // Two upper-case hex digits follow the sign: the byte 0xE9 becomes "=E9".
  out += '=';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// One character (its UTF-8 bytes) in the "Q" encoding of a phrase.
std::string QEncodedCharacter(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    // Where char is signed, bytes from 0x80 up would be negative, which would break the
    // comparisons and the table index in AppendHexByte.
    const auto b = static_cast<unsigned char>(c);
    bool literal = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '!' ||
                   b == '*' || b == '+' || b == '-' || b == '/';
    if (literal) out += c;
    else if (b == ' ') out += '_';
    else AppendHexByte(b, out);
  }
  return out;
}

// The length of the UTF-8 sequence that starts at i; a byte that starts none stands alone.
size_t SequenceLength(std::string_view text, size_t i) {
  // The lead byte gives the length, which counts only if that many bytes are left and the rest are
  // continuation bytes. 0xC3 0xA9 gives 2, while 0xC3 at the end of the text gives 1. The result
  // is at least 1, so loops that advance by it come to an end.
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (lead >= 0xF8 || i + length > text.size()) return 1;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return length;
}

// Where the line that starts at begin may be cut: the last blank before the fold width that
// stands between two other characters, else the first such blank after it; never before
// minimum (the blank behind the header's name).
size_t FoldPoint(const std::string& text, size_t begin, size_t minimum) {
  // The blank at begin is the one the last cut left there; taking it again would yield an empty
  // line and no progress. Blanks within a run are passed over, so no cut leaves a blank at a
  // line's end.
  auto cuttable = [&](size_t i) {
    return text[i] == ' ' && i > begin && i > minimum && text[i - 1] != ' ' && i + 1 < text.size() &&
           text[i + 1] != ' ';
  };
  size_t best = std::string::npos;
  for (size_t i = begin; i < text.size() && i - begin <= kFoldWidth; ++i)
    if (cuttable(i)) best = i;
  if (best != std::string::npos) return best;
  for (size_t i = begin + kFoldWidth; i < text.size(); ++i)
    if (cuttable(i)) return i;
  return std::string::npos;
}

// The line feed is counted in each line's length, so the limit passed in must include the line
// end: 998 + 2 for CR LF.
bool HasLineOver(std::string_view text, size_t limit) {
  size_t begin = 0;
  for (size_t end = text.find('\n'); end != std::string_view::npos; begin = end + 1, end = text.find('\n', begin))
    if (end + 1 - begin > limit) return true;
  return text.size() - begin > limit;
}

}  // namespace

std::string WithoutLineBreaks(std::string_view text) {
  std::string out(text);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::string Utf8FromCodePage1252(std::string_view bytes) {
  std::string out;
  // The spare eighth is only a guess at the growth from characters above 0x7F; the string still
  // grows if more is needed.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (b < 0x80) out += byte;
    else AppendUtf8(cp1252::CharacterOf(b), out);
  }
  return out;
}

bool IsPlainHeaderText(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b >= 0x7F) return false;
  }
  return text.find("=?") == std::string_view::npos;
}

std::string FoldedHeader(std::string_view name, std::string_view value, std::string_view eol) {
  std::string text = std::string(name) + ":";
  if (value.empty()) return text + std::string(eol);
  text += " ";
  text += value;
  std::string out;
  size_t begin = 0;
  while (text.size() - begin > kFoldWidth) {
    // For "Subject" the minimum is 8, the index of the blank after the colon, so the name is not
    // left alone on the first line.
    size_t cut = FoldPoint(text, begin, name.size() + 1);
    // With no blank left to cut at, the rest goes out as one line of whatever length;
    // UnstructuredUtf8Header checks for that afterwards.
    if (cut == std::string::npos) break;
    out.append(text, begin, cut - begin);
    out += eol;
    begin = cut;  // the blank begins the next line
  }
  out.append(text, begin, std::string::npos);
  return out + std::string(eol);
}

void AppendUtf8(char32_t c, std::string& out) {
  // Each branch puts the high bits in the lead byte and six bits in each byte after it. U+00E9
  // becomes C3 A9 and U+20AC becomes E2 82 AC.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = SequenceLength(text, i);
    // A length of 1 at a byte from 0x80 up is how SequenceLength reports a broken sequence.
    if (length == 1 && static_cast<unsigned char>(text[i]) >= 0x80) return false;
    i += length;
  }
  return true;
}

std::vector<std::string> EncodedWordsOfUtf8(std::string_view utf8, size_t firstWidth) {
  // The frame takes 12 characters, so a full word of 75 has 63 for its content. An "é" is written
  // "=C3=A9", six characters, so ten fit and the eleventh starts a new word.
  const size_t overhead = std::char_traits<char>::length(kWordStart) + std::char_traits<char>::length(kWordEnd);
  std::vector<std::string> words;
  std::string current;
  size_t width = std::min(firstWidth, kEncodedWordLimit);
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = SequenceLength(utf8, i);
    std::string encoded = QEncodedCharacter(utf8.substr(i, length));
    i += length;
    // The test for an empty word lets a character in even when the width is too small for it, so
    // no empty word is written ahead of it.
    if (!current.empty() && overhead + current.size() + encoded.size() > width) {
      words.push_back(kWordStart + current + kWordEnd);
      current.clear();
      // Later lines begin with a blank, which takes one column of the fold width; the smaller
      // limit of 75 decides.
      width = std::min(kFoldWidth - 1, kEncodedWordLimit);
    }
    current += encoded;
  }
  // Empty text still yields one word, so callers can count on a first element.
  if (!current.empty() || words.empty()) words.push_back(kWordStart + current + kWordEnd);
  return words;
}

std::vector<std::string> EncodedWords(std::string_view text, size_t firstWidth) {
  return EncodedWordsOfUtf8(Utf8FromCodePage1252(text), firstWidth);
}

std::string UnstructuredUtf8Header(std::string_view name, std::string_view value, std::string_view eol) {
  const std::string utf8 = WithoutLineBreaks(value);
  if (IsPlainHeaderText(utf8)) {
    std::string folded = FoldedHeader(name, utf8, eol);
    if (!HasLineOver(folded, kLineLimit + eol.size())) return folded;
    // A value without blanks to fold at: encoded-words may be broken anywhere.
  }
  std::string out = std::string(name) + ": ";
  // The first word shares its line with the name: after "Subject: " 69 columns are left. The
  // subtraction is unsigned, so a name may have at most 76 characters.
  const std::vector<std::string> words = EncodedWordsOfUtf8(utf8, kFoldWidth - out.size());
  for (size_t i = 0; i < words.size(); ++i) {
    // The blank makes the next line a continuation of the header; readers drop the space between
    // neighbouring encoded-words, so it adds nothing to the text.
    if (i > 0) out += std::string(eol) + " ";
    out += words[i];
  }
  return out + std::string(eol);
}

std::string UnstructuredHeader(std::string_view name, std::string_view text, std::string_view eol) {
  return UnstructuredUtf8Header(name, Utf8FromCodePage1252(text), eol);
}

// The lines are views into the text, which must outlive them. "a", CR LF, CR, "b" gives "a", an
// empty line and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(begin, i - begin));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

void AppendQuotedPrintable(std::string_view line, std::string_view eol, std::string& out) {
  // The width counts only the current output line. 76 plain letters fit on one line; with 77, a
  // soft break follows the 75th and the last two go on the next line. Pieces are added whole, so a
  // break does not fall inside an "=E9".
  size_t width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    // A blank at the end of a line would be lost by the reader: it is encoded there.
    bool literal = (b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last);
    std::string piece;
    if (literal) piece = static_cast<char>(b);
    else AppendHexByte(b, piece);
    // Room is kept for the "=" of a soft break, unless this piece ends the line.
    size_t room = last ? kQuotedPrintableWidth : kQuotedPrintableWidth - 1;
    if (width + piece.size() > room) {
      out += "=";
      out += eol;
      width = 0;
    }
    out += piece;
    width += piece.size();
  }
  out += eol;
}

}  // namespace mail

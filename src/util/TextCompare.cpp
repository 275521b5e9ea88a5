/*
 * Compares and searches byte strings through the fold table, which maps one byte to one byte, so
 * lengths and positions are the same in folded and unfolded text. Equality, prefix and search all
 * rest on CompareTextNoCase, while EqualsAsciiNoCase has its own loop for UTF-8 names.
 * LeadingNumber reads a number from the front of a text.
 */
#include "util/TextCompare.h"

#include <limits>

namespace {

using textcase::Fold;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(Fold(c));
  return folded;
}

int CompareTextNoCase(std::string_view a, std::string_view b) {
  size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareTextNoCase(a, b) == 0; }

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Bytes from 0x80 up must be identical. The table folds 8A to 9A, so without this test the
    // UTF-8 names Ê (C3 8A) and Ú (C3 9A) would be equal.
    if (x != y && (x >= 0x80 || y >= 0x80 || Fold(a[i]) != Fold(b[i]))) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
  if (needle.size() > text.size()) return std::string_view::npos;
  // An empty needle is found at from itself, the end of the text included.
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  // The first letter rules out almost every place for one look-up (a cabinet index of a
  // megabyte is searched this way).
  const unsigned char first = Fold(needle[0]);
  for (size_t p = from; p + needle.size() <= text.size(); ++p) {
    if (Fold(text[p]) == first && EqualsNoCase(text.substr(p, needle.size()), needle)) return p;
  }
  return std::string_view::npos;
}

bool ContainsNoCase(std::string_view text, std::string_view needle) {
  return FindNoCase(text, needle) != std::string_view::npos;
}

int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    // Blanks between digits are skipped too: "1 234x5" gives 1234.
    if (IsBlank(text[i])) continue;
    if (text[i] < '0' || text[i] > '9') break;
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit keeps the 64-bit value from overflowing, however many digits
    // follow. The lowest result is therefore -2147483647.
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(negative ? -value : value);
}

#pragma once
// Text comparisons that ignore the case of letters, for names and texts alike: the letters of
// code page 1252 (ASCII, the accented Latin-1 letters, Š, Œ, Ž and Ÿ) are folded to small
// letters by one table, then the bytes compare as unsigned values. Other bytes compare exactly.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace textcase {

// The small letter of each byte, the byte itself where it is no capital.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (unsigned i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  for (unsigned c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<unsigned char>(c + 0x20);
  for (unsigned c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) table[c] = static_cast<unsigned char>(c + 0x20);  // × has no small letter
  }
  table[0x8A] = 0x9A;  // Š š
  table[0x8C] = 0x9C;  // Œ œ
  table[0x8E] = 0x9E;  // Ž ž
  table[0x9F] = 0xFF;  // Ÿ ÿ
  return table;
}
inline constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

inline unsigned char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

}  // namespace textcase

std::string FoldCase(std::string_view text);
// Negative, zero or positive as a is before, equal to or after b; an empty text is smallest.
int CompareTextNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// 0-based position of the first occurrence of needle at or after from; npos when none.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from = 0);
bool ContainsNoCase(std::string_view text, std::string_view needle);
// The same for names of the host's files, which are UTF-8: only ASCII letters fold there, as
// the bytes of a UTF-8 character are no code page 1252 letters (É and Ú differ in one bit).
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

// The numeric value of a text as the old runtime's Val gives it for whole numbers: blanks
// are skipped, an optional sign, then the digits up to the first other character; 0 when
// there are none. The value saturates instead of overflowing.
int32_t LeadingNumber(std::string_view text);

#pragma once
// Text comparisons of the file list that ignore the case of letters: ASCII letters are folded
// to lower case, then the bytes compare as unsigned values. Other bytes compare exactly.
#include <cstdint>
#include <string>
#include <string_view>

std::string FoldCase(std::string_view text);
// Negative, zero or positive as a is before, equal to or after b; an empty text is smallest.
int CompareTextNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// 0-based position of the first occurrence of needle at or after from; npos when none.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from = 0);
bool ContainsNoCase(std::string_view text, std::string_view needle);

// The numeric value of a text as the old runtime's Val gives it for whole numbers: blanks
// are skipped, an optional sign, then the digits up to the first other character; 0 when
// there are none. The value saturates instead of overflowing.
int32_t LeadingNumber(std::string_view text);

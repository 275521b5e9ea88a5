#pragma once
// Text of a mail message: the stored code page 1252 turned into UTF-8, header values as
// RFC 2047 encoded-words folded at 78 characters, body lines and quoted-printable.
#include <string>
#include <string_view>
#include <vector>

namespace mail {

inline constexpr size_t kFoldWidth = 78;     // the line length a header is folded at
inline constexpr size_t kLineLimit = 998;    // the longest line RFC 5322 allows, in bytes

std::string Utf8FromCodePage1252(std::string_view bytes);

// A stored name or subject may hold CR or LF, which would end a header line: they become blanks.
std::string WithoutLineBreaks(std::string_view text);

// True when the text can stand in a header as it is: printable ASCII (and tabs) with no
// "=?" that a reader would take for the start of an encoded-word.
bool IsPlainHeaderText(std::string_view text);

// "Name: value" folded to lines of at most 78 characters where the value has blanks;
// the lines are joined with eol (and the result ends with it).
std::string FoldedHeader(std::string_view name, std::string_view value, std::string_view eol);

// The code page 1252 text as UTF-8 "Q" encoded-words, each a whole number of characters,
// whose first word fits behind a prefix of firstWidth characters and the others behind a
// blank. They use only the characters RFC 2047 allows in a phrase (display names).
std::vector<std::string> EncodedWords(std::string_view text, size_t firstWidth);

// The same from UTF-8 text.
std::vector<std::string> EncodedWordsOfUtf8(std::string_view utf8, size_t firstWidth);

// An unstructured header (Subject, X-Quire-*) from code page 1252 text, and from UTF-8 text;
// line breaks in the text become blanks, and no line is longer than kLineLimit.
std::string UnstructuredHeader(std::string_view name, std::string_view text, std::string_view eol);
std::string UnstructuredUtf8Header(std::string_view name, std::string_view utf8, std::string_view eol);

bool IsValidUtf8(std::string_view text);
// One code point as UTF-8.
void AppendUtf8(char32_t c, std::string& out);

// The lines of a text that ends its lines with CR LF, a lone CR or a lone LF; a last line
// without line end counts, an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);

// One line as quoted-printable lines of at most 76 characters (soft breaks "=" at the end).
void AppendQuotedPrintable(std::string_view line, std::string_view eol, std::string& out);

}  // namespace mail

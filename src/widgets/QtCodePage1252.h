#pragma once
// Windows code page 1252, the encoding of every text in a message file, to and from QString.
#include <QString>
#include <string>

namespace cp1252 {

// Every byte gives one character; the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) give the control characters of the same number, as Windows does.
QString Decode(const std::string& bytes);
// Every character gives one byte; one outside the code page gives "?".
std::string Encode(const QString& text);

}  // namespace cp1252

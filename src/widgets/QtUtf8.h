#pragma once
// Host text between the core (bytes) and the windows (QString). Host names are UTF-8 on this
// platform, and so is every text of the program's own that travels with them: paths, captions,
// message-box texts, font names. Message-file text is code page 1252 (QtCodePage1252.h).
#include <QString>
#include <string>

namespace utf8 {

inline QString Decode(const std::string& bytes) { return QString::fromStdString(bytes); }
inline std::string Encode(const QString& text) { return text.toStdString(); }

}  // namespace utf8

#include "widgets/QtCodePage1252.h"

#include <QList>

#include "util/CodePage1252.h"

namespace cp1252 {

QString Decode(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    text.append(QChar(CharacterOf(b)));
  }
  return text;
}

std::string Encode(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  // By code point, so a character beyond the 16-bit range becomes one "?", not two.
  for (const auto c : text.toUcs4()) bytes.push_back(ByteOf(c));
  return bytes;
}

}  // namespace cp1252

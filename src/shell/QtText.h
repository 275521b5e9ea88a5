#pragma once
// Paths and plain texts between the core (bytes) and the windows (QString). Host names are
// UTF-8 on this platform, so paths and the messages that name them travel as UTF-8.
#include <QString>
#include <string>

inline QString PathText(const std::string& bytes) { return QString::fromStdString(bytes); }
inline std::string PathBytes(const QString& text) { return text.toStdString(); }

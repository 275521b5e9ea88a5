#pragma once
// A stored body of the given size for the benchmarks: lines with the "@" escapes the decoder
// turns back into an at sign and a line end.
#include <cstddef>
#include <string>

inline std::string BodyText(size_t size) {
  std::string text;
  text.reserve(size + 100);
  while (text.size() < size) text += "A line of mail with an @@ escaped at sign and a line end @b\nthen LF\n";
  text.resize(size);
  return text;
}

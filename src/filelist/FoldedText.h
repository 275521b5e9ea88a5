#pragma once
// A sort text with its first 16 bytes folded as CompareTextNoCase folds them, held as two
// big-endian numbers: most comparisons of two texts end there, and only texts that agree that
// far are compared in full. The scan makes them while it has each text at hand.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "util/TextCompare.h"

struct FoldedText {
  uint64_t head[2];
  std::string_view text;
  uint32_t at;  // the position of the text's entry among the entries sorted
};

inline FoldedText FoldText(std::string_view text, uint32_t at) {
  FoldedText key{{0, 0}, text, at};
  unsigned char bytes[16] = {};
  const size_t count = std::min<size_t>(16, text.size());
  for (size_t i = 0; i < count; ++i) bytes[i] = textcase::Fold(text[i]);
  for (size_t i = 0; i < 16; ++i) key.head[i / 8] |= uint64_t{bytes[i]} << (56 - 8 * (i % 8));
  return key;
}

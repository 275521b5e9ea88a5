#pragma once
// A sort text with its first 16 bytes folded as CompareTextNoCase folds them, held as two
// big-endian numbers: most comparisons of two texts end there, and only texts that agree that
// far are compared in full. The scan makes them while it has each text at hand.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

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

// As CompareTextNoCase compares the texts. Equal heads of two texts of 16 bytes or more hold the
// same first 16 folded bytes, and the rest decides. When one is shorter, equal heads hold all of
// it, and the other's bytes up to 16 fold to the NUL of the padding: the shorter text is a
// prefix of the other, or both are the same.
inline int CompareFolded(const FoldedText& a, const FoldedText& b) {
  if (a.head[0] != b.head[0]) return a.head[0] < b.head[0] ? -1 : 1;
  if (a.head[1] != b.head[1]) return a.head[1] < b.head[1] ? -1 : 1;
  if (a.text.size() >= 16 && b.text.size() >= 16) return CompareTextNoCase(a.text.substr(16), b.text.substr(16));
  return a.text.size() == b.text.size() ? 0 : (a.text.size() < b.text.size() ? -1 : 1);
}

// As an object, not a function: the sorts inline it.
struct FoldedLess {
  bool operator()(const FoldedText& a, const FoldedText& b) const { return CompareFolded(a, b) < 0; }
};

// Sort texts in runs, each run sorted by FoldedLess: the scan's threads sort what each has made.
using FoldedRuns = std::vector<std::vector<FoldedText>>;

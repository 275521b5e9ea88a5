#pragma once
// The file list's sort exactly as the old program ran it, step by step, as the oracle of the
// sort routines and of the order that `quire list` prints: the heap of positions 0, 1 and
// 2p, 2p+1, the bubble loop of n(n-1)/2 steps, and the entries copied once at the end.
#include <utility>
#include <vector>

#include "filelist/FileList.h"
#include "filelist/Sorting.h"

namespace oracle {

inline void LiteralHeapSort(std::vector<SortRecord>& r) {
  if (r.size() < 2) return;
  auto order = [&r](size_t a, size_t b) { return CompareSortKeys(r[a].Key, r[b].Key); };
  const size_t m = r.size() - 1;
  for (size_t c = 1; c <= m; ++c) {
    for (size_t at = c; at > 0 && order(at / 2, at) > 0; at /= 2) std::swap(r[at / 2], r[at]);
  }
  for (size_t i = m; i >= 1; --i) {
    std::swap(r[0], r[i]);
    size_t p = 0, c = 0;
    while (c <= i - 1) {
      if (c < i - 1 && order(c, c + 1) > 0) ++c;
      if (order(p, c) <= 0) break;
      std::swap(r[p], r[c]);
      p = c;
      c = 2 * p;
    }
  }
}

inline void LiteralBubbleSort(std::vector<SortRecord>& r, int16_t direction) {
  if (r.size() < 2) return;
  const size_t m = r.size() - 1;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = m; j >= i + 1; --j) {
      const int order = CompareSortKeys(r[j].Key, r[j - 1].Key);
      if ((direction == 0 && order < 0) || (direction == 1 && order >= 0)) std::swap(r[j], r[j - 1]);
    }
  }
}

// Entries 1..n of list (entry 0 stays) in the order of the old sort.
inline std::vector<FileEntry> OldSortOrder(const std::vector<FileEntry>& list, int16_t sortKey, bool sortOn) {
  std::vector<SortRecord> records(list.size() - 1);
  for (size_t i = 0; i < records.size(); ++i) records[i].Index = static_cast<int16_t>(i + 1);
  if (sortOn) {
    for (SortRecord& record : records) record.Key = SortKeyOf(list[static_cast<size_t>(record.Index)], sortKey);
    LiteralHeapSort(records);
  }
  for (SortRecord& record : records) record.Key = static_cast<int32_t>(list[static_cast<size_t>(record.Index)].Group);
  LiteralBubbleSort(records, 1);
  std::vector<FileEntry> sorted = {list[0]};
  for (const SortRecord& record : records) sorted.push_back(list[static_cast<size_t>(record.Index)]);
  return sorted;
}

}  // namespace oracle

#include "filelist/Sorting.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "cabinet/DateStamps.h"
#include "filelist/BubbleOrder.h"
#include "filelist/TextCompare.h"
#include "platform/DoEvents.h"
#include "platform/ProgressBox.h"

namespace {

int CompareNumbers(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool IsText(const SortKeyValue& key) { return std::holds_alternative<std::string>(key); }

int64_t NumberOf(const SortKeyValue& key) {
  const int32_t* number = std::get_if<int32_t>(&key);
  return number ? *number : 0;
}

std::string_view TextOf(const SortKeyValue& key) {
  const std::string* text = std::get_if<std::string>(&key);
  return text ? std::string_view(*text) : std::string_view();
}

bool LessOrEqual(const std::vector<SortRecord>& r, size_t a, size_t b) {
  return CompareSortKeys(r[a].Key, r[b].Key) <= 0;
}

bool Greater(const std::vector<SortRecord>& r, size_t a, size_t b) {
  return CompareSortKeys(r[a].Key, r[b].Key) > 0;
}

void SiftUp(std::vector<SortRecord>& records, size_t c, platform::EventTurns& turns) {
  while (c > 0) {
    turns.Step();
    size_t p = c / 2;
    if (LessOrEqual(records, p, c)) return;
    std::swap(records[p], records[c]);
    c = p;
  }
}

// Within positions 0..last; position 0's only child is 1 (c = 2p gives 0, compared with 1).
void SiftDown(std::vector<SortRecord>& records, size_t last, platform::EventTurns& turns) {
  size_t p = 0, c = 0;
  while (c <= last) {
    turns.Step();
    if (c < last && Greater(records, c, c + 1)) ++c;
    if (LessOrEqual(records, p, c)) return;
    std::swap(records[p], records[c]);
    p = c;
    c = 2 * p;
  }
}

}  // namespace

int CompareSortKeys(const SortKeyValue& a, const SortKeyValue& b) {
  if (IsText(a) || IsText(b)) {
    // A number never meets a text in one array; the empty key meets both as "" or 0.
    if (IsText(a) != IsText(b) && (std::holds_alternative<int32_t>(a) || std::holds_alternative<int32_t>(b))) {
      return IsText(a) ? 1 : -1;
    }
    return CompareTextNoCase(TextOf(a), TextOf(b));
  }
  return CompareNumbers(NumberOf(a), NumberOf(b));
}

SortKeyValue SortKeyOf(const FileEntry& entry, int16_t sortKey) {
  switch (sortKey) {
    case SORT_SUBJECT: return entry.Caption;
    case SORT_DATE: return StampDayNumber(entry.DateText);
    case SORT_TO: return entry.To;
    case SORT_FROM: return entry.From;
    case SORT_TYPE: return static_cast<int32_t>(entry.Kind);
    default: return std::monostate{};
  }
}

void HeapSortDescending(std::vector<SortRecord>& records) {
  if (records.size() < 2) return;
  size_t m = records.size() - 1;
  platform::EventTurns turns;
  for (size_t c = 1; c <= m; ++c) SiftUp(records, c, turns);
  for (size_t i = m; i >= 1; --i) {
    turns.Step();
    std::swap(records[0], records[i]);
    SiftDown(records, i - 1, turns);
  }
}

namespace {

// Position i of the result takes the item at position order[i], moved along each cycle of the
// permutation with one item held aside.
template <typename Item>
void PermuteInPlace(Item* items, const std::vector<uint32_t>& order) {
  std::vector<bool> placed(order.size());
  for (size_t start = 0; start < order.size(); ++start) {
    if (placed[start] || order[start] == start) continue;
    Item held = std::move(items[start]);
    size_t to = start;
    while (order[to] != start) {
      items[to] = std::move(items[order[to]]);
      placed[to] = true;
      to = order[to];
    }
    items[to] = std::move(held);
    placed[to] = true;
  }
}

bool AllNumbers(const std::vector<SortRecord>& records) {
  for (const SortRecord& record : records) {
    if (!std::holds_alternative<int32_t>(record.Key)) return false;
  }
  return true;
}

// Dense ranks of the keys: equal keys (CompareSortKeys 0) share a rank.
std::vector<uint32_t> KeyRanks(const std::vector<SortRecord>& records) {
  std::vector<uint32_t> ranks(records.size());
  if (AllNumbers(records)) {
    std::vector<int32_t> keys;
    keys.reserve(records.size());
    for (const SortRecord& record : records) keys.push_back(std::get<int32_t>(record.Key));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (size_t i = 0; i < records.size(); ++i) {
      const int32_t key = std::get<int32_t>(records[i].Key);
      ranks[i] = static_cast<uint32_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
    }
    return ranks;
  }
  std::vector<uint32_t> byKey(records.size());
  for (size_t i = 0; i < byKey.size(); ++i) byKey[i] = static_cast<uint32_t>(i);
  std::stable_sort(byKey.begin(), byKey.end(),
                   [&](uint32_t a, uint32_t b) { return CompareSortKeys(records[a].Key, records[b].Key) < 0; });
  uint32_t rank = 0;
  for (size_t i = 0; i < byKey.size(); ++i) {
    if (i > 0 && CompareSortKeys(records[byKey[i - 1]].Key, records[byKey[i]].Key) != 0) ++rank;
    ranks[byKey[i]] = rank;
  }
  return ranks;
}

}  // namespace

// Ascending, the loop swaps only strictly smaller keys: the stable ascending order. Descending,
// the order of the loop is found from the key ranks (BubbleOrder.cpp).
void BubbleSortByKey(std::vector<SortRecord>& records, int16_t direction) {
  if ((direction != 0 && direction != 1) || records.size() < 2) return;
  if (direction == 0) {
    std::stable_sort(records.begin(), records.end(),
                     [](const SortRecord& a, const SortRecord& b) { return CompareSortKeys(a.Key, b.Key) < 0; });
    return;
  }
  platform::EventTurns turns;
  PermuteInPlace(records.data(), DescendingBubbleOrder(KeyRanks(records), turns));
}

namespace {

void OrderRecords(FileListCore& core, std::vector<SortRecord>& records) {
  platform::ProgressBox& progress = platform::CurrentProgressBox();
  const size_t n = records.size();
  if (core.SortEnabled != 0) {
    progress.SetText("Sorting");
    progress.Show();
    platform::DoEvents();
    for (size_t i = 1; i <= n; ++i) records[i - 1].Key = SortKeyOf(core.FileList[i], core.SortKey);
    platform::DoEvents();
    HeapSortDescending(records);
  }
  platform::DoEvents();
  for (SortRecord& record : records) {
    record.Key = static_cast<int32_t>(core.FileList[static_cast<size_t>(record.Index)].Group);
  }
  progress.SetText("Shuffling Files");
  progress.Show();
  platform::DoEvents();
  BubbleSortByKey(records, 1);
  platform::DoEvents();
}

}  // namespace

void SortFileList(FileListCore& core) {
  try {
    core.BeginBusy();
    if (core.FileList.size() <= 1) {
      core.EndBusy();
      return;
    }
    const size_t n = core.FileList.size() - 1;
    std::vector<SortRecord> records(n);
    platform::DoEvents();
    for (size_t i = 1; i <= n; ++i) records[i - 1].Index = static_cast<int16_t>(i);
    OrderRecords(core, records);
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(records[i].Index - 1);
    PermuteInPlace(core.FileList.data() + 1, order);
    core.EndBusy();
  } catch (const std::exception&) {
    // Ends at once, without a message and still busy; the caller's refill ends the busy state.
  }
}

void PresetSortChoice(SortChoice& choice, int16_t sortKey, int16_t sortEnabled) {
  if (sortKey >= SORT_SUBJECT && sortKey <= SORT_TYPE) choice.key = sortKey;
  choice.sortOn = sortEnabled != 0;
}

void ApplySortChoice(FileListCore& core, const SortChoice& choice) {
  core.SortEnabled = choice.sortOn ? -1 : 0;
  core.SortKey = (choice.key >= SORT_SUBJECT && choice.key <= SORT_FROM) ? choice.key : SORT_TYPE;
  SortFileList(core);
  platform::CurrentProgressBox().Hide();
  core.FillListBox();
}

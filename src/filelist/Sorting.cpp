#include "filelist/Sorting.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "cabinet/DateStamps.h"
#include "filelist/BubbleOrder.h"
#include "util/TextCompare.h"
#include "platform/DoEvents.h"
#include "platform/Operations.h"
#include "platform/ParallelChunks.h"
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

template <typename Item>
void PrefetchItem(const Item* item) {
  const char* bytes = reinterpret_cast<const char*>(item);
  for (size_t line = 0; line < sizeof(Item); line += 64) __builtin_prefetch(bytes + line);
}

// Position i of the result takes the item at position order[i], moved along each cycle of the
// permutation with one item held aside. The items a cycle visits next lie anywhere in the
// list: each is fetched a few steps ahead, so that its cache lines arrive while the steps
// before it move.
template <typename Item>
void PermuteInPlace(Item* items, const std::vector<uint32_t>& order) {
  constexpr int kAhead = 4;
  std::vector<bool> placed(order.size());
  for (size_t start = 0; start < order.size(); ++start) {
    if (placed[start] || order[start] == start) continue;
    Item held = std::move(items[start]);
    size_t to = start;
    size_t ahead = order[start];
    for (int i = 0; i < kAhead; ++i) {
      PrefetchItem(items + ahead);
      ahead = order[ahead];
    }
    while (order[to] != start) {
      PrefetchItem(items + ahead);
      ahead = order[ahead];
      items[to] = std::move(items[order[to]]);
      placed[to] = true;
      to = order[to];
    }
    items[to] = std::move(held);
    placed[to] = true;
  }
}

enum class KeyKind { Numbers, Texts, Mixed };

// The empty key is 0 among numbers and "" among texts.
KeyKind KindOfKeys(const std::vector<SortRecord>& records) {
  bool numbers = false, texts = false;
  for (const SortRecord& record : records) {
    numbers = numbers || std::holds_alternative<int32_t>(record.Key);
    texts = texts || std::holds_alternative<std::string>(record.Key);
  }
  return numbers && texts ? KeyKind::Mixed : (texts ? KeyKind::Texts : KeyKind::Numbers);
}

// The heap procedure on light items (a key or a key's position) in place of the records, so
// a swap moves a few bytes; order(a, b) compares two items as CompareSortKeys their keys.
template <typename Item, typename Order>
void SiftUp(std::vector<Item>& items, size_t c, const Order& order, platform::EventTurns& turns) {
  while (c > 0) {
    turns.Step();
    size_t p = c / 2;
    if (order(items[p], items[c]) <= 0) return;
    std::swap(items[p], items[c]);
    c = p;
  }
}

// Within positions 0..last; position 0's only child is 1 (c = 2p gives 0, compared with 1).
template <typename Item, typename Order>
void SiftDown(std::vector<Item>& items, size_t last, const Order& order, platform::EventTurns& turns) {
  size_t p = 0, c = 0;
  while (c <= last) {
    turns.Step();
    if (c < last && order(items[c], items[c + 1]) > 0) ++c;
    if (order(items[p], items[c]) <= 0) return;
    std::swap(items[p], items[c]);
    p = c;
    c = 2 * p;
  }
}

template <typename Item, typename Order>
void HeapSortItems(std::vector<Item>& items, const Order& order, const platform::EventTurn& turn) {
  const size_t m = items.size() - 1;
  platform::EventTurns turns(turn);
  for (size_t c = 1; c <= m; ++c) SiftUp(items, c, order, turns);
  for (size_t i = m; i >= 1; --i) {
    turns.Step();
    std::swap(items[0], items[i]);
    SiftDown(items, i - 1, order, turns);
  }
}

// The same procedure on items that hold their key in the upper 32 bits and their position in
// the lower: a swap moves 8 bytes, and the record held aside while a sift moves others stays in
// a register. The choice of the smaller child is made without a branch.
uint32_t KeyOfPacked(uint64_t item) { return static_cast<uint32_t>(item >> 32); }

void SiftUpPacked(uint64_t* items, size_t c, platform::EventTurns& turns) {
  const uint64_t held = items[c];
  while (c > 0) {
    turns.Step();
    const size_t p = c / 2;
    if (KeyOfPacked(items[p]) <= KeyOfPacked(held)) break;
    items[c] = items[p];
    c = p;
  }
  items[c] = held;
}

void SiftDownPacked(uint64_t* items, size_t last, platform::EventTurns& turns) {
  const uint64_t held = items[0];
  size_t p = 0, c = 0;
  while (c <= last) {
    turns.Step();
    // items[c + 1] exists when c == last: the record just swapped out of the heap.
    c += static_cast<size_t>(c < last) & static_cast<size_t>(KeyOfPacked(items[c]) > KeyOfPacked(items[c + 1]));
    if (KeyOfPacked(held) <= KeyOfPacked(items[c])) break;
    items[p] = items[c];
    p = c;
    c = 2 * p;
  }
  items[p] = held;
}

// The positions of the keys in the order the heap leaves them, largest key first.
std::vector<uint32_t> HeapOrder(const std::vector<uint32_t>& keys, const platform::EventTurn& turn) {
  const size_t n = keys.size();
  std::vector<uint64_t> items(n);
  for (size_t i = 0; i < n; ++i) items[i] = (uint64_t{keys[i]} << 32) | i;
  platform::EventTurns turns(turn);
  for (size_t c = 1; c < n; ++c) SiftUpPacked(items.data(), c, turns);
  for (size_t i = n; i-- > 1;) {
    turns.Step();
    std::swap(items[0], items[i]);
    SiftDownPacked(items.data(), i - 1, turns);
  }
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(items[i]);
  return order;
}

// A whole-number key as an unsigned one of the same order.
uint32_t OrderedBits(int32_t number) { return static_cast<uint32_t>(number) ^ 0x80000000u; }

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

const std::string* SortTextOf(const FileEntry& entry, int16_t sortKey) {
  switch (sortKey) {
    case SORT_SUBJECT: return &entry.Caption;
    case SORT_TO: return &entry.To;
    case SORT_FROM: return &entry.From;
    default: return nullptr;
  }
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

namespace {

// Dense ranks of text keys, ordered as CompareTextNoCase orders the texts (equal texts share
// a rank), found from their folded heads.
using FoldedKey = FoldedText;

// A part of each sorted run: the keys of one range of texts.
using RunParts = std::vector<std::pair<const FoldedKey*, const FoldedKey*>>;

// Merges the parts, the smallest head taken next, a text unequal to the one taken before
// starting the next rank (from 0); returns the number of ranks. `add` offsets them all.
uint32_t MergeParts(RunParts parts, std::vector<uint32_t>& ranks) {
  std::erase_if(parts, [](const auto& part) { return part.first == part.second; });
  const FoldedKey* before = nullptr;
  uint32_t rank = 0;
  while (!parts.empty()) {
    size_t least = 0;
    for (size_t k = 1; k < parts.size(); ++k)
      if (CompareFolded(*parts[k].first, *parts[least].first) < 0) least = k;
    const FoldedKey* key = parts[least].first++;
    if (before && CompareFolded(*before, *key) != 0) ++rank;
    ranks[key->at] = rank;
    before = key;
    if (parts[least].first == parts[least].second) parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(least));
  }
  return before ? rank + 1 : 0;
}

// Texts that cut the keys of the runs into `ranges` ranges of about equal size, from a sample.
std::vector<FoldedKey> Splitters(const FoldedRuns& runs, size_t ranges) {
  constexpr size_t kSamplesPerRun = 64;
  std::vector<FoldedKey> sample;
  for (const std::vector<FoldedKey>& run : runs)
    for (size_t i = 0; i < kSamplesPerRun && !run.empty(); ++i) sample.push_back(run[run.size() * i / kSamplesPerRun]);
  std::sort(sample.begin(), sample.end(), FoldedLess());
  std::vector<FoldedKey> splitters;
  for (size_t k = 1; k < ranges && !sample.empty(); ++k) splitters.push_back(sample[sample.size() * k / ranges]);
  return splitters;
}

// The parts of the runs in range k: after splitter k - 1, up to and with splitter k. A text
// and all texts equal to it fall in one range.
RunParts PartsInRange(const FoldedRuns& runs, const std::vector<FoldedKey>& splitters, size_t k) {
  RunParts parts;
  for (const std::vector<FoldedKey>& run : runs) {
    const FoldedKey* begin = run.data();
    const FoldedKey* end = run.data() + run.size();
    const FoldedKey* from = k == 0 ? begin : std::upper_bound(begin, end, splitters[k - 1], FoldedLess());
    const FoldedKey* to = k == splitters.size() ? end : std::upper_bound(begin, end, splitters[k], FoldedLess());
    parts.emplace_back(from, std::max(from, to));
  }
  return parts;
}

// The ranks of the keys of sorted runs. The texts are cut into ranges, one for each of the
// threads, and the ranges merged side by side; each range's ranks then follow the distinct texts
// of the ranges before it.
std::vector<uint32_t> MergedRanks(const FoldedRuns& runs, size_t count, unsigned threads) {
  std::vector<uint32_t> ranks(count);
  const size_t ranges = std::max(1u, threads);
  const std::vector<FoldedKey> splitters = Splitters(runs, ranges);
  std::vector<RunParts> parts(splitters.size() + 1);
  std::vector<uint32_t> distinct(parts.size()), offset(parts.size());
  platform::ForEachChunk(parts.size(), 1, static_cast<unsigned>(parts.size()), [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      parts[k] = PartsInRange(runs, splitters, k);
      distinct[k] = MergeParts(parts[k], ranks);
    }
  });
  for (size_t k = 1; k < parts.size(); ++k) offset[k] = offset[k - 1] + distinct[k - 1];
  platform::ForEachChunk(parts.size() - 1, 1, static_cast<unsigned>(parts.size() - 1), [&](size_t begin, size_t end) {
    for (size_t k = begin + 1; k < end + 1; ++k)
      for (const auto& [from, to] : parts[k])
        for (const FoldedKey* key = from; key != to; ++key) ranks[key->at] += offset[k];
  });
  return ranks;
}

// The keys are cut into as many runs as there are threads, each sorted on its own, then merged.
std::vector<uint32_t> RanksOfKeys(std::vector<FoldedKey> keys, unsigned threadsCap) {
  const size_t n = keys.size();
  const auto threads = std::max(1u, platform::ReadThreadsFor(n, threadsCap));
  FoldedRuns runs(threads);
  platform::ForEachChunk(threads, 1, threads, [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      runs[k].assign(keys.begin() + static_cast<std::ptrdiff_t>(n * k / threads),
                     keys.begin() + static_cast<std::ptrdiff_t>(n * (k + 1) / threads));
      std::sort(runs[k].begin(), runs[k].end(), FoldedLess());
    }
  });
  return MergedRanks(runs, n, threads);
}

std::vector<uint32_t> TextRanks(const std::vector<std::string_view>& texts) {
  std::vector<FoldedKey> keys(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) keys[i] = FoldText(texts[i], static_cast<uint32_t>(i));
  return RanksOfKeys(std::move(keys), 0);
}

std::vector<uint32_t> TextRanks(const std::vector<SortRecord>& records) {
  std::vector<std::string_view> texts(records.size());
  for (size_t i = 0; i < records.size(); ++i) texts[i] = TextOf(records[i].Key);
  return TextRanks(texts);
}

// The keys of entries 1..n as the heap compares them: a text as its rank among the list's
// texts, a number as its ordered bits (the empty key of a SortKey outside 1..5 is 0).
std::vector<uint32_t> EntryKeys(FileListCore& core) {
  const std::vector<FileEntry>& entries = core.Entries();
  const size_t n = entries.size() - 1;
  if (!SortTextOf(entries[0], core.SortKey())) {
    std::vector<uint32_t> keys(n);
    for (size_t i = 0; i < n; ++i)
      keys[i] = OrderedBits(static_cast<int32_t>(NumberOf(SortKeyOf(entries[i + 1], core.SortKey()))));
    return keys;
  }
  const unsigned threadsCap = core.Run().ReadThreadsCap();
  FoldedRuns scanned = core.TakeScanKeys();
  if (!scanned.empty()) return MergedRanks(scanned, n, std::max(1u, platform::ReadThreadsFor(n, threadsCap)));
  std::vector<FoldedKey> keys(n);
  for (size_t i = 0; i < n; ++i) keys[i] = FoldText(*SortTextOf(entries[i + 1], core.SortKey()), static_cast<uint32_t>(i));
  return RanksOfKeys(std::move(keys), threadsCap);
}

}  // namespace

// The heap compares light items (a number or a rank, and a position), so a swap moves a few
// bytes and a comparison touches no text.
void HeapSortDescending(std::vector<SortRecord>& records, const platform::EventTurn& turn) {
  if (records.size() < 2) return;
  const KeyKind kind = KindOfKeys(records);
  std::vector<uint32_t> order;
  if (kind == KeyKind::Mixed) {
    order.resize(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    HeapSortItems(
        order, [&records](uint32_t a, uint32_t b) { return CompareSortKeys(records[a].Key, records[b].Key); }, turn);
  } else if (kind == KeyKind::Texts) {
    order = HeapOrder(TextRanks(records), turn);
  } else {
    std::vector<uint32_t> keys(records.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = OrderedBits(static_cast<int32_t>(NumberOf(records[i].Key)));
    order = HeapOrder(keys, turn);
  }
  PermuteInPlace(records.data(), order);
}

namespace {

bool AllNumbers(const std::vector<SortRecord>& records) {
  for (const SortRecord& record : records) {
    if (!std::holds_alternative<int32_t>(record.Key)) return false;
  }
  return true;
}

// Dense ranks of whole-number keys. A group pass has a handful of distinct keys, looked up
// in a short list; many distinct keys are found by binary search.
std::vector<uint32_t> NumberRanks(const std::vector<int32_t>& keys) {
  constexpr size_t kShortList = 16;
  std::vector<int32_t> distinct;
  for (const int32_t key : keys) {
    if (std::find(distinct.begin(), distinct.end(), key) != distinct.end()) continue;
    distinct.push_back(key);
    if (distinct.size() > kShortList) break;
  }
  if (distinct.size() > kShortList) distinct = keys;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const bool shortList = distinct.size() <= kShortList;
  std::vector<uint32_t> ranks(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto at = shortList ? std::find(distinct.begin(), distinct.end(), keys[i])
                              : std::lower_bound(distinct.begin(), distinct.end(), keys[i]);
    ranks[i] = static_cast<uint32_t>(at - distinct.begin());
  }
  return ranks;
}

// Dense ranks of the keys: equal keys (CompareSortKeys 0) share a rank.
std::vector<uint32_t> KeyRanks(const std::vector<SortRecord>& records) {
  if (AllNumbers(records)) {
    std::vector<int32_t> keys(records.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = std::get<int32_t>(records[i].Key);
    return NumberRanks(keys);
  }
  std::vector<uint32_t> ranks(records.size());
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
void BubbleSortByKey(std::vector<SortRecord>& records, int16_t direction, const platform::EventTurn& turn) {
  if ((direction != 0 && direction != 1) || records.size() < 2) return;
  if (direction == 0) {
    std::stable_sort(records.begin(), records.end(),
                     [](const SortRecord& a, const SortRecord& b) { return CompareSortKeys(a.Key, b.Key) < 0; });
    return;
  }
  platform::EventTurns turns(turn);
  PermuteInPlace(records.data(), DescendingBubbleOrder(KeyRanks(records), turns));
}

namespace {

// Where entries 1..n go, as positions 0..n-1: result[i] is the entry that ends at row i + 1.
// The key pass and the group pass work on the entries' positions with their keys beside them;
// the composed order moves the entries once.
std::vector<uint32_t> ListOrder(FileListCore& core) {
  platform::ProgressBox& progress = core.Run().Progress();
  const std::vector<FileEntry>& entries = core.Entries();
  const size_t n = entries.size() - 1;
  // The ranks of the groups in list order, found beside the key sort: a look into the entries
  // in the order of the keys would jump all over them.
  std::vector<uint32_t> groupRanks;
  auto rankGroups = [&] {
    std::vector<int32_t> groups(n);
    for (size_t i = 0; i < n; ++i) groups[i] = entries[i + 1].Group;
    groupRanks = NumberRanks(groups);
  };
  std::vector<uint32_t> byKey;
  if (core.SortEnabled() != 0) {
    progress.SetText("Sorting");
    progress.Show();
    core.Run().DoEvents();
    platform::RunBeside(rankGroups, [&] {
      std::vector<uint32_t> keys = EntryKeys(core);
      core.Run().DoEvents();
      byKey = HeapOrder(keys, core.Run().Turn());
    });
  } else {
    rankGroups();
    byKey.resize(n);
    for (size_t i = 0; i < n; ++i) byKey[i] = static_cast<uint32_t>(i);
  }
  core.Run().DoEvents();
  std::vector<uint32_t> keyedRanks(n);
  for (size_t i = 0; i < n; ++i) keyedRanks[i] = groupRanks[byKey[i]];
  progress.SetText("Shuffling Files");
  progress.Show();
  core.Run().DoEvents();
  platform::EventTurns turns(core.Run().Turn());
  const std::vector<uint32_t> byGroup = DescendingBubbleOrder(keyedRanks, turns);
  core.Run().DoEvents();
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = byKey[byGroup[i]];
  return order;
}

// The order of the sort, the list busy meanwhile; nothing for the ".." line alone, or when the
// sort ended early (without a message and still busy: the caller's refill ends that).
std::optional<std::vector<uint32_t>> OrderWhileBusy(FileListCore& core) {
  platform::OperationScope operation;
  try {
    core.BeginBusy();
    if (core.Entries().size() <= 1) {
      core.EndBusy();
      return std::nullopt;
    }
    core.Run().DoEvents();
    std::vector<uint32_t> order = ListOrder(core);
    core.EndBusy();
    return order;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void SortFileList(FileListCore& core) {
  if (std::optional<std::vector<uint32_t>> order = OrderWhileBusy(core))
    PermuteInPlace(core.EntriesAfterParent().data(), *order);
}

std::vector<uint32_t> SortedFileListOrder(FileListCore& core) {
  if (std::optional<std::vector<uint32_t>> order = OrderWhileBusy(core)) return std::move(*order);
  std::vector<uint32_t> listOrder(core.Entries().size() - 1);
  for (size_t i = 0; i < listOrder.size(); ++i) listOrder[i] = static_cast<uint32_t>(i);
  return listOrder;
}

void PresetSortChoice(SortChoice& choice, int16_t sortKey, int16_t sortEnabled) {
  if (sortKey >= SORT_SUBJECT && sortKey <= SORT_TYPE) choice.key = sortKey;
  choice.sortOn = sortEnabled != 0;
}

void ApplySortChoice(FileListCore& core, const SortChoice& choice) {
  core.SetSortOrder((choice.key >= SORT_SUBJECT && choice.key <= SORT_FROM) ? choice.key : SORT_TYPE,
                    choice.sortOn ? -1 : 0);
  SortFileList(core);
  core.Run().Progress().Hide();
  core.FillListBox();
}

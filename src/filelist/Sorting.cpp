#include "filelist/Sorting.h"

#include <algorithm>
#include <exception>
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

namespace {

struct KeyedItem {
  int64_t key;
  uint32_t at;
};

// Dense ranks of text keys, ordered as CompareTextNoCase orders the texts (equal texts share
// a rank). Each key holds the first 16 folded bytes of its text as two big-endian numbers:
// most comparisons end there, and only texts that agree that far are compared in full.
struct FoldedKey {
  uint64_t head[2];
  std::string_view text;
  uint32_t at;
};

FoldedKey KeyOfFolded(std::string_view text, uint32_t at) {
  FoldedKey key{{0, 0}, text, at};
  unsigned char bytes[16] = {};
  const size_t count = std::min<size_t>(16, text.size());
  for (size_t i = 0; i < count; ++i) bytes[i] = textcase::Fold(text[i]);
  for (size_t i = 0; i < 16; ++i) key.head[i / 8] |= uint64_t{bytes[i]} << (56 - 8 * (i % 8));
  return key;
}

// Equal heads of two texts of 16 bytes or more hold the same first 16 folded bytes: the rest
// decides. A shorter text is compared in full, as a NUL byte and its end give the same head.
int CompareFolded(const FoldedKey& a, const FoldedKey& b) {
  if (a.head[0] != b.head[0]) return a.head[0] < b.head[0] ? -1 : 1;
  if (a.head[1] != b.head[1]) return a.head[1] < b.head[1] ? -1 : 1;
  const size_t known = a.text.size() >= 16 && b.text.size() >= 16 ? 16 : 0;
  return CompareTextNoCase(a.text.substr(known), b.text.substr(known));
}

bool FoldedLess(const FoldedKey& a, const FoldedKey& b) { return CompareFolded(a, b) < 0; }

// The keys of texts first..last-1 into byKey, sorted there. The texts are read once, here, on
// the part's own thread: after the scan they are far from the cache.
void SortTextPart(const std::vector<std::string_view>& texts, size_t first, size_t last,
                  std::vector<FoldedKey>& byKey) {
  for (size_t i = first; i < last; ++i) byKey[i] = KeyOfFolded(texts[i], static_cast<uint32_t>(i));
  std::sort(byKey.begin() + static_cast<ptrdiff_t>(first), byKey.begin() + static_cast<ptrdiff_t>(last), FoldedLess);
}

// The texts lie in as many parts as the scan had threads: the keys of each part are made and
// sorted on a thread of its own, then the sorted parts are merged.
std::vector<int64_t> TextRanks(const std::vector<std::string_view>& texts) {
  const size_t n = texts.size();
  const size_t parts = std::max<size_t>(1, platform::ReadThreadsFor(n));
  std::vector<size_t> bounds(parts + 1);
  for (size_t k = 0; k <= parts; ++k) bounds[k] = n * k / parts;
  std::vector<FoldedKey> byKey(n);
  platform::ForEachChunk(parts, 1, static_cast<unsigned>(parts), [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) SortTextPart(texts, bounds[k], bounds[k + 1], byKey);
  });
  for (size_t width = 1; width < parts; width *= 2) {
    for (size_t k = 0; k + width < parts; k += 2 * width) {
      const auto at = [&byKey, &bounds](size_t part) { return byKey.begin() + static_cast<ptrdiff_t>(bounds[part]); };
      std::inplace_merge(at(k), at(k + width), at(std::min(k + 2 * width, parts)), FoldedLess);
    }
  }
  std::vector<int64_t> ranks(n);
  int64_t rank = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && CompareFolded(byKey[i - 1], byKey[i]) != 0) ++rank;
    ranks[byKey[i].at] = rank;
  }
  return ranks;
}

std::vector<int64_t> TextRanks(const std::vector<SortRecord>& records) {
  std::vector<std::string_view> texts(records.size());
  for (size_t i = 0; i < records.size(); ++i) texts[i] = TextOf(records[i].Key);
  return TextRanks(texts);
}

// The text an entry is sorted by, for the keys that are texts.
const std::string* SortTextOf(const FileEntry& entry, int16_t sortKey) {
  switch (sortKey) {
    case SORT_SUBJECT: return &entry.Caption;
    case SORT_TO: return &entry.To;
    case SORT_FROM: return &entry.From;
    default: return nullptr;
  }
}

// The keys of entries 1..n into the records. Texts become their ranks among the list's
// texts, which the heap orders exactly as it orders the texts, without a copy of each.
void SetSortKeys(const FileListCore& core, std::vector<SortRecord>& records) {
  const size_t n = records.size();
  if (!SortTextOf(core.Entries()[0], core.SortKey())) {
    for (size_t i = 1; i <= n; ++i) records[i - 1].Key = SortKeyOf(core.Entries()[i], core.SortKey());
    return;
  }
  std::vector<std::string_view> texts(n);
  for (size_t i = 1; i <= n; ++i) texts[i - 1] = *SortTextOf(core.Entries()[i], core.SortKey());
  std::vector<int64_t> ranks = TextRanks(texts);
  for (size_t i = 0; i < n; ++i) records[i].Key = static_cast<int32_t>(ranks[i]);
}

}  // namespace

// The heap compares light items (a number or a rank, and a position), so a swap moves a few
// bytes and a comparison touches no text.
void HeapSortDescending(std::vector<SortRecord>& records, const platform::EventTurn& turn) {
  if (records.size() < 2) return;
  std::vector<uint32_t> order(records.size());
  const KeyKind kind = KindOfKeys(records);
  if (kind == KeyKind::Mixed) {
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    HeapSortItems(order, [&records](uint32_t a, uint32_t b) { return CompareSortKeys(records[a].Key, records[b].Key); }, turn);
  } else {
    std::vector<int64_t> ranks;
    if (kind == KeyKind::Texts) ranks = TextRanks(records);
    std::vector<KeyedItem> items(records.size());
    for (size_t i = 0; i < items.size(); ++i) {
      items[i] = {kind == KeyKind::Texts ? ranks[i] : NumberOf(records[i].Key), static_cast<uint32_t>(i)};
    }
    HeapSortItems(items, [](const KeyedItem& a, const KeyedItem& b) { return CompareNumbers(a.key, b.key); }, turn);
    for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].at;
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
std::vector<uint32_t> NumberRanks(const std::vector<SortRecord>& records) {
  constexpr size_t kShortList = 16;
  std::vector<int32_t> distinct;
  for (const SortRecord& record : records) {
    const int32_t key = std::get<int32_t>(record.Key);
    if (std::find(distinct.begin(), distinct.end(), key) != distinct.end()) continue;
    distinct.push_back(key);
    if (distinct.size() > kShortList) break;
  }
  if (distinct.size() > kShortList) {
    distinct.clear();
    for (const SortRecord& record : records) distinct.push_back(std::get<int32_t>(record.Key));
  }
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const bool shortList = distinct.size() <= kShortList;
  std::vector<uint32_t> ranks(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const int32_t key = std::get<int32_t>(records[i].Key);
    const auto at = shortList ? std::find(distinct.begin(), distinct.end(), key)
                              : std::lower_bound(distinct.begin(), distinct.end(), key);
    ranks[i] = static_cast<uint32_t>(at - distinct.begin());
  }
  return ranks;
}

// Dense ranks of the keys: equal keys (CompareSortKeys 0) share a rank.
std::vector<uint32_t> KeyRanks(const std::vector<SortRecord>& records) {
  if (AllNumbers(records)) return NumberRanks(records);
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

void OrderRecords(FileListCore& core, std::vector<SortRecord>& records) {
  platform::ProgressBox& progress = core.Run().Progress();
  const size_t n = records.size();
  if (core.SortEnabled() != 0) {
    progress.SetText("Sorting");
    progress.Show();
    core.Run().DoEvents();
    SetSortKeys(core, records);
    core.Run().DoEvents();
    HeapSortDescending(records, core.Run().Turn());
  }
  core.Run().DoEvents();
  // The groups in list order first: the records come in the order of the keys, and a look
  // into the entries in that order would jump all over them.
  std::vector<int16_t> groups(n + 1);
  for (size_t i = 1; i <= n; ++i) groups[i] = core.Entries()[i].Group;
  for (SortRecord& record : records) record.Key = static_cast<int32_t>(groups[static_cast<size_t>(record.Index)]);
  progress.SetText("Shuffling Files");
  progress.Show();
  core.Run().DoEvents();
  BubbleSortByKey(records, 1, core.Run().Turn());
  core.Run().DoEvents();
}

}  // namespace

void SortFileList(FileListCore& core) {
  platform::OperationScope operation;
  try {
    core.BeginBusy();
    if (core.Entries().size() <= 1) {
      core.EndBusy();
      return;
    }
    const size_t n = core.Entries().size() - 1;
    std::vector<SortRecord> records(n);
    core.Run().DoEvents();
    for (size_t i = 1; i <= n; ++i) records[i - 1].Index = static_cast<int16_t>(i);
    OrderRecords(core, records);
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(records[i].Index - 1);
    PermuteInPlace(core.EntriesAfterParent().data(), order);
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
  core.SetSortOrder((choice.key >= SORT_SUBJECT && choice.key <= SORT_FROM) ? choice.key : SORT_TYPE,
                    choice.sortOn ? -1 : 0);
  SortFileList(core);
  core.Run().Progress().Hide();
  core.FillListBox();
}

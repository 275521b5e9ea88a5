#include "filelist/Sorting.h"

#include <exception>
#include <utility>

#include "cabinet/DateStamps.h"
#include "filelist/TextCompare.h"
#include "platform/DoEvents.h"
#include "platform/Operations.h"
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

void SiftUp(std::vector<SortRecord>& records, size_t c) {
  while (c > 0) {
    platform::DoEvents();
    size_t p = c / 2;
    if (LessOrEqual(records, p, c)) return;
    std::swap(records[p], records[c]);
    c = p;
  }
}

// Within positions 0..last; position 0's only child is 1 (c = 2p gives 0, compared with 1).
void SiftDown(std::vector<SortRecord>& records, size_t last) {
  size_t p = 0, c = 0;
  while (c <= last) {
    platform::DoEvents();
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
  for (size_t c = 1; c <= m; ++c) SiftUp(records, c);
  for (size_t i = m; i >= 1; --i) {
    platform::DoEvents();
    std::swap(records[0], records[i]);
    SiftDown(records, i - 1);
  }
}

namespace {

// The bubble pass over plain (key, record position) pairs: the same comparisons and swaps
// as on the records, without moving variants. The group pass of every sort takes this way.
void BubbleSortNumbers(std::vector<SortRecord>& records, int16_t direction) {
  struct Pair {
    int32_t key;
    size_t from;
  };
  std::vector<Pair> pairs(records.size());
  for (size_t i = 0; i < records.size(); ++i) pairs[i] = {std::get<int32_t>(records[i].Key), i};
  const size_t m = pairs.size() - 1;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = m; j >= i + 1; --j) {
      platform::DoEvents();
      const int32_t lower = pairs[j].key, upper = pairs[j - 1].key;
      if ((direction == 0 && lower < upper) || (direction == 1 && lower >= upper)) std::swap(pairs[j], pairs[j - 1]);
    }
  }
  std::vector<SortRecord> sorted(records.size());
  for (size_t i = 0; i < pairs.size(); ++i) sorted[i] = std::move(records[pairs[i].from]);
  records = std::move(sorted);
}

bool AllNumbers(const std::vector<SortRecord>& records) {
  for (const SortRecord& record : records) {
    if (!std::holds_alternative<int32_t>(record.Key)) return false;
  }
  return true;
}

}  // namespace

void BubbleSortByKey(std::vector<SortRecord>& records, int16_t direction) {
  if ((direction != 0 && direction != 1) || records.size() < 2) return;
  if (AllNumbers(records)) {
    BubbleSortNumbers(records, direction);
    return;
  }
  size_t m = records.size() - 1;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = m; j >= i + 1; --j) {
      platform::DoEvents();
      int order = CompareSortKeys(records[j].Key, records[j - 1].Key);
      if ((direction == 0 && order < 0) || (direction == 1 && order >= 0)) std::swap(records[j], records[j - 1]);
    }
  }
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
  platform::OperationScope operation;
  try {
    core.BeginBusy();
    if (core.FileList.size() <= 1) {
      core.EndBusy();
      return;
    }
    const size_t n = core.FileList.size() - 1;
    std::vector<SortRecord> records(n);
    std::vector<FileEntry> copy(core.FileList.begin() + 1, core.FileList.end());
    platform::DoEvents();
    for (size_t i = 1; i <= n; ++i) records[i - 1].Index = static_cast<int16_t>(i);
    OrderRecords(core, records);
    for (size_t i = 1; i <= n; ++i) {
      core.FileList[i] = std::move(copy[static_cast<size_t>(records[i - 1].Index) - 1]);
    }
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

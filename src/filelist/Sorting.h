#pragma once
// Ordering of the file list: a key sort chosen by the user, then the group pass that puts
// messages first, then folders, directories and everything else. Both passes work on
// (index, key) records; the entries move once, at the end.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/DoEvents.h"
#include "filelist/FileList.h"

constexpr int16_t SORT_SUBJECT = 1;
constexpr int16_t SORT_DATE = 2;
constexpr int16_t SORT_TO = 3;
constexpr int16_t SORT_FROM = 4;
constexpr int16_t SORT_TYPE = 5;

// A key is a text or a whole number; monostate is the empty key (compares as 0 or "").
using SortKeyValue = std::variant<std::monostate, int32_t, std::string>;

struct SortRecord {
  int16_t Index = 0;
  SortKeyValue Key;
};

// Texts compare without regard to case (CompareTextNoCase); numbers by value.
int CompareSortKeys(const SortKeyValue& a, const SortKeyValue& b);
// The key of an entry for a SortKey; empty for a SortKey outside 1..5.
SortKeyValue SortKeyOf(const FileEntry& entry, int16_t sortKey);
// The text an entry is sorted by, for the keys that are texts (nullptr for the others).
const std::string* SortTextOf(const FileEntry& entry, int16_t sortKey);

// Largest key first, by the heap of positions 0, 1 and 2p, 2p+1. turn: the window's turn,
// given now and then (none by default).
void HeapSortDescending(std::vector<SortRecord>& records, const platform::EventTurn& turn = {});
// direction 0 ascending, 1 descending (swapping equal keys too); other values: no change.
void BubbleSortByKey(std::vector<SortRecord>& records, int16_t direction, const platform::EventTurn& turn = {});

// Orders entries 1..n of core.FileList; entry 0 stays. Does not refill the list box.
void SortFileList(FileListCore& core);
// The order SortFileList would give entries 1..n, the entries left where they are: result[i]
// is the position among them of the entry that ends at row i + 1. The list's own order when
// the sort ends early (the window's turn threw).
std::vector<uint32_t> SortedFileListOrder(FileListCore& core);

// The sort dialog's state: "Sort"/"Don't Sort" and the key option selected (0 = none).
struct SortChoice {
  bool sortOn = true;
  int16_t key = 0;
};
// Sets the options from the values in force; a SortKey outside 1..5 leaves the key option
// as it was (the dialog is hidden between uses, not destroyed).
void PresetSortChoice(SortChoice& choice, int16_t sortKey, int16_t sortEnabled);
// The five key options are enabled exactly when "Sort" is selected.
inline bool KeyOptionsEnabled(const SortChoice& choice) { return choice.sortOn; }
// After the dialog: SortEnabled -1/0, SortKey from the option (none selected gives 5), then
// SortFileList, the progress box hidden, FillListBox.
void ApplySortChoice(FileListCore& core, const SortChoice& choice);

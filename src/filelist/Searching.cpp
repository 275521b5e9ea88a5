#include "filelist/Searching.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "cabinet/DateStamps.h"
#include "filelist/Sorting.h"
#include "filelist/TextCompare.h"
#include "filelist/TextSearch.h"
#include "platform/DoEvents.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"

namespace {

bool RejectedByText(const std::string& field, const std::string& wanted) {
  return !wanted.empty() && !ContainsNoCase(field, wanted);
}

bool DigitsOnly(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The parts of "m/d/y" (or "m-d-y"); one separator kind throughout.
bool SplitDate(const std::string& text, std::string parts[3]) {
  char separator = text.find('/') != std::string::npos ? '/' : '-';
  size_t first = text.find(separator);
  if (first == std::string::npos) return false;
  size_t second = text.find(separator, first + 1);
  if (second == std::string::npos || text.find(separator, second + 1) != std::string::npos) return false;
  parts[0] = text.substr(0, first);
  parts[1] = text.substr(first + 1, second - first - 1);
  parts[2] = text.substr(second + 1);
  return true;
}

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
  static const int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// A text search over at least this many messages shows its progress and can be stopped; the
// count in the box moves on once per step.
constexpr size_t kLongTextSearch = 50;
constexpr size_t kProgressStep = 50;

void ShowTextProgress(platform::ProgressBox& box, size_t done, size_t total) {
  box.SetText("Searching " + std::to_string(done) + " of " + std::to_string(total));
}

// Keeps entry 0 and the entries after it whose text holds every word of the query; false,
// with the entries untouched, when the box's Stop ended the search.
bool KeepTextMatches(std::vector<FileEntry>& entries, const TextQuery& query) {
  platform::ProgressBox& box = platform::CurrentProgressBox();
  const size_t total = entries.size() - 1;
  const bool longRun = total >= kLongTextSearch;
  if (longRun) {
    box.SetCaption("Searching");
    ShowTextProgress(box, 0, total);
    box.Show();
    box.ShowStopButton();
  }
  const std::function<bool()> stopped = [&box, longRun] { return longRun && box.StopPressed(); };
  MessageTextTester tester(query);
  std::vector<FileEntry> matching{entries[0]};
  for (size_t i = 1; i <= total; ++i) {
    platform::DoEvents();
    if (stopped()) return false;
    const FileEntry& entry = entries[i];
    if (tester.Contains(entry.Dir, entry.FileName, stopped)) matching.push_back(entry);
    if (longRun && i % kProgressStep == 0) ShowTextProgress(box, i, total);
  }
  if (stopped()) return false;
  entries = std::move(matching);
  return true;
}

}  // namespace

bool ParseSearchDate(const std::string& text, int32_t& dayNumber) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return false;
  std::string trimmed = text.substr(begin, text.find_last_not_of(' ') - begin + 1);
  std::string parts[3];
  if (!SplitDate(trimmed, parts)) return false;
  for (const std::string& part : parts) {
    if (!DigitsOnly(part)) return false;
  }
  // A four-digit year first is the ISO order (1995-01-14), which no date style reads otherwise.
  if (parts[0].size() == 4) std::rotate(parts, parts + 1, parts + 3);
  if (parts[0].size() > 2 || parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4)) return false;
  int32_t month = std::stoi(parts[0]), day = std::stoi(parts[1]), year = std::stoi(parts[2]);
  if (parts[2].size() == 2) year += year < 30 ? 2000 : 1900;
  if (month < 1 || month > 12 || year < 100 || day < 1 || day > DaysInMonth(year, month)) return false;
  dayNumber = DayNumberOfDate(year, month, day);
  return true;
}

bool MatchesSearch(const FileEntry& entry, const SearchCriteria& criteria) {
  if (RejectedByText(entry.Caption, criteria.Subject) || RejectedByText(entry.To, criteria.Recipient) ||
      RejectedByText(entry.From, criteria.Sender)) {
    return false;
  }
  int32_t after = 0, before = 0;
  bool hasAfter = !criteria.After.empty() && ParseSearchDate(criteria.After, after);
  bool hasBefore = !criteria.Before.empty() && ParseSearchDate(criteria.Before, before);
  if (!hasAfter && !hasBefore) return true;
  int32_t day = StampDayNumber(entry.DateText);
  if (day == 0) return false;
  if (hasAfter && after > day) return false;
  if (hasBefore && before < day) return false;
  return true;
}

void SearchFileList(FileListCore& core, const SearchCriteria& criteria) {
  platform::OperationScope operation;
  core.BeginBusy();
  std::vector<FileEntry> kept;
  if (!core.FileList.empty()) kept.push_back(core.FileList[0]);
  for (size_t i = 1; i < core.FileList.size(); ++i) {
    const FileEntry& entry = core.FileList[i];
    if (entry.Group == GROUP_MESSAGE && MatchesSearch(entry, criteria)) kept.push_back(entry);
  }
  const TextQuery query(criteria.Text);
  if (!kept.empty() && !query.Empty() && !KeepTextMatches(kept, query)) {
    core.EndBusy();
    platform::CurrentProgressBox().Hide();
    return;
  }
  core.EndBusy();
  core.FileList = std::move(kept);
  SortFileList(core);
  platform::CurrentProgressBox().Hide();
  core.FillListBox();
}

DateBox CheckDateBoxesOnOk(std::string& after, std::string& before) {
  if (CheckDateBox(after)) return DateBox::After;
  if (CheckDateBox(before)) return DateBox::Before;
  return DateBox::None;
}

bool CheckDateBox(std::string& text) {
  int32_t ignored = 0;
  if (text.empty() || ParseSearchDate(text, ignored)) return false;
  platform::MsgBoxWithDetail(kNotDateFormat, kDateForms);
  text.clear();
  return true;
}

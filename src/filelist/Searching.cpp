#include "filelist/Searching.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cabinet/DateStamps.h"
#include "filelist/Sorting.h"
#include "util/TextCompare.h"
#include "filelist/TextSearch.h"
#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"
#include "platform/Operations.h"
#include "platform/ParallelChunks.h"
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

// A text search over at least this many messages shows its progress and can be stopped; the
// count in the box moves on once per step.
constexpr size_t kLongTextSearch = 50;
constexpr size_t kProgressStep = 50;

void ShowTextProgress(platform::ProgressBox& box, size_t done, size_t total) {
  box.SetText("Searching " + std::to_string(done) + " of " + std::to_string(total));
}

// A chunk of the text search: a few messages of some KB each.
constexpr size_t kTextChunk = 8;

// The progress of a long text search, kept by the window's thread: the count in the box, the
// box's Stop, and a turn of the window once per message that thread tests itself. The other
// threads only read `stopped`.
class TextSearchProgress {
 public:
  TextSearchProgress(platform::ProgressBox& box, const platform::EventTurn& turn, size_t total)
      : turn_(turn), box_(box), total_(total), longRun_(total >= kLongTextSearch) {
    if (!longRun_) return;
    box_.SetCaption("Searching");
    ShowTextProgress(box_, 0, total_);
    box_.Show();
    box_.ShowStopButton();
  }
  // On the window's thread, before each of its messages: false once Stop was pressed.
  bool Turn() {
    platform::GiveTurn(turn_);
    return !Stopped(true);
  }
  // The run's turn, which the reading of a long message gives too.
  const platform::EventTurn& turn_;
  // The window's thread also looks at the box itself (a long message turns the window).
  bool Stopped(bool windowThread) {
    if (windowThread && longRun_ && box_.StopPressed()) stopped = true;
    return stopped.load(std::memory_order_relaxed);
  }
  // The count in the box moves on by whole steps, on the window's thread.
  void Show() {
    const size_t step = done.load() / kProgressStep * kProgressStep;
    if (longRun_ && step > shown_) ShowTextProgress(box_, shown_ = step, total_);
  }

  std::atomic<size_t> done{0};
  std::atomic<bool> stopped{false};

 private:
  platform::ProgressBox& box_;
  const size_t total_;
  const bool longRun_;
  size_t shown_ = 0;
};

// Tests entries [begin, end) on this thread; matched[i] for entry i + 1.
void TestTexts(const platform::DriveTable& drives, const std::vector<FileEntry>& entries, const TextQuery& query,
               int16_t dateStyle, const TextVerdicts* known, TextSearchProgress& progress, bool windowThread,
               size_t begin, size_t end, std::vector<char>& matched) {
  MessageTextTester tester(drives, query, dateStyle, progress.turn_);
  const std::function<bool()> stop = [&progress, windowThread] { return progress.Stopped(windowThread); };
  for (size_t i = begin; i < end; ++i) {
    if (windowThread ? !progress.Turn() : stop()) return;
    const FileEntry& entry = entries[i + 1];
    const std::optional<bool> verdict = known ? known->Of(entry) : std::nullopt;
    matched[i] = verdict ? *verdict : tester.Contains(entry.Dir, entry.FileName, stop);
    ++progress.done;
    if (windowThread) progress.Show();
  }
}

// Keeps entry 0 and the entries after it whose text holds every word of the query; false,
// with the entries untouched, when the box's Stop ended the search. The messages are read on
// a few threads when there are many; only the calling one calls into the window.
bool KeepTextMatches(std::vector<FileEntry>& entries, const TextQuery& query, const RunContext& run,
                     const TextVerdicts* known) {
  const int16_t dateStyle = run.GetDateStyle();
  const size_t total = entries.size() - 1;
  TextSearchProgress progress(run.Progress(), run.Turn(), total);
  std::vector<char> matched(total, 0);
  const std::thread::id windowThread = std::this_thread::get_id();
  platform::ForEachChunk(total, kTextChunk, platform::ReadThreadsFor(known ? 1 : total, run.ReadThreadsCap()), [&](size_t begin, size_t end) {
    TestTexts(run.Drives(), entries, query, dateStyle, known, progress, std::this_thread::get_id() == windowThread,
              begin, end, matched);
  });
  if (progress.Stopped(true)) return false;
  std::vector<FileEntry> matching{entries[0]};
  for (size_t i = 0; i < total; ++i) {
    if (matched[i]) matching.push_back(std::move(entries[i + 1]));
  }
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

TextVerdicts::TextVerdicts(const SearchCriteria& criteria, std::string dir, int16_t dateStyle)
    : criteria_(criteria), query_(criteria.Text), dir_(std::move(dir)), dateStyle_(dateStyle) {}

// As MessageTextTester::Contains, on the file the scan has open.
void TextVerdicts::Examine(const FileEntry& entry, platform::BinaryFile& file) {
  if (entry.Group != GROUP_MESSAGE || !MatchesSearch(entry, criteria_)) return;
  TextMatcher matcher(query_);
  if (!matcher.AllFound()) {
    try {
      file.Seek(0);
      if (StreamMessageText(file, matcher, dateStyle_) == TextStreamResult::NotMessage) return;
    } catch (const platform::FileError&) {
      return;
    }
    if (!matcher.AllFound()) return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  matched_.insert(entry.FileName);
}

std::optional<bool> TextVerdicts::Of(const FileEntry& entry) const {
  if (entry.Dir != dir_) return std::nullopt;
  return matched_.count(entry.FileName) > 0;
}

void SearchFileList(FileListCore& core, const SearchCriteria& criteria, const TextVerdicts* known) {
  platform::OperationScope operation;
  core.BeginBusy();
  std::vector<FileEntry> kept;
  kept.push_back(core.Entries()[0]);
  for (size_t i = 1; i < core.Entries().size(); ++i) {
    const FileEntry& entry = core.Entries()[i];
    if (entry.Group == GROUP_MESSAGE && MatchesSearch(entry, criteria)) kept.push_back(entry);
  }
  const TextQuery query(criteria.Text);
  if (!kept.empty() && !query.Empty() && !KeepTextMatches(kept, query, core.Run(), known)) {
    core.EndBusy();
    core.Run().Progress().Hide();
    return;
  }
  core.EndBusy();
  core.SetEntries(std::move(kept));
  SortFileList(core);
  core.Run().Progress().Hide();
  core.FillListBox();
}

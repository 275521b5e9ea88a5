#pragma once
// The search: narrows the file list to the message entries that match the search dialog's
// criteria, then orders and shows the result. Also the dialog's own small rules.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "filelist/FileList.h"
#include "filelist/TextSearch.h"

// What the search dialog holds. An empty text is a criterion that is skipped.
struct SearchCriteria {
  std::string Subject;
  std::string Recipient;
  std::string Sender;
  std::string After;   // a date the date parser accepts, or empty
  std::string Before;
  std::string Text = {};  // words of the message's own text (see TextQuery); tested last
};

// Run after the dialog was left with Ok. Keeps entry 0 and the message entries (group 20)
// that no criterion rejects, in their order; then SortFileList, the progress box hidden, FillListBox. A date criterion that
// does not parse is skipped. The text criterion reads only the messages that passed the
// others; a long run shows "Searching" and its count in the progress box, whose Stop button
// ends the search with the list left as it was.
// known, when given, answers the text criterion for the messages it has seen.
class TextVerdicts;
void SearchFileList(FileListCore& core, const SearchCriteria& criteria, const TextVerdicts* known = nullptr);
// True when the entry passes every criterion of its summary, all but the text (entry 0 and
// non-messages are not asked).
bool MatchesSearch(const FileEntry& entry, const SearchCriteria& criteria);

// The text criterion tested while the scan of a directory has each message open, on the
// scan's threads: the file is not opened a second time. Only the messages that pass the
// other criteria are read, as the search reads them.
class TextVerdicts : public ScanProbe {
 public:
  // A thread's headings are read with their dates in dateStyle, as the search reads them.
  TextVerdicts(const SearchCriteria& criteria, std::string dir, int16_t dateStyle);
  void Examine(const FileEntry& entry, platform::BinaryFile& file) override;
  // Whether the entry's text holds the words; none for an entry of another directory.
  std::optional<bool> Of(const FileEntry& entry) const;

 private:
  const SearchCriteria& criteria_;
  const TextQuery query_;
  const std::string dir_;
  const int16_t dateStyle_;
  std::mutex mutex_;
  std::unordered_set<std::string> matched_;  // file names
};

// m/d/yy or m/d/yyyy, also with "-"; two-digit years 00-29 are 2000-2029, 30-99 are
// 1930-1999. Also yyyy-m-d (ISO, 1995-01-14). Gives the day number (days from 30 December
// 1899) and true for a real date.
bool ParseSearchDate(const std::string& text, int32_t& dayNumber);

// A date box lost the focus: an invalid date shows "not in date format" and empties the
// box. Returns true when the text was changed.
bool CheckDateBox(std::string& text);

// Ok with the focus still in a date box: the same check for both boxes. A box that holds no
// date is named (after "not in date format", emptied), After before Before; the dialog then
// stays open with the focus in it, since a search without that bound would find more than
// was asked for. None when both boxes are empty or hold dates.
enum class DateBox { None, After, Before };
DateBox CheckDateBoxesOnOk(std::string& after, std::string& before);

inline constexpr const char* kNotDateFormat = "not in date format";
inline constexpr const char* kDateForms =
    "Write the date month first, as 3/14/1995, 3-14-1995 or 3/14/95, or year first, as 1995-03-14.";

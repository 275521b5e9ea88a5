#pragma once
// The in-memory list of one directory and the operations on it as a whole. The window that
// shows it implements FileListView; tests drive the list headless through a fake view.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "filelist/FoldedText.h"
#include "util/RunContext.h"

namespace platform {
class BinaryFile;
class ResolvedDirectory;
struct DirEntry;
}  // namespace platform

constexpr int16_t GROUP_OTHER = 0;
constexpr int16_t GROUP_DIRECTORY = 10;
constexpr int16_t GROUP_FOLDER = 11;
constexpr int16_t GROUP_CLEARED = 12;
constexpr int16_t GROUP_MESSAGE = 20;

struct FileEntry {
  std::string Dir;  // ends with a backslash
  std::string FileName;
  int16_t Kind = 0;
  std::string Caption;
  std::string To;
  std::string From;
  std::string DateText;
  int16_t Group = 0;
};

// What the list's window shows and reports. Line i of the list box is entry i of the list.
class FileListView {
 public:
  virtual ~FileListView() = default;
  virtual void ShowPathName(const std::string& text) = 0;  // PathNameBox
  // The list box shows these entries, one line each with its Caption and the picture of its
  // Kind. The view may keep reading the vector until the next ShowLines or ClearLines: it
  // lives as long as the core, and between two refills it may hold fewer or other entries
  // than the lines shown (a view that reads it checks the row against its size).
  virtual void ShowLines(const std::vector<FileEntry>& entries) = 0;
  virtual void ClearLines() = 0;
  virtual int LineCount() const = 0;
  virtual bool IsLineSelected(int line) const = 0;
  virtual void SetLineSelected(int line, bool selected) = 0;
  // The selected lines in ascending order, and the selection replaced in one step.
  virtual std::vector<int> SelectedLines() const = 0;
  virtual void SelectLines(const std::vector<int>& lines) = 0;
  virtual int LastClickedLine() const = 0;  // -1 before the first click
  // Busy state: hourglass pointer, FileListBox and the eight buttons disabled (or enabled).
  virtual void SetBusy(bool busy) = 0;
  virtual void SetListEnabled(bool enabled) = 0;
  virtual void SetSortAndSearchEnabled(bool enabled) = 0;
  virtual void FocusList() = 0;
  // The folder window: filled and shown only while it has no lines.
  virtual bool FolderListEmpty() const = 0;
  virtual void ShowFolderList(const std::vector<std::string>& lines) = 0;
  // DetailFrame as the window opened with it: its captions and no values (a view without
  // a panel has nothing to clear).
  virtual void ClearDetailPanel() {}
  // The scan ended before the directory was read to its end (the listing failed part-way,
  // or the directory could not be read at all); reason is the error's text.
  virtual void ReportIncompleteList(const std::string& reason) = 0;
  // Something about the cabinet index the user should know (a part of it not read).
  virtual void ReportIndexProblem(const std::string& /*text*/) {}
  // Why the list is empty or cut short, shown until the next list ("" clears it).
  virtual void ShowListProblem(const std::string&) {}
};

// A host name with a backslash: a DOS path to it would name another file (the backslash
// separates names), so its entry counts as one that cannot be examined, and nothing acts on it.
bool IsUnreachableName(const std::string& hostName);
inline constexpr const char* kUnreachableNameText = "its name holds a backslash, which no DOS path can reach";

// The nine line pictures; a kind without a picture of its own gets Error.
enum class ListPicture { Folder, Error, Article, Directory, ENS, Thread, Message, EMail, NormalFile };
ListPicture PictureOfKind(int16_t kind);

// PathNameBox text: the path itself up to 37 characters, else "*** " and its last 37.
std::string PathNameText(const std::string& dir);
// The folder window's lines: "Folder n - title" for every non-empty title, by number.
std::vector<std::string> FolderListLines(const std::array<std::string, 1000>& titles);

// Looks at each message file while the scan has it open, after its summary was read; it is
// called on the scan's threads, several at a time, and may take the file (the scan closes
// it when it is still open).
class ScanProbe {
 public:
  virtual ~ScanProbe() = default;
  virtual void Examine(const FileEntry& entry, platform::BinaryFile& file) = 0;
};

// The rows a file operation acts on, in list order: a 0-based list of line numbers.
using RowList = std::vector<int>;

// The list holds at most this many entries besides "..".
constexpr int kMaxListEntries = 32767;
inline constexpr const char* kTooManyEntries =
    "This directory holds more than 32,767 entries; Quire shows at most 32,767";

// The list of one directory. Row 0 is always the ".." line of CurrentDir's parent; rows
// 1..n hold at most kMaxListEntries entries. The selection lives in the view; the core
// takes and sets it only through the rows it holds, and never leaves ".." selected.
class FileListCore {
 public:
  // The run the list belongs to: the commands on it take the date style, the cabinet and
  // target directories and the progress box from there.
  FileListCore(FileListView& view, RunContext& run);
  FileListView& View() { return view_; }
  RunContext& Run() const { return run_; }

  // ---- the entries
  const std::vector<FileEntry>& Entries() const { return entries_; }
  // The entry of a row; nullptr for a row the list does not have.
  const FileEntry* Find(int row) const;
  // The entry of a row; throws FileError 9 "Subscript out of range" for a row it does not have.
  const FileEntry& Entry(int row) const;
  // Replaces the list; the first entry must be a ".." line (throws std::invalid_argument).
  void SetEntries(std::vector<FileEntry> entries);
  // Hands the entries over; the list starts again with its ".." line alone.
  std::vector<FileEntry> ReleaseEntries();
  // Rows 1..n, to be put in another order (the ".." line cannot move).
  std::span<FileEntry> EntriesAfterParent() {
    ForgetScanKeys();
    return std::span<FileEntry>(entries_).subspan(1);
  }
  void SetFileName(int row, const std::string& name);
  // ClearEntry on the entry of a row: CompactFileList drops it, CollectSelection skips it.
  void ClearEntry(int row);
  static void ClearEntry(FileEntry& entry);

  // ---- the directory and its settings
  const std::string& CurrentDir() const { return currentDir_; }
  void SetCurrentDir(const std::string& dir) { currentDir_ = dir; }
  const std::array<std::string, 1000>& FolderTitles() const { return folderTitles_; }
  bool CabinetPresent() const { return cabinetPresent_; }
  int16_t SortKey() const { return sortKey_; }
  int16_t SortEnabled() const { return sortEnabled_; }
  void SetSortOrder(int16_t sortKey, int16_t sortEnabled);
  // What the last read of the cabinet index could not do, in words; empty when it read all.
  const std::string& IndexNote() const { return indexNote_; }
  // Dir + FileName of the entry the detail panel shows; empty while it shows none.
  const std::string& DetailPath() const { return detailPath_; }
  void SetDetailPath(const std::string& path) { detailPath_ = path; }

  // ---- the selection (rows of the view)
  // The selected message rows (all message rows when allFlag); every other row is deselected.
  int16_t CollectSelection(RowList& rows, bool allFlag);
  void DeselectRow(int row) { view_.SetLineSelected(row, false); }
  // The rows selected now, and the selection set to rows (those the list has, ".." never).
  RowList SelectedRows() const { return view_.SelectedLines(); }
  void SelectRows(const RowList& rows);

  // Rebuilds the list of CurrentDir, sorts it and refills the list box.
  void BuildFileList();
  // The same, but the entries stay where the scan put them and the order of the sort comes back
  // (result[i] is the position among entries 1..n of the entry of row i + 1): for a caller
  // that reads the sorted list once, in that order. The list box shows the scan's order.
  std::vector<uint32_t> BuildFileListOrder();
  int16_t ReadCabinetIndex(std::array<std::string, 1000>& titles);
  int16_t ReadCabinetIndex() { return ReadCabinetIndex(folderTitles_); }
  // Drops the entries that ClearEntry blanked (empty Caption), keeping the others' order.
  void CompactFileList();
  void FillListBox();
  void BeginBusy();
  void EndBusy();
  // The scan of BuildFileList alone: the list as found, before the sort; of a directory of
  // more names than the list holds, the first kMaxListEntries in the listing's order.
  void ScanDirectory();
  // At most this many names are read while a large directory is listed, the rest after it
  // (unbounded by default: as many as the directory's size on the disk promises). For tests.
  void SetListingRoomCap(size_t cap) { listingRoomCap_ = cap; }
  // A probe for the scans from now on (none: nullptr).
  void SetScanProbe(ScanProbe* probe) { probe_ = probe; }
  // The directory had more names than the list holds (the last scan kept the first ones).
  bool TooManyEntries() const { return tooMany_; }
  // The folded sort texts of entries 1..n that the last scan made for the sort key in force, in
  // sorted runs, handed to the sort that follows it; none once the entries or the key changed.
  FoldedRuns TakeScanKeys();

 private:
  void StartList();
  void BuildList(std::vector<uint32_t>* order);
  FileEntry& EntryToChange(int row) {
    Entry(row);  // throws for a row the list does not have
    return entries_[static_cast<size_t>(row)];
  }
  // Names of the listing beyond `listing`, when it comes in two parts, in `more`.
  void LoadCabinetIndex(platform::ResolvedDirectory* dir, const std::vector<platform::DirEntry>* listing,
                        const std::vector<platform::DirEntry>& more = {});
  void ScanWhileListing(platform::ResolvedDirectory& dir, size_t room);
  std::vector<FileEntry> ExamineNames(const std::vector<const platform::DirEntry*>& names, size_t count,
                                      platform::ResolvedDirectory& dir, FileEntry parent);
  void ForgetScanKeys() {
    scanKeys_.clear();
    scanKeyCount_ = 0;
  }

  FileListView& view_;
  RunContext& run_;
  std::vector<FileEntry> entries_;
  std::string currentDir_;
  std::array<std::string, 1000> folderTitles_;
  bool cabinetPresent_ = false;
  bool tooMany_ = false;
  int16_t sortKey_ = 1;
  int16_t sortEnabled_ = 1;
  std::string detailPath_;
  std::string indexNote_;
  ScanProbe* probe_ = nullptr;
  size_t listingRoomCap_ = SIZE_MAX;
  FoldedRuns scanKeys_;  // one run for each of the scan's threads
  size_t scanKeyCount_ = 0;
  int16_t scanKeysFor_ = 0;
  const FileEntry* scanKeysOf_ = nullptr;
};


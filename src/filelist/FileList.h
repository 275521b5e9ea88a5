#pragma once
// The in-memory list of one directory and the operations on it as a whole. The window that
// shows it implements FileListView; tests drive the list headless through a fake view.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// What the list's window shows and reports. Line i of the list box is entry i of FileList.
class FileListView {
 public:
  virtual ~FileListView() = default;
  virtual void ShowPathName(const std::string& text) = 0;  // PathNameBox
  virtual void ClearLines() = 0;
  virtual void AddLine(const std::string& caption, int16_t kind) = 0;  // picture of the kind
  virtual int LineCount() const = 0;
  virtual bool IsLineSelected(int line) const = 0;
  virtual void SetLineSelected(int line, bool selected) = 0;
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

// SelectedFiles: element 0 is not used; elements 1..N hold list indexes.
using SelectionArray = std::vector<int16_t>;
inline int16_t UpperBound(const SelectionArray& selected) {
  return static_cast<int16_t>(selected.empty() ? 0 : selected.size() - 1);
}

class FileListCore {
 public:
  explicit FileListCore(FileListView& view) : view_(view) {}
  FileListView& View() { return view_; }

  std::vector<FileEntry> FileList;
  std::string CurrentDir;
  std::array<std::string, 1000> FolderTitles;
  bool CabinetPresent = false;
  // What the last read of the cabinet index could not do, in words; empty when it read all.
  std::string IndexNote;
  int16_t SortKey = 1;
  int16_t SortEnabled = 1;
  // Dir + FileName of the entry the detail panel shows; empty while it shows none.
  std::string DetailPath;

  // Rebuilds the list of CurrentDir, sorts it and refills the list box.
  void BuildFileList();
  int16_t ReadCabinetIndex(std::array<std::string, 1000>& titles);
  int16_t CollectSelection(SelectionArray& selected, bool allFlag);
  static void ClearEntry(FileEntry& entry);
  // Drops the entries that ClearEntry blanked (empty Caption), keeping the others' order.
  void CompactFileList();
  void FillListBox();
  void BeginBusy();
  void EndBusy();
  // The scan of BuildFileList alone: FileList as found, before the sort.
  void ScanDirectory();
  // A probe for the scans from now on (none: nullptr).
  void SetScanProbe(ScanProbe* probe) { probe_ = probe; }

 private:
  void LoadCabinetIndex(platform::ResolvedDirectory* dir, const std::vector<platform::DirEntry>* listing);
  std::vector<FileEntry> ExamineNames(const std::vector<const platform::DirEntry*>& names, size_t count,
                                      platform::ResolvedDirectory& dir, FileEntry parent);

  FileListView& view_;
  ScanProbe* probe_ = nullptr;
};

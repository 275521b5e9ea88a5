#include "filelist/FileList.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "cabinet/BodyTextStream.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageKinds.h"
#include "filelist/Sorting.h"
#include "util/TextCompare.h"
#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ParallelChunks.h"
#include "platform/ProgressBox.h"
#include "util/PathHelpers.h"

namespace {

constexpr size_t kPathNameWidth = 37;
constexpr const char* kCabinetIndexName = "cabinet.dat";
// A chunk of the scan opens and reads this many small files: some 100 microseconds while
// the cache holds them. The window gets its turn after each chunk.
constexpr size_t kScanChunk = 32;

std::string RightTrimSpaces(std::string text) {
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::string FolderTitleAt(const std::array<std::string, 1000>& titles, int32_t number) {
  return (number >= 0 && number < 1000) ? titles[static_cast<size_t>(number)] : std::string();
}

}  // namespace

bool IsUnreachableName(const std::string& hostName) { return hostName.find('\\') != std::string::npos; }

ListPicture PictureOfKind(int16_t kind) {
  switch (kind) {
    case KIND_NONCABINET: return ListPicture::NormalFile;
    case KIND_EMAIL: return ListPicture::EMail;
    case KIND_FORUM_MESSAGE: return ListPicture::Message;
    case KIND_FORUM_THREAD: return ListPicture::Thread;
    case KIND_ARTICLE: return ListPicture::Article;
    case KIND_ENS_STORY: return ListPicture::ENS;
    case KIND_DIRECTORY: return ListPicture::Directory;
    case KIND_FOLDER: return ListPicture::Folder;
    case KIND_PARENT: return ListPicture::Directory;
    default: return ListPicture::Error;  // Infoplex, unreadable and unknown types
  }
}

std::string PathNameText(const std::string& dir) {
  if (dir.size() <= kPathNameWidth) return dir;
  return "*** " + dir.substr(dir.size() - kPathNameWidth);
}

std::vector<std::string> FolderListLines(const std::array<std::string, 1000>& titles) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < titles.size(); ++i) {
    // The title is shown up to its NUL padding, as the folder captions of the list are.
    if (!titles[i].empty()) lines.push_back("Folder " + std::to_string(i) + " - " + TrimAtNul(titles[i]));
  }
  return lines;
}

// ---- Cabinet index --------------------------------------------------------------------

namespace {

// The records are searched for in the first MiB after the 19 bytes of the head: room for
// 1000 folders however long their records are, and no more than a settings-sized read of a
// huge or sparse file.
constexpr int64_t kIndexHead = 19;
constexpr int64_t kIndexReadLimit = 1 << 20;

std::string IndexTooLargeText(const std::string& dosPath) {
  return dosPath + " is larger than 1 MB: only its first 1 MB was read, so folders recorded after that show "
                   "without their titles";
}

int16_t ReadCabinetIndexAt(const platform::ResolvedPath& path, std::array<std::string, 1000>& titles,
                           std::string& note) {
  for (auto& title : titles) title.clear();
  note.clear();
  std::string text;
  {
    platform::BinaryFile file = platform::BinaryFile::OpenRead(path);
    if (file.Length() > kIndexHead) {
      file.Seek(kIndexHead);
      text = file.ReadUpTo(static_cast<size_t>(std::min(file.Length() - kIndexHead, kIndexReadLimit)));
    }
    if (file.Length() - kIndexHead > kIndexReadLimit) note = IndexTooLargeText(path.dos);
    file.Close();
  }
  int16_t count = 0;
  // Each folder record: "FOLDER", two bytes, a three-digit number, a 19-character title.
  for (size_t p = FindNoCase(text, "FOLDER"); p != std::string::npos; p = FindNoCase(text, "FOLDER", p + 1)) {
    int32_t number = LeadingNumber(p + 8 < text.size() ? std::string_view(text).substr(p + 8, 3) : "");
    if (number < 0 || number >= 1000) continue;  // not a record: no slot to keep it in
    std::string title = p + 11 < text.size() ? text.substr(p + 11, 19) : std::string();
    titles[static_cast<size_t>(number)] = RightTrimSpaces(title);
    if (count < INT16_MAX) ++count;
  }
  return count;
}

}  // namespace

int16_t FileListCore::ReadCabinetIndex(std::array<std::string, 1000>& titles) {
  return ReadCabinetIndexAt(run_.Drives().ResolvePath(currentDir_ + kCabinetIndexName), titles, indexNote_);
}

// ---- Scan -----------------------------------------------------------------------------

namespace {

void ExamineSubdirectory(FileEntry& entry, bool cabinetPresent, const std::array<std::string, 1000>& titles) {
  if (!cabinetPresent) {
    entry.Kind = entry.Group = KIND_DIRECTORY;
    return;
  }
  if (EqualsNoCase(entry.FileName, "general")) {
    entry.Kind = entry.Group = KIND_FOLDER;
  } else if (StartsWithNoCase(entry.FileName, "folder00.")) {
    int32_t number = LeadingNumber(std::string_view(entry.FileName).substr(entry.FileName.size() - 3));
    entry.Kind = entry.Group = KIND_FOLDER;
    entry.Caption = TrimAtNul(FolderTitleAt(titles, number)) + " - Folder " + std::to_string(number);
  }
}

void TakeSummary(FileEntry& entry, MessageSummary& summary) {
  entry.Kind = summary.Kind;
  if (entry.Kind == 0) return;
  entry.Group = GROUP_MESSAGE;
  entry.Caption = std::move(summary.Subject);
  entry.DateText = std::move(summary.Date);
  if (entry.Kind == KIND_EMAIL || entry.Kind == KIND_FORUM_MESSAGE) {
    entry.To = std::move(summary.To);
    entry.From = std::move(summary.From);
  }
}

// With a probe the file is read ahead far enough for most of its text as well.
void ExamineFile(FileEntry& entry, const platform::ResolvedDirectory& dir, ScanProbe* probe) {
  entry.Kind = entry.Group = 0;
  MessageSummary summary;
  platform::BinaryFile file = platform::BinaryFile::OpenListedFile(
      dir, entry.FileName, probe ? kTextReadAhead : platform::BinaryFile::kFirstBlock);
  ReadMessageSummary(summary, file);
  TakeSummary(entry, summary);
  if (probe && entry.Kind != 0) probe->Examine(entry, file);
  file.Close();
}

// One malformed or unreadable file must not hide the rest of the directory: every file
// error while an entry is examined (a 16-bit overflow of a bad header included) marks it.
FileEntry ExamineEntry(const platform::DirEntry& found, const std::string& dir,
                       const platform::ResolvedDirectory& resolved, bool cabinetPresent,
                       const std::array<std::string, 1000>& titles, ScanProbe* probe) {
  FileEntry entry;
  entry.Dir = dir;
  entry.FileName = found.name;
  entry.Caption = found.name;
  if (IsUnreachableName(found.name)) return FileEntry{dir, found.name, KIND_UNREADABLE, found.name, "", "", "", GROUP_OTHER};
  try {
    if (found.attributes & platform::ATTR_DIRECTORY) ExamineSubdirectory(entry, cabinetPresent, titles);
    else ExamineFile(entry, resolved, probe);
  } catch (const platform::FileError&) {
    entry = FileEntry{dir, found.name, KIND_UNREADABLE, found.name, "", "", "", GROUP_OTHER};
  }
  return entry;
}

}  // namespace

void FileListCore::BuildFileList() {
  platform::OperationScope operation;
  BeginBusy();
  view_.ShowPathName(PathNameText(currentDir_));
  // The panel shows a message of the list in view only: of another directory it is cleared.
  if (!detailPath_.empty() && detailPath_.substr(0, detailPath_.rfind('\\') + 1) != currentDir_) {
    detailPath_.clear();
    view_.ClearDetailPanel();
  }
  platform::ProgressBox& progress = run_.Progress();
  progress.SetCaption("Creating file list");
  progress.SetText("Analyzing Files");
  progress.Show();
  try {
    ScanDirectory();
  } catch (const platform::FileError& error) {
    EndBusy();
    progress.Hide();
    view_.SetListEnabled(false);
    view_.ReportIncompleteList(error.what());
    return;
  } catch (const std::exception&) {
    EndBusy();
    progress.Hide();
    view_.SetListEnabled(false);
    view_.ShowListProblem("");
    return;
  }
  EndBusy();
  SortFileList(*this);
  progress.Hide();
  FillListBox();
  view_.ShowListProblem(tooMany_ ? kTooManyEntries : "");
}

namespace {

// The index among the names of the directory's listing: the exact name, else the first
// that matches without regard to case (as a DOS path to it would resolve).
std::optional<platform::ResolvedPath> ListedIndex(const platform::ResolvedDirectory& dir,
                                                  const std::vector<platform::DirEntry>& listing) {
  const platform::DirEntry* match = nullptr;
  for (const platform::DirEntry& found : listing) {
    if (found.name == kCabinetIndexName) {
      match = &found;
      break;
    }
    if (!match && EqualsNoCase(found.name, kCabinetIndexName)) match = &found;
  }
  if (!match || match->attributes != 0) return std::nullopt;
  return dir.Listed(match->name);
}

}  // namespace

// The index is looked up in the listing when there is one, else on the disk.
void FileListCore::LoadCabinetIndex(platform::ResolvedDirectory* dir, const std::vector<platform::DirEntry>* listing) {
  cabinetPresent_ = false;
  if (!dir) return;  // a path that does not resolve has no index either
  std::optional<platform::ResolvedPath> index =
      listing ? ListedIndex(*dir, *listing) : std::optional<platform::ResolvedPath>(dir->Find(kCabinetIndexName));
  if (!index || !platform::FileExists(*index)) return;
  int16_t count = 0;
  try {
    count = ReadCabinetIndexAt(*index, folderTitles_, indexNote_);
  } catch (const platform::FileError&) {
    // An index that cannot be read counts as none.
    for (auto& title : folderTitles_) title.clear();
    return;
  }
  if (!indexNote_.empty()) view_.ReportIndexProblem(indexNote_);
  if (count == 0) return;
  cabinetPresent_ = true;
  if (view_.FolderListEmpty()) view_.ShowFolderList(FolderListLines(folderTitles_));
}

// The directory is resolved and listed once; every listed name is opened by its host path.
// A directory that cannot be listed ends the scan after the index was looked for and the
// list emptied, as ever. The names are examined on a few threads when there are many; the
// list keeps the order of the listing.
void FileListCore::ScanDirectory() {
  tooMany_ = false;
  std::optional<platform::ResolvedDirectory> dir = platform::ResolvedDirectory::TryResolve(run_.Drives(), currentDir_);
  std::vector<platform::DirEntry> listing;
  std::exception_ptr failure;
  try {
    listing = dir ? platform::ListDirectory(*dir) : platform::ListDirectory(run_.Drives(), currentDir_);
  } catch (const platform::FileError&) {
    failure = std::current_exception();
  }
  LoadCabinetIndex(dir ? &*dir : nullptr, failure ? nullptr : &listing);
  StartList();
  FileEntry parent = entries_[0];
  if (failure) std::rethrow_exception(failure);
  if (!dir) platform::ThrowError(platform::ERR_PATH_NOT_FOUND);  // listed, yet gone at once
  std::vector<const platform::DirEntry*> names;
  names.reserve(listing.size());
  for (const platform::DirEntry& found : listing) {
    if (found.name != "." && found.name != "..") names.push_back(&found);
  }
  // The list holds the first kMaxListEntries names; the window says that there are more.
  const size_t kept = std::min(names.size(), static_cast<size_t>(kMaxListEntries));
  entries_ = ExamineNames(names, kept, *dir, std::move(parent));
  scanKeysOf_ = entries_.data();  // the keys view the texts of these entries, where they lie
  tooMany_ = names.size() > kept;
}

namespace {

// Writes a byte into each page of new storage, on the scan's threads: the faults of megabytes
// of fresh memory, taken on one thread while it makes the entries, would hold up the scan. The
// pages come in a few large chunks: in small ones the calling thread would take most of them
// before the other threads have started.
void TouchPages(void* storage, size_t bytes, unsigned threads) {
  constexpr size_t kPage = 4096, kLeastPagesPerChunk = 64;
  const size_t pages = (bytes + kPage - 1) / kPage;
  const size_t pagesPerChunk = std::max(kLeastPagesPerChunk, pages / (2 * size_t{threads}));
  auto* const start = static_cast<volatile char*>(storage);
  platform::ForEachChunk(pages, pagesPerChunk, threads, [start](size_t begin, size_t end) {
    for (size_t page = begin; page < end; ++page) start[page * kPage] = 0;
  });
}

}  // namespace

// The entries of the first `count` names after the parent line. The workers read copies of
// the directory's text and titles: the window's turns, taken meanwhile, may change the core's.
std::vector<FileEntry> FileListCore::ExamineNames(const std::vector<const platform::DirEntry*>& names, size_t count,
                                                  platform::ResolvedDirectory& dir, FileEntry parent) {
  const unsigned threads = platform::ReadThreadsFor(count);
  std::vector<FileEntry> entries;
  entries.reserve(count + 1);
  TouchPages(entries.data(), entries.capacity() * sizeof(FileEntry), threads);
  entries.resize(count + 1);
  entries[0] = std::move(parent);
  const std::string dirText = currentDir_;
  const bool cabinetPresent = cabinetPresent_;
  const auto titles = std::make_unique<const std::array<std::string, 1000>>(folderTitles_);
  // The sort that follows orders by a text: each is folded here, while it is at hand.
  const int16_t textKey = sortEnabled_ != 0 && SortTextOf(entries[0], sortKey_) ? sortKey_ : 0;
  scanKeys_.reset(textKey ? new FoldedText[count] : nullptr);
  scanKeyCount_ = textKey ? count : 0;
  scanKeysFor_ = textKey;
  dir.OpenForNames();
  platform::ForEachChunk(
      count, kScanChunk, threads,
      [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
          entries[i + 1] = ExamineEntry(*names[i], dirText, dir, cabinetPresent, *titles, probe_);
          if (textKey) scanKeys_[i] = FoldText(*SortTextOf(entries[i + 1], textKey), static_cast<uint32_t>(i));
        }
      },
      [this] { run_.DoEvents(); });
  return entries;
}

std::unique_ptr<FoldedText[]> FileListCore::TakeScanKeys() {
  std::unique_ptr<FoldedText[]> keys;
  const bool current = scanKeysFor_ == sortKey_ && scanKeysOf_ == entries_.data() && scanKeyCount_ + 1 == entries_.size();
  if (current) keys = std::move(scanKeys_);
  ForgetScanKeys();
  return keys;
}

// ---- Entries ---------------------------------------------------------------------------

FileListCore::FileListCore(FileListView& view, RunContext& run) : view_(view), run_(run) { StartList(); }

// The list as a scan starts it: the ".." line alone. The view keeps its lines until the
// next refill (a view that reads the entries finds fewer of them meanwhile).
void FileListCore::StartList() {
  ForgetScanKeys();
  std::vector<FileEntry>().swap(entries_);
  FileEntry parent;
  parent.Caption = "..";
  parent.Kind = KIND_PARENT;
  parent.Dir = ParentDirectory(currentDir_);
  entries_.push_back(std::move(parent));
}

const FileEntry* FileListCore::Find(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(row)];
}

const FileEntry& FileListCore::Entry(int row) const {
  const FileEntry* entry = Find(row);
  if (!entry) throw platform::FileError(9, "Subscript out of range");
  return *entry;
}

void FileListCore::SetEntries(std::vector<FileEntry> entries) {
  if (entries.empty() || entries[0].Kind != KIND_PARENT) throw std::invalid_argument("a list starts with its \"..\" line");
  if (entries.size() > static_cast<size_t>(kMaxListEntries) + 1) throw std::invalid_argument("more entries than a list holds");
  ForgetScanKeys();
  entries_ = std::move(entries);
}

std::vector<FileEntry> FileListCore::ReleaseEntries() {
  std::vector<FileEntry> entries = std::move(entries_);
  StartList();
  return entries;
}

void FileListCore::SetFileName(int row, const std::string& name) {
  if (row <= 0) return;  // the ".." line has no file
  EntryToChange(row).FileName = name;
}

void FileListCore::ClearEntry(int row) {
  if (row <= 0) return;
  ForgetScanKeys();
  ClearEntry(EntryToChange(row));
}

void FileListCore::SetSortOrder(int16_t sortKey, int16_t sortEnabled) {
  sortKey_ = sortKey;
  sortEnabled_ = sortEnabled;
}

// ---- Selection, compaction, list box --------------------------------------------------

// One step of the view: the rows to keep selected are found in the core, then set at once.
int16_t FileListCore::CollectSelection(RowList& rows, bool allFlag) {
  rows.clear();
  const int lines = std::min(view_.LineCount(), static_cast<int>(entries_.size()));
  if (lines == 0) return 0;
  auto isMessage = [this](int line) { return entries_[static_cast<size_t>(line)].Group == GROUP_MESSAGE; };
  const RowList chosen = allFlag ? RowList() : view_.SelectedLines();
  bool othersSelected = allFlag;
  if (allFlag) {
    for (int i = 1; i < lines; ++i)
      if (isMessage(i)) rows.push_back(i);
  } else {
    // Line 0 is the ".." line: a range selection may have taken it, it is never acted upon.
    for (int line : chosen) {
      if (line >= 1 && line < lines && isMessage(line)) rows.push_back(line);
      else othersSelected = true;
    }
  }
  if (othersSelected) view_.SelectLines(rows);
  return static_cast<int16_t>(rows.size());
}

void FileListCore::SelectRows(const RowList& rows) {
  RowList kept;
  kept.reserve(rows.size());
  for (int row : rows)
    if (row >= 1 && static_cast<size_t>(row) < entries_.size()) kept.push_back(row);
  view_.SelectLines(kept);
}

void FileListCore::ClearEntry(FileEntry& entry) {
  entry.Dir.clear();
  entry.FileName.clear();
  entry.Caption.clear();
  entry.To.clear();
  entry.From.clear();
  entry.DateText.clear();
  entry.Kind = 0;
  entry.Group = GROUP_CLEARED;
}

void FileListCore::CompactFileList() {
  ForgetScanKeys();
  try {
    std::vector<FileEntry> kept;
    kept.reserve(entries_.size());
    for (FileEntry& entry : entries_) {
      // A message with an empty subject also has an empty Caption; only blanked entries go.
      if (!entry.Caption.empty() || entry.Group != GROUP_CLEARED) kept.push_back(std::move(entry));
    }
    entries_ = std::move(kept);
  } catch (const std::bad_alloc&) {
    platform::MsgBox(run_.Boxes(), platform::ErrorText(platform::ERR_OUT_OF_MEMORY));
  }
}

void FileListCore::FillListBox() {
  try {
    BeginBusy();
    view_.SetListEnabled(true);
    view_.ShowLines(entries_);
    EndBusy();
    view_.FocusList();
  } catch (const std::exception&) {
    EndBusy();
    view_.SetListEnabled(false);
    view_.SetSortAndSearchEnabled(false);
  }
}

void FileListCore::BeginBusy() { view_.SetBusy(true); }

void FileListCore::EndBusy() { view_.SetBusy(false); }

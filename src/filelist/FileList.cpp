#include "filelist/FileList.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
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
// The entry is made where the list keeps it.
void MarkUnreadable(FileEntry& entry, const platform::DirEntry& found, const std::string& dir) {
  entry = FileEntry{dir, found.name, KIND_UNREADABLE, found.name, "", "", "", GROUP_OTHER};
}

bool IsSubdirectory(const platform::DirEntry& found) {
  return (found.attributes & platform::ATTR_DIRECTORY) != 0 && !IsUnreachableName(found.name);
}

void StartEntry(FileEntry& entry, const platform::DirEntry& found, const std::string& dir) {
  entry.Dir = dir;
  entry.FileName = found.name;
  entry.Caption = found.name;
}

// The entry of a name that is no subdirectory: it needs no cabinet index.
void ExamineFileEntry(FileEntry& entry, const platform::DirEntry& found, const std::string& dir,
                      const platform::ResolvedDirectory& resolved, ScanProbe* probe) {
  StartEntry(entry, found, dir);
  if (IsUnreachableName(found.name)) return MarkUnreadable(entry, found, dir);
  try {
    ExamineFile(entry, resolved, probe);
  } catch (const platform::FileError&) {
    MarkUnreadable(entry, found, dir);
  }
}

void ExamineEntry(FileEntry& entry, const platform::DirEntry& found, const std::string& dir,
                  const platform::ResolvedDirectory& resolved, bool cabinetPresent,
                  const std::array<std::string, 1000>& titles, ScanProbe* probe) {
  if (!IsSubdirectory(found)) return ExamineFileEntry(entry, found, dir, resolved, probe);
  StartEntry(entry, found, dir);
  ExamineSubdirectory(entry, cabinetPresent, titles);
}

}  // namespace

void FileListCore::BuildFileList() { BuildList(nullptr); }

std::vector<uint32_t> FileListCore::BuildFileListOrder() {
  std::vector<uint32_t> order;
  BuildList(&order);
  return order;
}

void FileListCore::BuildList(std::vector<uint32_t>* order) {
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
  if (order) {
    *order = SortedFileListOrder(*this);
  } else {
    SortFileList(*this);
  }
  progress.Hide();
  FillListBox();
  view_.ShowListProblem(tooMany_ ? kTooManyEntries : "");
}

namespace {

// The index among the names of the directory's listing (given in two parts, the second
// possibly empty): the exact name, else the first that matches without regard to case (as a
// DOS path to it would resolve).
std::optional<platform::ResolvedPath> ListedIndex(const platform::ResolvedDirectory& dir,
                                                  const std::vector<platform::DirEntry>& listing,
                                                  const std::vector<platform::DirEntry>& more) {
  const platform::DirEntry* match = nullptr;
  for (const std::vector<platform::DirEntry>* part : {&listing, &more}) {
    for (const platform::DirEntry& found : *part) {
      if (found.name == kCabinetIndexName) {
        match = &found;
        break;
      }
      if (!match && EqualsNoCase(found.name, kCabinetIndexName)) match = &found;
    }
    if (match && match->name == kCabinetIndexName) break;
  }
  if (!match || match->attributes != 0) return std::nullopt;
  return dir.Listed(match->name);
}

}  // namespace

// The index is looked up in the listing when there is one, else on the disk.
void FileListCore::LoadCabinetIndex(platform::ResolvedDirectory* dir, const std::vector<platform::DirEntry>* listing,
                                    const std::vector<platform::DirEntry>& more) {
  cabinetPresent_ = false;
  if (!dir) return;  // a path that does not resolve has no index either
  std::optional<platform::ResolvedPath> index =
      listing ? ListedIndex(*dir, *listing, more) : std::optional<platform::ResolvedPath>(dir->Find(kCabinetIndexName));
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
  // A large directory is read while it is listed; the size it has on the disk says which is.
  if (dir && platform::ReadThreadsFor(kMaxListEntries, run_.ReadThreadsCap()) > 1) {
    const size_t room = std::min({platform::NamesBound(*dir), listingRoomCap_, static_cast<size_t>(kMaxListEntries)});
    if (platform::ReadThreadsFor(room, run_.ReadThreadsCap()) > 1) return ScanWhileListing(*dir, room);
  }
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

// Fresh entries, their pages taken on the scan's threads.
std::vector<FileEntry> FreshEntries(size_t count, unsigned threads) {
  std::vector<FileEntry> entries;
  entries.reserve(count);
  TouchPages(entries.data(), entries.capacity() * sizeof(FileEntry), threads);
  entries.resize(count);
  return entries;
}

// The sort key whose texts the scan folds for the sort that follows it; 0 for none.
int16_t FoldedKeyOf(int16_t sortKey, int16_t sortEnabled) {
  return sortEnabled != 0 && SortTextOf(FileEntry{}, sortKey) ? sortKey : 0;
}

// A run of folded sort texts for each thread of a scan of about `count` names (none without a
// text key), each with room for its share.
FoldedRuns RunsFor(size_t count, unsigned threads, int16_t textKey) {
  FoldedRuns runs(textKey ? threads : 0);
  for (std::vector<FoldedText>& run : runs) run.reserve(count / threads + count / (4 * threads) + kScanChunk);
  return runs;
}

// The sort text of the entry at position i folded into run, when the sort orders by a text.
void FoldInto(std::vector<FoldedText>& run, const FileEntry& entry, int16_t textKey, size_t i) {
  if (textKey) run.push_back(FoldText(*SortTextOf(entry, textKey), static_cast<uint32_t>(i)));
}

// A listing handed to readers on other threads while it goes on. The first `room` names lie
// where they were put from the start, so a reader may look at any name already published while
// more are added; the names beyond them wait in a list of their own.
class PublishedListing {
 public:
  explicit PublishedListing(size_t room) : room_(room) {
    first_.reserve(room);
    base_ = first_.data();
  }

  void Add(platform::DirEntry&& entry) {
    if (first_.size() == room_) return rest_.push_back(std::move(entry));
    first_.push_back(std::move(entry));
    published_.store(first_.size(), std::memory_order_release);
  }
  void End(bool complete) {
    complete_ = complete;
    ended_.store(true, std::memory_order_release);
  }

  // Name `index` (below the room) once it is published; nullptr when the listing ended without
  // it, or failed.
  const platform::DirEntry* WaitFor(size_t index) const {
    for (;;) {
      const bool ended = ended_.load(std::memory_order_acquire);
      if (ended && !complete_) return nullptr;
      if (published_.load(std::memory_order_acquire) > index) return base_ + index;
      if (ended) return nullptr;
      std::this_thread::yield();
    }
  }

  // Once the listing ended:
  size_t Room() const { return room_; }
  const std::vector<platform::DirEntry>& First() const { return first_; }
  const std::vector<platform::DirEntry>& Rest() const { return rest_; }
  size_t Count() const { return first_.size() + rest_.size(); }

 private:
  const size_t room_;
  std::vector<platform::DirEntry> first_, rest_;
  const platform::DirEntry* base_;  // first_.data(): the reserved room never moves
  std::atomic<size_t> published_{0};
  std::atomic<bool> ended_{false};
  bool complete_ = false;  // written before ended_
};

// Readers of the files among the names a listing publishes, chunk by chunk, each thread with
// a run of the sort texts it folds; subdirectories wait until the cabinet index is known.
struct ListingReaders {
  ListingReaders(const PublishedListing& listing, std::vector<FileEntry>& entries, const std::string& dirText,
                 const platform::ResolvedDirectory& dir, ScanProbe* probe, int16_t textKey, FoldedRuns& runs)
      : listing(listing), entries(entries), dirText(dirText), dir(dir), probe(probe), textKey(textKey), runs(runs) {}

  const PublishedListing& listing;
  std::vector<FileEntry>& entries;  // room for the listing's room, after the parent line
  const std::string& dirText;
  const platform::ResolvedDirectory& dir;
  ScanProbe* probe;
  int16_t textKey;
  FoldedRuns& runs;
  std::atomic<size_t> next{0};
  std::atomic<bool> stopped{false};
  std::mutex failureMutex;
  std::exception_ptr failure;

  void Read(unsigned worker, const std::function<void()>& turn) {
    try {
      while (!stopped.load(std::memory_order_relaxed) && ReadChunk(worker, next.fetch_add(kScanChunk))) {
        if (turn) turn();
      }
      if (textKey) std::sort(runs[worker].begin(), runs[worker].end(), FoldedLess());
    } catch (...) {
      std::lock_guard<std::mutex> lock(failureMutex);
      if (!failure) failure = std::current_exception();
      stopped = true;
    }
  }

  // False when no name is left to read.
  bool ReadChunk(unsigned worker, size_t begin) {
    const size_t end = std::min(begin + kScanChunk, listing.Room());
    for (size_t i = begin; i < end; ++i) {
      const platform::DirEntry* found = listing.WaitFor(i);
      if (!found) return false;
      if (IsSubdirectory(*found)) continue;
      ExamineFileEntry(entries[i + 1], *found, dirText, dir, probe);
      if (textKey) FoldInto(runs[worker], entries[i + 1], textKey, i);
    }
    return begin < end;
  }
};

// What the names left to examine after the readers are examined with.
struct RestOfListing {
  const PublishedListing& listing;
  std::vector<FileEntry>& entries;
  size_t kept;
  const std::string& dirText;
  const platform::ResolvedDirectory& dir;
  bool cabinetPresent;
  const std::array<std::string, 1000>& titles;
  ScanProbe* probe;
  int16_t textKey;
  unsigned threads;
};

// Examines entry i, its sort text folded into keys.
void ExamineInto(const RestOfListing& rest, size_t i, const platform::DirEntry& found, std::vector<FoldedText>& keys) {
  ExamineEntry(rest.entries[i + 1], found, rest.dirText, rest.dir, rest.cabinetPresent, rest.titles, rest.probe);
  FoldInto(keys, rest.entries[i + 1], rest.textKey, i);
}

// The subdirectories among the names the readers saw, then the names beyond their room (read
// as a scan that lists first reads them), each with runs of sort texts of their own.
void ExamineTheRest(const RestOfListing& rest, FoldedRuns& runs) {
  const size_t seen = std::min(rest.kept, rest.listing.Room());
  std::vector<FoldedText> keys;
  for (size_t i = 0; i < seen; ++i)
    if (IsSubdirectory(rest.listing.First()[i])) ExamineInto(rest, i, rest.listing.First()[i], keys);
  FoldedRuns beyond(rest.threads);
  platform::ForEachChunkOfWorkers(
      rest.kept - seen, kScanChunk, rest.threads,
      [&](unsigned worker, size_t begin, size_t end) {
        for (size_t i = seen + begin; i < seen + end; ++i)
          ExamineInto(rest, i, rest.listing.Rest()[i - seen], beyond[worker]);
      },
      [&](unsigned worker) { std::sort(beyond[worker].begin(), beyond[worker].end(), FoldedLess()); });
  if (!rest.textKey) return;
  std::sort(keys.begin(), keys.end(), FoldedLess());
  runs.push_back(std::move(keys));
  for (std::vector<FoldedText>& run : beyond) runs.push_back(std::move(run));
}

// The entries of the first `count` names after the parent line. The workers read copies of
// the directory's text and titles: the window's turns, taken meanwhile, may change the core's.
std::vector<FileEntry> FileListCore::ExamineNames(const std::vector<const platform::DirEntry*>& names, size_t count,
                                                  platform::ResolvedDirectory& dir, FileEntry parent) {
  const unsigned threads = platform::ReadThreadsFor(count, run_.ReadThreadsCap());
  std::vector<FileEntry> entries = FreshEntries(count + 1, threads);
  entries[0] = std::move(parent);
  const std::string dirText = currentDir_;
  const bool cabinetPresent = cabinetPresent_;
  const auto titles = std::make_unique<const std::array<std::string, 1000>>(folderTitles_);
  // The sort that follows orders by a text: each is folded here, while it is at hand.
  const int16_t textKey = FoldedKeyOf(sortKey_, sortEnabled_);
  // Each thread sorts the texts it folded after its last chunk, beside the others.
  scanKeys_ = RunsFor(count, threads, textKey);
  scanKeyCount_ = textKey ? count : 0;
  scanKeysFor_ = textKey;
  dir.OpenForNames();
  platform::ForEachChunkOfWorkers(
      count, kScanChunk, threads,
      [&](unsigned worker, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
          ExamineEntry(entries[i + 1], *names[i], dirText, dir, cabinetPresent, *titles, probe_);
          if (textKey) FoldInto(scanKeys_[worker], entries[i + 1], textKey, i);
        }
      },
      [this](unsigned worker) {
        if (!scanKeys_.empty()) std::sort(scanKeys_[worker].begin(), scanKeys_[worker].end(), FoldedLess());
      },
      [this] { run_.DoEvents(); });
  return entries;
}

// A large directory: while the caller lists it, helper threads read the files among the names
// already listed; then the caller reads the cabinet index from the listing and joins them. The
// subdirectories, which depend on the index, are examined last, and so are the names beyond the
// room the directory's size promised (none, unless the host's size misled). The list and the
// failures are those of a scan that lists first and reads after.
void FileListCore::ScanWhileListing(platform::ResolvedDirectory& dir, size_t room) {
  const unsigned threads = platform::ReadThreadsFor(room, run_.ReadThreadsCap());
  const int16_t textKey = FoldedKeyOf(sortKey_, sortEnabled_);
  const std::string dirText = currentDir_;
  PublishedListing listing(room);
  std::vector<FileEntry> entries = FreshEntries(room + 1, threads);
  FoldedRuns runs = RunsFor(room, threads, textKey);
  dir.OpenForNames();
  ListingReaders readers{listing, entries, dirText, dir, probe_, textKey, runs};
  std::exception_ptr listingFailure;
  {
    platform::StartedWorkers helpers(threads - 1, [&readers](unsigned worker) { readers.Read(worker, {}); });
    try {
      // The window's turn every few names, as the reading gives it every few files.
      platform::ListDirectory(dir, [&listing, this](platform::DirEntry&& found) {
        listing.Add(std::move(found));
        if (listing.Count() % kScanChunk == 0) run_.DoEvents();
      });
    } catch (const platform::FileError&) {
      listingFailure = std::current_exception();
    }
    listing.End(!listingFailure);
    LoadCabinetIndex(&dir, listingFailure ? nullptr : &listing.First(), listing.Rest());
    if (!listingFailure) readers.Read(0, [this] { run_.DoEvents(); });
    helpers.Join();
  }
  StartList();
  FileEntry parent = entries_[0];
  if (listingFailure) std::rethrow_exception(listingFailure);
  if (readers.failure) std::rethrow_exception(readers.failure);
  const size_t count = listing.Count();
  const size_t kept = std::min(count, static_cast<size_t>(kMaxListEntries));
  entries.resize(kept + 1);
  entries[0] = std::move(parent);
  ExamineTheRest({listing, entries, kept, currentDir_, dir, cabinetPresent_, folderTitles_, probe_, textKey, threads}, runs);
  entries_ = std::move(entries);
  scanKeys_ = std::move(runs);
  scanKeyCount_ = textKey ? kept : 0;
  scanKeysFor_ = textKey;
  scanKeysOf_ = entries_.data();
  tooMany_ = count > kept;
}

FoldedRuns FileListCore::TakeScanKeys() {
  FoldedRuns keys;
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

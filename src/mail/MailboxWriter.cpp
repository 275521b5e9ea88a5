#include "mail/MailboxWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>
#include <new>
#include <optional>

#include "cabinet/MessageKinds.h"
#include "mail/BackgroundWrites.h"
#include "mail/MailSource.h"
#include "platform/BinaryFile.h"
#include "platform/Directories.h"
#include "platform/Drives.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/ParallelChunks.h"
#include "platform/PendingFile.h"
#include "util/TextCompare.h"

namespace mail {
namespace {

constexpr int kCreateAttempts = 100;
constexpr size_t kWritePiece = 1 << 20;
constexpr int kNameCandidates = 10000;

// Removes a file of the run; one already gone is fine, any other failure is kept for the report.
void RemoveOwnFile(const platform::DriveTable& drives, const std::string& dosPath,
                   std::vector<std::string>& leftovers) noexcept {
  try {
    platform::DeleteFile(drives, dosPath);
  } catch (const platform::FileError& error) {
    if (error.Number() != platform::ERR_FILE_NOT_FOUND) leftovers.push_back(platform::LeftoverText(dosPath, error));
  } catch (const std::exception& error) {
    leftovers.push_back(platform::LeftoverText(dosPath, error));
  }
}

// A temporary name beside the mailbox that nobody takes between the choice and the creation.
template <typename Create>
std::string CreateTemporary(const platform::DriveTable& drives, const std::string& targetDir, Create create) {
  for (int attempt = 1;; ++attempt) {
    std::string path = platform::TemporaryPathBeside(drives, targetDir + "mailbox");
    try {
      create(path);
      return path;
    } catch (const platform::FileError& error) {
      if (error.Number() != platform::ERR_FILE_ALREADY_EXISTS || attempt == kCreateAttempts) throw;
    }
  }
}

class MboxFile : public MailboxFile {
 public:
  MboxFile(const platform::DriveTable& drives, const std::string& targetDir) : drives_(drives) {
    path_ = CreateTemporary(
        drives, targetDir, [this](const std::string& path) { file_ = platform::BinaryFile::CreateNew(drives_, path); });
  }
  // Messages are gathered into writes of about kWritePiece bytes.
  void Add(const MailItem& item, const MailOptions& options) override {
    pending_.append(MboxFromLine(item)).append("\n");
    WriteMessage(item, MailFormat::Mbox, options, [this](std::string_view part) {
      pending_.append(part);
      if (pending_.size() >= kWritePiece) Flush();
    });
    pending_.append("\n");
  }
  void Place(const std::string& finalPath) override {
    if (file_.IsOpen()) {
      Flush();
      file_.Sync();
      file_.Close();
    }
    platform::RenameNoReplace(drives_, path_, finalPath);
    path_ = finalPath;  // ours now: a failed sync of the directory takes it away again
    platform::SyncDirectoryOf(drives_, finalPath);
    path_.clear();
  }
  void Discard(std::vector<std::string>& leftovers) noexcept override {
    try {
      file_ = platform::BinaryFile();  // closes without reporting what the close says
    } catch (...) {
    }
    if (!path_.empty()) RemoveOwnFile(drives_, path_, leftovers);
  }

 private:
  void Flush() {
    file_.Write(pending_);
    pending_.clear();
  }

  const platform::DriveTable& drives_;
  std::string path_;
  platform::BinaryFile file_;
  std::string pending_;  // messages are written in large pieces
};

int DigitsOf(size_t count) {
  int digits = 1;
  for (; count >= 10; count /= 10) ++digits;
  return digits;
}

// Threads that write the files of a directory of `expected` messages beside the reading: none
// for a small one, or while a fault plan numbers the calls. The creations in one directory
// wait for its lock in turn: the other threads write, start the writeback and close while one
// creates, and more would only wait.
constexpr unsigned kWriteThreads = 3;
unsigned WriteThreadsFor(size_t expected, unsigned cap) {
  const unsigned threads = platform::ReadThreadsFor(expected, cap);
  return threads > 1 ? std::min(threads, kWriteThreads) : 0;
}

// A directory of message files (EML, Maildir). Its files are not synced one by one: the
// directory is visible only once renamed, and one sync of the file system before the rename
// makes them all durable at once.
class MessageDirectory : public MailboxFile {
 public:
  MessageDirectory(const platform::DriveTable& drives, const std::string& targetDir, size_t expected, unsigned cap)
      : drives_(drives), writes_(WriteThreadsFor(expected, cap)) {
    path_ = CreateTemporary(drives, targetDir,
                            [&drives](const std::string& path) { platform::MakeDirectory(drives, path); });
    host_ = drives.DosToHost(path_);
  }
  void Place(const std::string& finalPath) override {
    writes_.Finish();
    BeforePlace();
    platform::SyncFileSystemOf(drives_, path_);
    platform::RenameNoReplace(drives_, path_, finalPath);
    path_ = finalPath;
    host_ = drives_.DosToHost(finalPath);
    platform::SyncDirectoryOf(drives_, finalPath);
    path_.clear();
  }
  void Discard(std::vector<std::string>& leftovers) noexcept override {
    writes_.Abandon();
    if (path_.empty()) return;
    const size_t before = leftovers.size();
    for (const std::string& name : files_) RemoveOwn(name, leftovers);
    for (auto sub = subdirectories_.rbegin(); sub != subdirectories_.rend(); ++sub) RemoveOwnDirectory(*sub, leftovers, before);
    RemoveOwnDirectory("", leftovers, before);
  }

 protected:
  // relative: a name in the directory, "\" between the parts of a name in a subdirectory.
  void MakeSubdirectory(const std::string& relative) {
    platform::MakeDirectory(drives_, path_ + "\\" + relative);
    subdirectories_.push_back(relative);
  }
  void WriteFile(const std::string& relative, const MailItem& item, MailFormat format, const MailOptions& options) {
    if (writes_.Threaded() && !item.bodyPieces) {
      std::string bytes;
      bytes.reserve(item.body.size() + item.body.size() / 8 + 2048);  // the headers, and line ends that grow
      WriteMessage(item, format, options, [&](std::string_view part) { bytes.append(part); });
      files_.push_back(relative);  // before it exists: a failure removes it, or finds it gone
      writes_.Write(PathOf(relative), std::move(bytes));
      return;
    }
    platform::BinaryFile file = platform::BinaryFile::CreateNew(PathOf(relative));
    files_.push_back(relative);
    std::string pending;  // one write for a message of usual size
    WriteMessage(item, format, options, [&](std::string_view part) {
      pending.append(part);
      if (pending.size() < kWritePiece) return;
      file.Write(pending);
      pending.clear();
    });
    file.Write(pending);
    file.Close();
  }
  void RenameFile(size_t index, const std::string& relative) {
    platform::RenameNoReplace(PathOf(files_[index]), PathOf(relative));
    files_[index] = relative;
  }
  virtual void BeforePlace() {}
  const std::vector<std::string>& Files() const { return files_; }

 private:
  // The directory is new and ours: its names need no look-up.
  platform::ResolvedPath PathOf(const std::string& relative) const {
    std::string host = relative;
    std::replace(host.begin(), host.end(), '\\', '/');
    return {path_ + "\\" + relative, host_ + "/" + host};
  }
  void RemoveOwn(const std::string& relative, std::vector<std::string>& leftovers) noexcept {
    try {
      platform::DeleteFile(PathOf(relative));
    } catch (const platform::FileError& error) {
      if (error.Number() != platform::ERR_FILE_NOT_FOUND) leftovers.push_back(platform::LeftoverText(path_ + "\\" + relative, error));
    } catch (const std::exception& error) {
      leftovers.push_back(platform::LeftoverText(path_ + "\\" + relative, error));
    }
  }
  void RemoveOwnDirectory(const std::string& relative, std::vector<std::string>& leftovers, size_t before) noexcept {
    const std::string dir = relative.empty() ? path_ : path_ + "\\" + relative;
    try {
      platform::RemoveDirectory(drives_, dir);
    } catch (const platform::FileError& error) {
      if (leftovers.size() == before) leftovers.push_back(platform::LeftoverText(dir, error));
    } catch (const std::exception& error) {
      if (leftovers.size() == before) leftovers.push_back(platform::LeftoverText(dir, error));
    }
  }

  const platform::DriveTable& drives_;
  std::string path_, host_;
  std::vector<std::string> files_;
  std::vector<std::string> subdirectories_;
  BackgroundWrites writes_;
};

// Numbered .eml files, zero-padded to the width of the count so that they sort in order.
class EmlDirectory : public MessageDirectory {
 public:
  EmlDirectory(const platform::DriveTable& drives, const std::string& targetDir, size_t expected, unsigned cap)
      : MessageDirectory(drives, targetDir, expected, cap), width_(std::max(kMinimumWidth, DigitsOf(expected))) {}
  void Add(const MailItem& item, const MailOptions& options) override {
    WriteFile(NameOf(Files().size() + 1, width_), item, MailFormat::Eml, options);
  }

 private:
  static constexpr int kMinimumWidth = 4;
  static std::string NameOf(size_t number, int width) {
    std::string digits = std::to_string(number);
    if (digits.size() < static_cast<size_t>(width)) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits + ".eml";
  }
  // More messages than expected (a thread gives several) or fewer: the names get their width.
  void BeforePlace() override {
    const int width = std::max(kMinimumWidth, DigitsOf(Files().size()));
    if (width == width_) return;
    // A number as wide as the new width or wider has its name already.
    for (size_t i = 0; i < Files().size(); ++i) {
      std::string name = NameOf(i + 1, width);
      if (name != Files()[i]) RenameFile(i, name);
    }
    width_ = width;
  }
  int width_;
};

// A Maildir: cur, new and tmp; the messages in cur, flagged seen unless they are to arrive
// unread. Unique names in the convention "time.Mn_Ppid.host:2,flags"; n keeps them in order.
class MaildirDirectory : public MessageDirectory {
 public:
  MaildirDirectory(const platform::DriveTable& drives, const std::string& targetDir, size_t expected, unsigned cap)
      : MessageDirectory(drives, targetDir, expected, cap),
        time_(static_cast<long long>(std::time(nullptr))),
        pid_(static_cast<int>(::getpid())),
        host_(HostName()) {
    MakeSubdirectory("cur");
    MakeSubdirectory("new");
    MakeSubdirectory("tmp");
  }
  void Add(const MailItem& item, const MailOptions& options) override {
    char name[320];
    std::snprintf(name, sizeof name, "cur\\%lld.M%06zuP%d.%s:2,%s", time_, Files().size() + 1, pid_, host_.c_str(),
                  options.markRead ? "S" : "");
    WriteFile(name, item, MailFormat::Maildir, options);
  }

 private:
  // "/" and ":" would break the name; the convention writes them as octal escapes.
  static std::string HostName() {
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0') return "localhost";
    std::string name;
    for (const char* c = buffer; *c; ++c) {
      if (*c == '/') name += "\\057";
      else if (*c == ':') name += "\\072";
      else name += *c;
    }
    return name;
  }
  long long time_;
  int pid_;
  std::string host_;
};

bool Reserved(const MailboxJob& job, const std::string& name) {
  return std::any_of(job.reservedNames.begin(), job.reservedNames.end(),
                     [&](const std::string& taken) { return EqualsAsciiNoCase(taken, name); });
}

// Renames the finished mailbox to its name, or the next free numbered one.
std::string PlaceMailbox(const MailboxJob& job, MailboxFile& mailbox) {
  for (int candidate = 1; candidate <= kNameCandidates; ++candidate) {
    std::string name = NumberedName(job.name, candidate);
    if (Reserved(job, name)) {
      if (!job.numberWhenTaken) platform::ThrowError(platform::ERR_FILE_ALREADY_EXISTS);
      continue;
    }
    try {
      mailbox.Place(job.targetDir + name);
      return name;
    } catch (const platform::FileError& error) {
      if (error.Number() != platform::ERR_FILE_ALREADY_EXISTS || !job.numberWhenTaken) throw;
    }
  }
  platform::ThrowError(platform::ERR_FILE_ALREADY_EXISTS);
}

void AddItem(const std::string& path, const MailItem& item, const MailboxJob& job, MailboxFile& mailbox,
             MailboxReport& report, MailboxResult& result) {
  mailbox.Add(item, job.options);
  ++result.messages;
  if (item.cutAt) report.Damaged(path, *item.cutAt);
  result.rows.push_back({path, result.messages, item.messageId, NotesOf(item)});
}

// The directories of a mailbox's message files, each resolved and opened once: its files
// then open relative to it.
class SourceDirectories {
 public:
  explicit SourceDirectories(const platform::DriveTable& drives) : drives_(drives) {}
  // Throws platform::FileError as MailSource does.
  void Open(const std::string& path, std::optional<MailSource>& source) {
    const size_t slash = path.find_last_of('\\');
    platform::ResolvedDirectory* dir = slash == std::string::npos ? nullptr : Find(path.substr(0, slash + 1));
    if (dir) source.emplace(*dir, path.substr(slash + 1));
    else source.emplace(drives_, path);  // reports what resolving it says
  }

 private:
  platform::ResolvedDirectory* Find(const std::string& dosDir) {
    if (!last_ || last_->first != dosDir) {
      auto found = resolved_.find(dosDir);
      if (found == resolved_.end()) {
        std::optional<platform::ResolvedDirectory> dir = platform::ResolvedDirectory::TryResolve(drives_, dosDir);
        if (dir) dir->OpenForNames();
        found = resolved_.emplace(dosDir, std::move(dir)).first;
      }
      last_ = &*found;
    }
    return last_->second ? &*last_->second : nullptr;
  }

  const platform::DriveTable& drives_;
  std::map<std::string, std::optional<platform::ResolvedDirectory>> resolved_;
  std::pair<const std::string, std::optional<platform::ResolvedDirectory>>* last_ = nullptr;
};

// False when the report asked to stop.
bool AddMessages(const platform::DriveTable& drives, const MailboxJob& job, MailboxFile& mailbox, MailboxReport& report,
                 MailboxResult& result) {
  const int total = static_cast<int>(job.messagePaths.size());
  SourceDirectories directories(drives);
  for (int i = 0; i < total; ++i) {
    platform::GiveTurn(job.turn);
    if (report.StopRequested()) return false;
    const std::string& path = job.messagePaths[static_cast<size_t>(i)];
    std::optional<MailSource> source;
    try {
      directories.Open(path, source);
    } catch (const platform::FileError& error) {
      ++result.failedLoads;
      report.LoadFailed(path, error.what());
      result.rows.push_back({path, 0, "", {std::string("unreadable: ") + error.what()}});
    }
    if (source && source->Fields().Header.Kind != KIND_NONCABINET)
      ForEachMailItem(*source, [&](const MailItem& item) { AddItem(path, item, job, mailbox, report, result); });
    report.Progress(i + 1, total);
  }
  return true;
}

// The messages of one thread file; none when it cannot be read (the export reports it).
size_t EntriesOfThread(const platform::DriveTable& drives, const std::string& path) {
  try {
    MailSource source(drives, path);
    size_t entries = 0;
    source.ForEachEntry([&](const MailEntry&) { ++entries; });
    return entries;
  } catch (const platform::FileError&) {
    return 0;
  }
}

// How many messages the mailbox will hold: for EML, whose names take the width of the count,
// the count itself where the scan told the kinds (a thread is read ahead for its entries),
// else the number of files.
size_t ExpectedMessages(const platform::DriveTable& drives, const MailboxJob& job) {
  if (job.format != MailFormat::Eml || job.kinds.size() != job.messagePaths.size()) return job.messagePaths.size();
  size_t count = 0;
  for (size_t i = 0; i < job.kinds.size(); ++i) {
    if (job.kinds[i] == KIND_FORUM_THREAD) {
      platform::GiveTurn(job.turn);  // a folder of threads reads each of them ahead
      count += EntriesOfThread(drives, job.messagePaths[i]);
    } else if (job.kinds[i] > KIND_NONCABINET && job.kinds[i] < KIND_DIRECTORY) ++count;  // one message each
  }
  return count;
}

constexpr size_t kNameLimit = 255;  // bytes of a file name

// The longest start of a UTF-8 name within limit bytes that ends at a whole character.
std::string Utf8Prefix(const std::string& name, size_t limit) {
  if (name.size() <= limit) return name;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

}  // namespace

std::vector<MailItem> ReadMailItems(const platform::DriveTable& drives, const std::string& dosPath) {
  MailSource source(drives, dosPath);
  if (source.Fields().Header.Kind == KIND_NONCABINET) return {};
  return MailItemsOf(source);
}

std::string NumberedName(const std::string& name, int candidate) {
  if (candidate <= 1) return Utf8Prefix(name, kNameLimit);
  const std::string suffix = " (" + std::to_string(candidate) + ")";
  std::string stem = Utf8Prefix(name, kNameLimit - suffix.size());
  // A blank or dot left at the end of the shortened stem stays before the suffix.
  return stem + suffix;
}

std::string SafeMailboxName(const std::string& utf8Name, const std::string& fallback) {
  static constexpr std::string_view kRefused = "/\\:*?\"<>|";
  std::string name;
  for (char c : utf8Name) {
    const auto b = static_cast<unsigned char>(c);
    name += (kRefused.find(c) != std::string_view::npos || b < 0x20 || b == 0x7F) ? '_' : c;
  }
  size_t first = name.find_first_not_of(". ");
  name.erase(0, first == std::string::npos ? name.size() : first);
  name = Utf8Prefix(name, kNameLimit);
  size_t last = name.find_last_not_of(" .");
  name.erase(last == std::string::npos ? 0 : last + 1);
  return name.empty() ? fallback : name;
}

std::unique_ptr<MailboxFile> BeginMailboxFile(const platform::DriveTable& drives, MailFormat format,
                                              const std::string& targetDir, size_t expected, unsigned readThreadsCap) {
  if (format == MailFormat::Eml) return std::make_unique<EmlDirectory>(drives, targetDir, expected, readThreadsCap);
  if (format == MailFormat::Maildir)
    return std::make_unique<MaildirDirectory>(drives, targetDir, expected, readThreadsCap);
  return std::make_unique<MboxFile>(drives, targetDir);
}

MailboxResult WriteMailbox(const platform::DriveTable& drives, const MailboxJob& job, MailboxReport& report) {
  MailboxResult result;
  result.name = job.name;
  std::unique_ptr<MailboxFile> mailbox;
  try {
    mailbox = BeginMailboxFile(drives, job.format, job.targetDir, ExpectedMessages(drives, job), job.readThreadsCap);
    if (AddMessages(drives, job, *mailbox, report, result)) {
      result.name = PlaceMailbox(job, *mailbox);
      result.written = true;
    } else {
      result.stopped = true;
    }
  } catch (const platform::FileError& error) {
    result.errorText = error.what();
  } catch (const std::bad_alloc&) {
    result.errorText = platform::ErrorText(platform::ERR_OUT_OF_MEMORY);
  }
  if (!result.written && mailbox) mailbox->Discard(result.leftovers);
  return result;
}

}  // namespace mail

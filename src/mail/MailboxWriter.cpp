#include "mail/MailboxWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>
#include <optional>

#include "cabinet/MessageKinds.h"
#include "platform/BinaryFile.h"
#include "platform/Directories.h"
#include "platform/Drives.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/PendingFile.h"

namespace mail {
namespace {

constexpr int kCreateAttempts = 100;
constexpr int kNameCandidates = 10000;

// LoadMessage shows its error in a message box; here it is caught for the report instead.
class CapturedMessageBoxes : public platform::MessageBoxes {
 public:
  CapturedMessageBoxes() : previous_(platform::CurrentMessageBoxes()) { platform::SetMessageBoxes(this); }
  ~CapturedMessageBoxes() override { platform::SetMessageBoxes(&previous_); }
  CapturedMessageBoxes(const CapturedMessageBoxes&) = delete;
  CapturedMessageBoxes& operator=(const CapturedMessageBoxes&) = delete;
  platform::Answer Ask(const platform::MessageBoxRequest& request) override {
    if (text_.empty()) text_ = request.text;
    return request.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
  }
  const std::string& Text() const { return text_; }

 private:
  platform::MessageBoxes& previous_;
  std::string text_;
};

// Removes a file of the run; one already gone is fine, any other failure is kept for the report.
void RemoveOwnFile(const std::string& dosPath, std::vector<std::string>& leftovers) noexcept {
  try {
    platform::DeleteFile(dosPath);
  } catch (const platform::FileError& error) {
    if (error.Number() != platform::ERR_FILE_NOT_FOUND) leftovers.push_back(platform::LeftoverText(dosPath, error));
  } catch (const std::exception& error) {
    leftovers.push_back(platform::LeftoverText(dosPath, error));
  }
}

// A temporary name beside the mailbox that nobody takes between the choice and the creation.
template <typename Create>
std::string CreateTemporary(const std::string& targetDir, Create create) {
  for (int attempt = 1;; ++attempt) {
    std::string path = platform::TemporaryPathBeside(targetDir + "mailbox");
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
  explicit MboxFile(const std::string& targetDir) {
    path_ = CreateTemporary(targetDir, [this](const std::string& path) { file_ = platform::BinaryFile::CreateNew(path); });
  }
  void Add(const MailItem& item) override {
    file_.Write(MboxFromLine(item) + "\n" + FormatMessage(item, MailFormat::Mbox) + "\n");
  }
  void Place(const std::string& finalPath) override {
    if (file_.IsOpen()) {
      file_.Sync();
      file_.Close();
    }
    platform::RenameNoReplace(path_, finalPath);
    path_ = finalPath;  // ours now: a failed sync of the directory takes it away again
    platform::SyncDirectoryOf(finalPath);
    path_.clear();
  }
  void Discard(std::vector<std::string>& leftovers) noexcept override {
    try {
      file_ = platform::BinaryFile();  // closes without reporting what the close says
    } catch (...) {
    }
    if (!path_.empty()) RemoveOwnFile(path_, leftovers);
  }

 private:
  std::string path_;
  platform::BinaryFile file_;
};

// The directory is resolved once: each new name is looked up in its index, not by listing the
// growing directory again.
class EmlDirectory : public MailboxFile {
 public:
  explicit EmlDirectory(const std::string& targetDir) {
    path_ = CreateTemporary(targetDir, [](const std::string& path) { platform::MakeDirectory(path); });
    dir_.emplace(path_);
  }
  void Add(const MailItem& item) override {
    char name[32];
    std::snprintf(name, sizeof name, "%04zu.eml", files_.size() + 1);
    platform::ResolvedPath path = dir_->Find(name);
    platform::BinaryFile file = platform::BinaryFile::CreateNew(path);
    dir_->Created(path.host.substr(path.host.find_last_of('/') + 1));
    files_.push_back(std::move(path));
    file.Write(FormatMessage(item, MailFormat::Eml));
    file.Sync();
    file.Close();
  }
  void Place(const std::string& finalPath) override {
    platform::SyncDirectoryOf(path_ + "\\.");  // the entries of the files in it
    platform::RenameNoReplace(path_, finalPath);
    path_ = finalPath;
    platform::SyncDirectoryOf(finalPath);
    path_.clear();
  }
  void Discard(std::vector<std::string>& leftovers) noexcept override {
    if (path_.empty()) return;
    const size_t before = leftovers.size();
    // By name in path_: after a failed sync at its final name the files are there.
    for (const platform::ResolvedPath& file : files_)
      RemoveOwnFile(path_ + "\\" + file.dos.substr(file.dos.find_last_of('\\') + 1), leftovers);
    try {
      platform::RemoveDirectory(path_);
    } catch (const platform::FileError& error) {
      if (leftovers.size() == before) leftovers.push_back(platform::LeftoverText(path_, error));
    }
  }

 private:
  std::string path_;
  std::optional<platform::ResolvedDirectory> dir_;
  std::vector<platform::ResolvedPath> files_;
};

bool SameNameNoCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool Reserved(const MailboxJob& job, const std::string& name) {
  return std::any_of(job.reservedNames.begin(), job.reservedNames.end(),
                     [&](const std::string& taken) { return SameNameNoCase(taken, name); });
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

// Removes the overflow file of a loaded message when it goes out of scope.
class OverflowCleanup {
 public:
  OverflowCleanup(const LoadedMessage& message, std::vector<std::string>& leftovers)
      : message_(message), leftovers_(leftovers) {}
  ~OverflowCleanup() {
    if (message_.Overflowed == 1 && !message_.OverflowFile.empty()) RemoveOwnFile(message_.OverflowFile, leftovers_);
  }
  OverflowCleanup(const OverflowCleanup&) = delete;
  OverflowCleanup& operator=(const OverflowCleanup&) = delete;

 private:
  const LoadedMessage& message_;
  std::vector<std::string>& leftovers_;
};

// The mail messages of one message file; empty for a file that is not a message file.
// Throws FileError when the file cannot be read; its overflow file is removed in any case.
std::vector<MailItem> ReadMessageFile(const std::string& path, std::vector<std::string>& leftovers) {
  LoadedMessage message;
  CapturedMessageBoxes boxes;
  int16_t loaded = LoadMessage(message, path);
  OverflowCleanup cleanup(message, leftovers);
  if (loaded != 1) throw platform::FileError(platform::ERR_DEVICE_IO, boxes.Text());
  if (message.Header.Kind == KIND_NONCABINET) return {};
  // A thread's entries are read one by one from the file; its text as a whole is not needed.
  const bool wholeText = message.Overflowed == 1 && message.Header.Kind != KIND_FORUM_THREAD;
  std::string body = wholeText ? platform::ReadWholeFile(message.OverflowFile) : message.Body;
  return MailItemsOf(message, body, platform::ReadWholeFile(path));
}

void AddMessages(const MailboxJob& job, MailboxFile& mailbox, MailboxReport& report, MailboxResult& result) {
  const int total = static_cast<int>(job.messagePaths.size());
  for (int i = 0; i < total; ++i) {
    platform::DoEvents();
    const std::string& path = job.messagePaths[static_cast<size_t>(i)];
    std::vector<MailItem> items;
    try {
      items = ReadMessageFile(path, result.leftovers);
    } catch (const platform::FileError& error) {
      ++result.failedLoads;
      report.LoadFailed(path, error.what());
    }
    for (const MailItem& item : items) mailbox.Add(item);
    result.messages += static_cast<int>(items.size());
    report.Progress(i + 1, total);
  }
}

}  // namespace

std::vector<MailItem> ReadMailItems(const std::string& dosPath, std::vector<std::string>& leftovers) {
  return ReadMessageFile(dosPath, leftovers);
}

std::string NumberedName(const std::string& name, int candidate) {
  return candidate <= 1 ? name : name + " (" + std::to_string(candidate) + ")";
}

std::string SafeMailboxName(const std::string& utf8Name, const std::string& fallback) {
  std::string name;
  for (char c : utf8Name) {
    const auto b = static_cast<unsigned char>(c);
    name += (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) ? '_' : c;
  }
  size_t first = name.find_first_not_of('.');
  name.erase(0, first == std::string::npos ? name.size() : first);
  size_t last = name.find_last_not_of(" .");
  name.erase(last == std::string::npos ? 0 : last + 1);
  return name.empty() ? fallback : name;
}

std::unique_ptr<MailboxFile> BeginMailboxFile(MailFormat format, const std::string& targetDir) {
  if (format == MailFormat::Eml) return std::make_unique<EmlDirectory>(targetDir);
  return std::make_unique<MboxFile>(targetDir);
}

MailboxResult WriteMailbox(const MailboxJob& job, MailboxReport& report) {
  MailboxResult result;
  result.name = job.name;
  std::unique_ptr<MailboxFile> mailbox;
  try {
    mailbox = BeginMailboxFile(job.format, job.targetDir);
    AddMessages(job, *mailbox, report, result);
    result.name = PlaceMailbox(job, *mailbox);
    result.written = true;
  } catch (const platform::FileError& error) {
    result.errorText = error.what();
  } catch (const std::bad_alloc&) {
    result.errorText = platform::ErrorText(platform::ERR_OUT_OF_MEMORY);
  }
  if (!result.written && mailbox) mailbox->Discard(result.leftovers);
  return result;
}

}  // namespace mail

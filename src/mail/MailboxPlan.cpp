#include "mail/MailboxPlan.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cabinet/MessageFile.h"
#include "cabinet/MessageKinds.h"
#include "filelist/FileList.h"
#include "filelist/HeadlessFileListView.h"
#include "util/TextCompare.h"
#include "mail/MailText.h"
#include "mail/MailboxWriter.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "util/PathHelpers.h"

namespace mail {
namespace {

struct ScannedDirectory {
  std::vector<FileEntry> entries;
  std::array<std::string, 1000> titles;
  bool cabinet = false;
  std::optional<std::string> failure;  // why the directory could not be read to its end
};

ScannedDirectory Scan(const platform::DriveTable& drives, const std::string& dosDir) {
  HeadlessFileListView view;
  RunContext run(drives);  // read for its entries only: no command acts on it
  FileListCore list(view, run);
  list.SetCurrentDir(AddBackslash(dosDir));
  list.BuildFileList();
  std::optional<std::string> failure = view.ScanFailure();
  if (!failure && !view.ListEnabled()) failure = "the list could not be built";
  return {list.ReleaseEntries(), list.FolderTitles(), list.CabinetPresent(), failure};
}

bool IsCandidateFile(const FileEntry& entry) {
  return entry.Group == GROUP_MESSAGE || entry.Kind == KIND_UNREADABLE;
}

PlannedMailbox MailboxOf(std::string name, const ScannedDirectory& scanned, std::vector<PlanProblem>& problems) {
  PlannedMailbox mailbox{std::move(name), {}, {}};
  for (const FileEntry& entry : scanned.entries) {
    if (!IsCandidateFile(entry)) continue;
    // Its DOS path would load another file: it is named, never read.
    if (IsUnreachableName(entry.FileName)) {
      problems.push_back({entry.Dir, kUnreachableNameText, true, entry.FileName});
      continue;
    }
    mailbox.messagePaths.push_back(entry.Dir + entry.FileName);
    mailbox.kinds.push_back(entry.Kind);
  }
  return mailbox;
}

// A directory that cannot be read whole gets no mailbox: an empty or short one would pass
// for the folder's mail.
bool Readable(const std::string& dosDir, const ScannedDirectory& scanned, std::vector<PlanProblem>& problems) {
  if (!scanned.failure) return true;
  problems.push_back({dosDir, "could not be read: " + *scanned.failure, true, ""});
  return false;
}

std::string LastComponent(const std::string& dosPath) {
  std::string path = RemoveBackslash(dosPath);
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<int> FolderNumber(const std::string& name) {
  if (!StartsWithNoCase(name, "folder00.") || name.size() < 12) return std::nullopt;
  int32_t number = LeadingNumber(std::string_view(name).substr(name.size() - 3));
  if (number < 0 || number >= 1000) return std::nullopt;
  return number;
}

bool IsFolderName(const std::string& name) { return EqualsNoCase(name, "general") || FolderNumber(name); }

std::string TitleOf(const std::array<std::string, 1000>& titles, const std::string& folderName) {
  std::optional<int> number = FolderNumber(folderName);
  if (!number) return "";
  // The title is padded with NULs; one that starts with a NUL is empty.
  const std::string& title = titles[static_cast<size_t>(*number)];
  return title.substr(0, title.find('\0'));
}

// A folder directory whose parent is a cabinet is named after its title.
std::string DirectoryMailboxName(const platform::DriveTable& drives, const std::string& dosDir) {
  const std::string name = LastComponent(dosDir);
  if (IsFolderName(name)) {
    HeadlessFileListView view;
    RunContext run(drives);  // read for its entries only: no command acts on it
    FileListCore parent(view, run);
    parent.SetCurrentDir(ParentDirectory(AddBackslash(dosDir)));
    try {
      if (platform::FileExists(drives, parent.CurrentDir() + "cabinet.dat") && parent.ReadCabinetIndex() > 0)
        return FolderMailboxName(name, TitleOf(parent.FolderTitles(), name));
    } catch (const platform::FileError&) {
      // An index that cannot be read counts as none.
    }
  }
  return SafeMailboxName(name, "Folder");
}

// A folder of the cabinet: a folder entry of its list, or, while its index cannot be read,
// a subdirectory with a folder's name.
bool IsFolderEntry(const FileEntry& entry, bool indexRead) {
  if (indexRead) return entry.Kind == KIND_FOLDER;
  return entry.Kind == KIND_DIRECTORY && IsFolderName(entry.FileName);
}

void PlanCabinet(const platform::DriveTable& drives, const std::string& dosDir, const ScannedDirectory& cabinet,
                 std::vector<PlannedMailbox>& plan, std::vector<PlanProblem>& problems) {
  // Messages filed beside the folders are not lost: they go into one named after the cabinet.
  PlannedMailbox loose = MailboxOf(SafeMailboxName(LastComponent(dosDir), "Cabinet"), cabinet, problems);
  if (!loose.messagePaths.empty()) plan.push_back(std::move(loose));
  for (const FileEntry& entry : cabinet.entries) {
    if (!IsFolderEntry(entry, cabinet.cabinet)) continue;
    const std::string folder = entry.Dir + entry.FileName;
    ScannedDirectory scanned = Scan(drives, folder);
    if (!Readable(folder, scanned, problems)) continue;
    std::string name = FolderMailboxName(entry.FileName, TitleOf(cabinet.titles, entry.FileName));
    plan.push_back(MailboxOf(name, scanned, problems));
  }
}

// Why the index of a directory that holds one yields no folders; nothing when it holds none.
std::optional<std::string> DamagedIndex(const platform::DriveTable& drives, const std::string& dosDir,
                                        const ScannedDirectory& scanned) {
  auto index = std::find_if(scanned.entries.begin(), scanned.entries.end(), [](const FileEntry& entry) {
    return EqualsNoCase(entry.FileName, "cabinet.dat") && entry.Kind != KIND_DIRECTORY;
  });
  if (index == scanned.entries.end()) return std::nullopt;
  HeadlessFileListView view;
  RunContext run(drives);  // read for its entries only: no command acts on it
  FileListCore list(view, run);
  list.SetCurrentDir(AddBackslash(dosDir));
  try {
    list.ReadCabinetIndex();
  } catch (const platform::FileError& error) {
    return std::string(error.what());
  }
  return std::string("it holds no folder records");
}

void PlanDirectory(const platform::DriveTable& drives, const std::string& dosDir, std::vector<PlannedMailbox>& plan,
                   std::vector<PlanProblem>& problems) {
  ScannedDirectory scanned = Scan(drives, dosDir);
  if (!Readable(dosDir, scanned, problems)) return;
  if (scanned.cabinet) return PlanCabinet(drives, dosDir, scanned, plan, problems);
  if (std::optional<std::string> damage = DamagedIndex(drives, dosDir, scanned)) {
    problems.push_back({AddBackslash(dosDir) + "CABINET.DAT",
                        "the cabinet index could not be read (" + *damage + "); its folders are named by number",
                        false, ""});
    return PlanCabinet(drives, dosDir, scanned, plan, problems);
  }
  plan.push_back(MailboxOf(DirectoryMailboxName(drives, dosDir), scanned, problems));
}

// The kind of a file named directly: a message file's, KIND_UNREADABLE for one whose
// examination failed (reported later), KIND_NONCABINET for any other file.
int16_t KindOfNamedFile(const platform::DriveTable& drives, const std::string& dosPath) {
  try {
    MessageSummary summary;
    platform::BinaryFile file = platform::BinaryFile::OpenRead(drives, dosPath);
    ReadMessageSummary(summary, file);
    file.Close();
    return summary.Kind;
  } catch (const platform::FileError&) {
    return KIND_UNREADABLE;
  }
}

}  // namespace

std::string FolderMailboxName(const std::string& folderName, const std::string& title) {
  if (EqualsNoCase(folderName, "general")) return "General";
  std::optional<int> number = FolderNumber(folderName);
  std::string fallback = "Folder " + std::to_string(number.value_or(0));
  return SafeMailboxName(Utf8FromCodePage1252(title), fallback);
}

std::vector<PlannedMailbox> PlanMailboxes(const platform::DriveTable& drives, const std::vector<std::string>& dosPaths,
                                          std::vector<PlanProblem>& problems) {
  std::vector<PlannedMailbox> plan;
  std::optional<size_t> unfiled;
  for (const std::string& path : dosPaths) {
    if (platform::DirectoryExists(drives, path)) {
      PlanDirectory(drives, path, plan, problems);
      continue;
    }
    const int16_t kind = KindOfNamedFile(drives, path);
    if (kind == KIND_NONCABINET) {
      problems.push_back({path, "Not in cabinet format", true, ""});
      continue;
    }
    if (!unfiled) {
      unfiled = plan.size();
      plan.push_back({kUnfiledName, {}, {}});
    }
    plan[*unfiled].messagePaths.push_back(path);
    plan[*unfiled].kinds.push_back(kind);
  }
  return plan;
}

}  // namespace mail

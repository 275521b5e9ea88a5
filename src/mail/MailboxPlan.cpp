#include "mail/MailboxPlan.h"

#include <array>
#include <optional>

#include "cabinet/MessageFile.h"
#include "cabinet/MessageKinds.h"
#include "filelist/FileList.h"
#include "filelist/HeadlessFileListView.h"
#include "filelist/TextCompare.h"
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
};

ScannedDirectory Scan(const std::string& dosDir) {
  HeadlessFileListView view;
  FileListCore list(view);
  list.CurrentDir = AddBackslash(dosDir);
  list.BuildFileList();
  return {std::move(list.FileList), list.FolderTitles, list.CabinetPresent};
}

bool IsCandidateFile(const FileEntry& entry) {
  return entry.Group == GROUP_MESSAGE || entry.Kind == KIND_UNREADABLE;
}

std::vector<std::string> MessagePathsOf(const ScannedDirectory& scanned) {
  std::vector<std::string> paths;
  for (const FileEntry& entry : scanned.entries)
    if (IsCandidateFile(entry)) paths.push_back(entry.Dir + entry.FileName);
  return paths;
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
std::string DirectoryMailboxName(const std::string& dosDir) {
  const std::string name = LastComponent(dosDir);
  if (IsFolderName(name)) {
    HeadlessFileListView view;
    FileListCore parent(view);
    parent.CurrentDir = ParentDirectory(AddBackslash(dosDir));
    try {
      if (platform::FileExists(parent.CurrentDir + "cabinet.dat") && parent.ReadCabinetIndex(parent.FolderTitles) > 0)
        return FolderMailboxName(name, TitleOf(parent.FolderTitles, name));
    } catch (const platform::FileError&) {
      // An index that cannot be read counts as none.
    }
  }
  return SafeMailboxName(name, "Folder");
}

void PlanCabinet(const std::string& dosDir, const ScannedDirectory& cabinet, std::vector<PlannedMailbox>& plan) {
  // Messages filed beside the folders are not lost: they go into one named after the cabinet.
  std::vector<std::string> loose = MessagePathsOf(cabinet);
  if (!loose.empty()) plan.push_back({SafeMailboxName(LastComponent(dosDir), "Cabinet"), loose});
  for (const FileEntry& entry : cabinet.entries) {
    if (entry.Kind != KIND_FOLDER) continue;
    std::string name = FolderMailboxName(entry.FileName, TitleOf(cabinet.titles, entry.FileName));
    plan.push_back({name, MessagePathsOf(Scan(entry.Dir + entry.FileName))});
  }
}

// A file named directly: a message file, or one whose examination failed (reported later).
bool IsMessageOrUnreadableFile(const std::string& dosPath) {
  try {
    MessageSummary summary;
    platform::BinaryFile file = platform::BinaryFile::OpenRead(dosPath);
    ReadMessageSummary(summary, file);
    file.Close();
    return summary.Kind != KIND_NONCABINET;
  } catch (const platform::FileError&) {
    return true;
  }
}

}  // namespace

std::string FolderMailboxName(const std::string& folderName, const std::string& title) {
  if (EqualsNoCase(folderName, "general")) return "General";
  std::optional<int> number = FolderNumber(folderName);
  std::string fallback = "Folder " + std::to_string(number.value_or(0));
  return SafeMailboxName(Utf8FromCodePage1252(title), fallback);
}

std::vector<PlannedMailbox> PlanMailboxes(const std::vector<std::string>& dosPaths, std::vector<std::string>* notMessages) {
  std::vector<PlannedMailbox> plan;
  std::optional<size_t> unfiled;
  for (const std::string& path : dosPaths) {
    if (platform::DirectoryExists(path)) {
      ScannedDirectory scanned = Scan(path);
      if (scanned.cabinet) PlanCabinet(path, scanned, plan);
      else plan.push_back({DirectoryMailboxName(path), MessagePathsOf(scanned)});
      continue;
    }
    if (!IsMessageOrUnreadableFile(path)) {
      if (notMessages) notMessages->push_back(path);
      continue;
    }
    if (!unfiled) {
      unfiled = plan.size();
      plan.push_back({kUnfiledName, {}});
    }
    plan[*unfiled].messagePaths.push_back(path);
  }
  return plan;
}

}  // namespace mail

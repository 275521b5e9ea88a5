#include "fileops/Rename.h"

#include <cctype>
#include <unordered_map>

#include "filelist/Navigation.h"
#include "fileops/FileOpSupport.h"
#include "fileops/NameRules.h"
#include "platform/FileError.h"
#include "platform/DoEvents.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"

using platform::MsgBox;

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The base names (before the first ".", in capitals) of the files of a directory, with the
// number of files of each: a number is taken while any file of that base exists, with any
// extension or none. Read once per run and kept up to date with the run's own renames.
class TakenBases {
 public:
  TakenBases(const platform::DriveTable& drives, const std::string& dir) {
    for (const auto& entry : platform::ListDirectory(drives, dir))
      if (entry.attributes != platform::ATTR_DIRECTORY) ++counts_[BaseOf(entry.name)];
  }
  bool Taken(const std::string& base) const { return counts_.count(Upper(base)) != 0; }
  void Renamed(const std::string& from, const std::string& to) {
    auto old = counts_.find(BaseOf(from));
    if (old != counts_.end() && --old->second == 0) counts_.erase(old);
    ++counts_[BaseOf(to)];
  }

 private:
  static std::string BaseOf(const std::string& name) { return Upper(name.substr(0, name.find('.'))); }
  std::unordered_map<std::string, int> counts_;
};

std::string PathOf(const std::string& dir, const std::string& name) { return dir + StoredName(name); }

void RenameSingle(FileListCore& list, int row, const std::string& oldName, std::string newName) {
  ApplyRenameNameRules(newName, oldName, list.Run().Boxes());
  if (newName.empty()) return;
  const std::string target = PathOf(list.CurrentDir(), newName);
  if (platform::FileExists(list.Run().Drives(), target)) {
    MsgBox(list.Run().Boxes(), "A file of that name already exists");
    return;
  }
  platform::RenameNoReplace(list.Run().Drives(), PathOf(list.CurrentDir(), oldName), target);
  const FileEntry& entry = list.Entry(row);
  ClearDetailsOf(list, entry.Dir + entry.FileName);
  list.SetFileName(row, newName);
}

// The next number after k whose base is free in the directory as it is now: a file renamed
// earlier in the run may have freed a number that was taken when the run began. Empty after
// "Out of names!".
std::string NextFreeBase(const TakenBases& taken, const std::string& stub, int16_t& k, platform::MessageBoxes& boxes) {
  for (;;) {
    if (++k > 9999) {
      MsgBox(boxes, "Out of names!");
      return {};
    }
    std::string base = NumberedBase(stub, k);
    if (!taken.Taken(base)) return base;
  }
}

// Gives each chosen file the next free number; k counts on across the files. False after
// "Out of names!".
bool RenameNumbered(FileListCore& list, const RowList& rows, const std::string& stub) {
  platform::ProgressBox& box = list.Run().Progress();
  const int n = static_cast<int>(rows.size());
  const std::string dir = list.CurrentDir();
  TakenBases taken(list.Run().Drives(), dir);
  platform::ResolvedDirectory resolved(list.Run().Drives(), dir);
  int16_t k = 0;
  for (int i = 0; i < n; ++i) {
    list.Run().DoEvents();
    const int row = rows[static_cast<size_t>(i)];
    const FileEntry entry = list.Entry(row);
    const std::string base = NextFreeBase(taken, stub, k, list.Run().Boxes());
    if (base.empty()) return false;
    const std::string newName = base + "." + ExtensionOf(entry.FileName);
    // The new name is free in any case of its letters: it is taken as it is spelled.
    platform::RenameNoReplace(resolved.Find(StoredName(entry.FileName)), resolved.Listed(StoredName(newName)));
    taken.Renamed(entry.FileName, newName);
    ClearDetailsOf(list, entry.Dir + entry.FileName);
    list.SetFileName(row, newName);
    box.SetText(Count(i + 1) + " files renamed out of " + Count(n));
  }
  return true;
}

void RenameSelection(FileListCore& list, const RenameChoice& choice) {
  RowList rows;
  if (list.CollectSelection(rows, choice.mode == RenameMode::All) == 0) return;
  std::string stub = choice.stub;
  ApplyStubRules(stub, list.Run().Boxes());
  if (stub.empty()) return;
  platform::ProgressBox& box = list.Run().Progress();
  box.SetCaption("Renaming files");
  box.SetText("0 files renamed out of " + Count(static_cast<int16_t>(rows.size())));
  box.Show();
  // The run lets the window paint between two files; the list is busy meanwhile.
  list.BeginBusy();
  try {
    RenameNumbered(list, rows, stub);
  } catch (const std::exception&) {
    // A refused rename ends the run without a message; the files done keep their new names.
  }
  list.EndBusy();
  box.ShowOkButton();
}

}  // namespace

void RenameFiles(FileListCore& list, RenameDialog& dialog) {
  platform::OperationScope operation;
  try {
    const int row = list.View().LastClickedLine();
    const std::string oldName = list.Entry(row).FileName;
    const std::optional<RenameChoice> choice = dialog.ShowModal(oldName);
    if (!choice) return;
    if (choice->mode != RenameMode::Single) {
      RenameSelection(list, *choice);
      return;
    }
    RenameSingle(list, list.View().LastClickedLine(), oldName, choice->newName);
  } catch (const std::exception&) {
    // Any failed file system call (no row clicked yet, the name refused) stops silently.
  }
}

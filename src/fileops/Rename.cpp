#include "fileops/Rename.h"

#include <cctype>
#include <set>

#include "filelist/Navigation.h"
#include "fileops/FileOpSupport.h"
#include "fileops/NameRules.h"
#include "platform/FileError.h"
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

// The base names (before the first ".", in capitals) of the files of a directory as it is
// now: a number is taken when any file of that base exists, with any extension or none.
std::set<std::string> TakenBases(const std::string& dir) {
  std::set<std::string> bases;
  for (const auto& entry : platform::ListDirectory(dir))
    if (entry.attributes != platform::ATTR_DIRECTORY) bases.insert(Upper(entry.name.substr(0, entry.name.find('.'))));
  return bases;
}

std::string PathOf(const std::string& dir, const std::string& name) { return dir + StoredName(name); }

void RenameSingle(FileListCore& list, FileEntry& entry, const std::string& oldName, std::string newName) {
  ApplyRenameNameRules(newName, oldName);
  if (newName.empty()) return;
  const std::string target = PathOf(list.CurrentDir, newName);
  if (platform::FileExists(target)) {
    MsgBox("A file of that name already exists");
    return;
  }
  platform::RenameNoReplace(PathOf(list.CurrentDir, oldName), target);
  ClearDetailsOf(list, entry.Dir + entry.FileName);
  entry.FileName = newName;
}

// The next number after k whose base is free in the directory as it is now: a file renamed
// earlier in the run may have freed a number that was taken when the run began. Empty after
// "Out of names!".
std::string NextFreeBase(const std::string& dir, const std::string& stub, int16_t& k) {
  const std::set<std::string> taken = TakenBases(dir);
  for (;;) {
    if (++k > 9999) {
      MsgBox("Out of names!");
      return {};
    }
    std::string base = NumberedBase(stub, k);
    if (taken.count(Upper(base)) == 0) return base;
  }
}

// Gives each chosen file the next free number; k counts on across the files. False after
// "Out of names!".
bool RenameNumbered(FileListCore& list, const SelectionArray& selected, const std::string& stub) {
  platform::ProgressBox& box = platform::CurrentProgressBox();
  const int16_t n = UpperBound(selected);
  int16_t k = 0;
  for (int16_t i = 1; i <= n; ++i) {
    FileEntry& entry = EntryOfRow(list, selected[static_cast<size_t>(i)]);
    const std::string base = NextFreeBase(list.CurrentDir, stub, k);
    if (base.empty()) return false;
    const std::string newName = base + "." + ExtensionOf(entry.FileName);
    platform::RenameNoReplace(PathOf(list.CurrentDir, entry.FileName), PathOf(list.CurrentDir, newName));
    ClearDetailsOf(list, entry.Dir + entry.FileName);
    entry.FileName = newName;
    box.SetText(Count(i) + " files renamed out of " + Count(n));
  }
  return true;
}

void RenameSelection(FileListCore& list, const RenameChoice& choice) {
  SelectionArray selected;
  if (list.CollectSelection(selected, choice.mode == RenameMode::All) == 0) return;
  std::string stub = choice.stub;
  ApplyStubRules(stub);
  if (stub.empty()) return;
  platform::ProgressBox& box = platform::CurrentProgressBox();
  box.SetCaption("Renaming files");
  box.SetText("0 files renamed out of " + Count(UpperBound(selected)));
  box.Show();
  try {
    RenameNumbered(list, selected, stub);
  } catch (const std::exception&) {
    // A refused rename ends the run without a message; the files done keep their new names.
  }
  box.ShowOkButton();
}

}  // namespace

void RenameFiles(FileListCore& list, RenameDialog& dialog) {
  platform::OperationScope operation;
  try {
    FileEntry& clicked = EntryOfRow(list, static_cast<int16_t>(list.View().LastClickedLine()));
    const std::string oldName = clicked.FileName;
    const RenameChoice choice = dialog.ShowModal(oldName);
    if (choice.cancelled) return;
    if (choice.mode != RenameMode::Single) {
      RenameSelection(list, choice);
      return;
    }
    RenameSingle(list, EntryOfRow(list, static_cast<int16_t>(list.View().LastClickedLine())), oldName,
                 choice.newName);
  } catch (const std::exception&) {
    // Any failed file system call (no row clicked yet, the name refused) stops silently.
  }
}

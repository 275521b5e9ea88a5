#include "fileops/CopyMove.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "filelist/Navigation.h"
#include "fileops/FileOpErrors.h"
#include "fileops/FileOpSupport.h"
#include "platform/DoEvents.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"
#include "platform/FileAttributes.h"
#include "util/RunContext.h"

using platform::Answer;
using platform::Buttons;
using platform::MsgBox;

namespace {

// Two spellings of one directory ("C:\CAB\" and "c:\cab\") resolve to the same host
// directory; a move between them would delete the only copy of every file it overwrote.
bool NameSameDirectory(const platform::DriveTable& drives, const std::string& a, const std::string& b) {
  try {
    std::error_code ec;
    return std::filesystem::equivalent(drives.DosToHost(a), drives.DosToHost(b), ec);
  } catch (const platform::FileError&) {
    return false;
  }
}

// The directories of one copy or move, each resolved once for all its files: the target,
// and the directory of the sources (the entries of a list share one).
class Directories {
 public:
  Directories(const platform::DriveTable& drives, const std::string& target)
      : drives_(drives), target_(drives, target) {}
  platform::ResolvedDirectory& Target() { return target_; }
  platform::ResolvedPath Source(const FileEntry& entry) {
    if (!source_ || source_->Dos() != entry.Dir) source_.emplace(drives_, entry.Dir);
    return source_->Find(entry.FileName);
  }

 private:
  const platform::DriveTable& drives_;
  platform::ResolvedDirectory target_;
  std::optional<platform::ResolvedDirectory> source_;
};

// Asks before a file of the same name at the target is replaced; false after No. A Yes
// cannot replace a read-only file: that fails as the write-protected file it is.
bool MayWrite(const platform::ResolvedPath& destination, const FileEntry& entry, platform::MessageBoxes& boxes) {
  if (!platform::FileExists(destination)) return true;
  if (MsgBox(boxes, "File " + entry.FileName + " exists in target directory.  Overwrite?", Buttons::YesNo) != Answer::Yes)
    return false;
  platform::RefuseReadOnlyFile(destination);
  return true;
}

void ShowFailure(const std::exception& failure, TransferKind kind, const RunContext& run) {
  if (auto* fileError = dynamic_cast<const platform::FileError*>(&failure))
    MsgBox(run.Boxes(), TransferFailureText(*fileError, kind, run.SupportAddress()));
  else
    MsgBox(run.Boxes(), TransferFailureText(platform::FileError(0, failure.what()), kind, run.SupportAddress()));
}

// The loop of CopyFiles; a failure leaves it at once with the rows not done still selected.
void CopyLoop(FileListCore& list, const RowList& rows) {
  platform::ProgressBox& box = list.Run().Progress();
  const int16_t n = static_cast<int16_t>(rows.size());
  box.SetCaption("Copying Files");
  // Validated by the command's check of the directories just before.
  const std::string target = list.Run().StoredTargetDirectory();
  int16_t copied = 0;
  box.SetText("0 files copied out of " + Count(n));
  box.ShowStopButton();
  Directories dirs(list.Run().Drives(), target);
  for (const int row : rows) {
    list.Run().DoEvents();
    if (box.StopPressed()) break;  // between two files: the rows not done stay selected
    // A copy: the window's turns may change the list meanwhile.
    const FileEntry entry = list.Entry(row);
    if (!MayWrite(dirs.Target().Find(entry.FileName), entry, list.Run().Boxes())) {
      list.DeselectRow(row);
      continue;
    }
    // Replaces an existing file only once the new copy is complete.
    platform::CopyFileSafely(dirs.Source(entry), dirs.Target(), entry.FileName);
    ++copied;
    list.DeselectRow(row);
    box.SetText(Count(copied) + " files copied out of " + Count(n));
    if (!box.IsVisible()) box.Show();
  }
}

// The loop of MoveFiles: each source is deleted only after its copy is complete and closed.
void MoveLoop(FileListCore& list, const RowList& rows, const std::string& target) {
  platform::ProgressBox& box = list.Run().Progress();
  const int16_t n = static_cast<int16_t>(rows.size());
  int16_t moved = 0;
  box.SetText("0 files moved out of " + Count(n));
  box.ShowStopButton();
  Directories dirs(list.Run().Drives(), target);
  for (const int row : rows) {
    list.Run().DoEvents();
    if (box.StopPressed()) break;
    const FileEntry entry = list.Entry(row);
    if (!MayWrite(dirs.Target().Find(entry.FileName), entry, list.Run().Boxes())) {
      list.DeselectRow(row);
      continue;
    }
    const platform::ResolvedPath source = dirs.Source(entry);
    // A read-only source cannot be deleted: refused before it is copied, so it is not doubled.
    platform::RefuseReadOnlyFile(source);
    platform::CopyFileSafely(source, dirs.Target(), entry.FileName);
    platform::DeleteFile(source);
    ClearDetailsOf(list, entry.Dir + entry.FileName);
    list.ClearEntry(row);
    ++moved;
    box.SetText(Count(moved) + " files moved out of " + Count(n));
    box.Show();
  }
}

// The rows still selected, in the order they keep once the moved files' entries are dropped
// (the blanked entries CompactFileList removes).
RowList SelectionAfterCompaction(const FileListCore& list) {
  RowList selected;
  const std::vector<FileEntry>& entries = list.Entries();
  int kept = 0;
  const RowList before = list.SelectedRows();
  auto next = before.begin();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Group == GROUP_CLEARED && entries[i].Caption.empty()) continue;
    while (next != before.end() && *next < static_cast<int>(i)) ++next;
    if (next != before.end() && *next == static_cast<int>(i)) selected.push_back(kept);
    ++kept;
  }
  return selected;
}

// After a refill: the rows that were not moved keep their selection, so that after a failure
// "copy selected files" can finish the job as its message says.
void RestoreSelection(FileListCore& list, const RowList& selected) {
  if (!selected.empty()) list.SelectRows(selected);
}

}  // namespace

int16_t IsSameDirectory(const FileListCore& list) {
  const std::string target = list.Run().GetTargetDirectory();
  if (target != list.CurrentDir() && !NameSameDirectory(list.Run().Drives(), target, list.CurrentDir())) return 0;
  MsgBox(list.Run().Boxes(),
         "You can can't move or copy to and from the same directory.  Please change your target "
      "directory.");
  return 1;
}

void CopyFiles(FileListCore& list, const RowList& rows) {
  platform::OperationScope operation;
  const int16_t n = static_cast<int16_t>(rows.size());
  if (MsgBox(list.Run().Boxes(), "Are you sure you want to copy " + Count(n) + " files?", Buttons::YesNo) != Answer::Yes) return;
  platform::ProgressBox& box = list.Run().Progress();
  list.BeginBusy();
  try {
    CopyLoop(list, rows);
  } catch (const std::exception& failure) {
    list.EndBusy();
    ShowFailure(failure, TransferKind::Copy, list.Run());
    box.ShowOkButton();
    box.Show();
    return;
  }
  box.ShowOkButton();
  list.EndBusy();
  box.Show();
}

void MoveFiles(FileListCore& list, const RowList& rows) {
  platform::OperationScope operation;
  platform::ProgressBox& box = list.Run().Progress();
  list.BeginBusy();
  box.SetCaption("Moving Files");
  try {
    // Validated by the command's check of the directories just before.
    const std::string target = list.Run().StoredTargetDirectory();
    const int16_t n = static_cast<int16_t>(rows.size());
    if (MsgBox(list.Run().Boxes(), "Are you sure you want to move these " + Count(n) + " files to " + target + "?", Buttons::YesNo) !=
        Answer::Yes) {
      list.EndBusy();
      return;
    }
    MoveLoop(list, rows, target);
  } catch (const std::exception& failure) {
    list.EndBusy();
    ShowFailure(failure, TransferKind::Move, list.Run());
  }
  // Also after a failure: the moved files' entries are blank and must not stay as rows.
  box.ShowOkButton();
  const RowList stillSelected = SelectionAfterCompaction(list);
  list.CompactFileList();
  list.EndBusy();
  list.FillListBox();
  RestoreSelection(list, stillSelected);
  box.Show();
}

void RunCopyCommand(FileListCore& list, bool all) {
  platform::OperationScope operation;  // the refusal's box runs an event loop too
  if (!ConfirmTargetDirectory(list.Run()) || IsSameDirectory(list) == 1) return;
  RowList rows;
  if (list.CollectSelection(rows, all) != 0) CopyFiles(list, rows);
}

void RunMoveCommand(FileListCore& list, bool all) {
  platform::OperationScope operation;
  if (!ConfirmTargetDirectory(list.Run()) || IsSameDirectory(list) == 1) return;
  RowList rows;
  if (list.CollectSelection(rows, all) != 0) MoveFiles(list, rows);
}

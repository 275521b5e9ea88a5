#include "fileops/Delete.h"

#include <optional>
#include <string>

#include "filelist/Navigation.h"
#include "fileops/FileOpSupport.h"
#include "platform/DoEvents.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"
#include "platform/FileAttributes.h"

using platform::MsgBox;

namespace {

bool ConfirmDelete(bool all, int16_t n, platform::MessageBoxes& boxes) {
  const std::string text = all ? "Are you sure you want to delete the whole directory of " + Count(n) + " files?"
                               : "Are you sure you want to delete these " + Count(n) + " files?";
  return MsgBox(boxes, text, platform::Buttons::YesNo, platform::Icon::Exclamation, "Delete Files") ==
         platform::Answer::Yes;
}

// Why, in the user's words: the runtime's text and what it means here.
std::string DeleteFailureReason(const platform::FileError& error) {
  std::string reason = error.what();
  if (error.Number() == platform::ERR_PERMISSION_DENIED)
    reason += ": the file is read-only, or its directory may not be written";
  else if (error.Number() == platform::ERR_FILE_NOT_FOUND)
    reason += ": it was removed or renamed meanwhile";
  return reason + ".";
}

// One file: a failed deletion is reported and the run goes on; the entry goes only when the
// file is gone from the disk. A read-only file is not deleted, as DOS refuses it. The name
// resolves once in the directory resolved for the run: asked again after the deletion, the
// missing name would be looked for in the whole listing, for every file.
void DeleteOne(FileListCore& list, platform::ResolvedDirectory* dir, int row) {
  const FileEntry entry = list.Entry(row);  // the box below runs an event loop
  std::optional<platform::ResolvedPath> path;
  bool deleted = false;
  try {
    path = dir ? dir->Find(entry.FileName) : list.Run().Drives().ResolvePath(list.CurrentDir() + entry.FileName);
    platform::RefuseReadOnlyFile(*path);
    platform::DeleteFile(*path);
    deleted = true;  // then no file of that path exists now
  } catch (const platform::FileError& error) {
    platform::MsgBoxWithDetail(list.Run().Boxes(), "Couldn't delete " + entry.FileName, DeleteFailureReason(error));
  }
  const platform::DriveTable& drives = list.Run().Drives();
  if (!deleted &&
      (path ? platform::FileExists(*path) : platform::FileExists(drives, list.CurrentDir() + entry.FileName)))
    return;
  ClearDetailsOf(list, entry.Dir + entry.FileName);
  list.ClearEntry(row);
}

}  // namespace

// The loop lets the window paint and count on between two files, as the other long
// operations do (a large directory takes a while); the window is busy meanwhile.
void DeleteFiles(FileListCore& list, bool all) {
  platform::OperationScope operation;
  RowList rows;
  const int16_t n = list.CollectSelection(rows, all);
  if (!all && n == 0) return;
  if (!ConfirmDelete(all, n, list.Run().Boxes())) return;
  platform::ProgressBox& box = list.Run().Progress();
  box.SetCaption("Deleting files");
  box.SetText("0 files out of " + Count(n));
  box.Show();
  std::optional<platform::ResolvedDirectory> dir =
      platform::ResolvedDirectory::TryResolve(list.Run().Drives(), list.CurrentDir());
  list.BeginBusy();
  int done = 0;
  for (const int row : rows) {
    list.Run().DoEvents();
    if (list.Find(row)) DeleteOne(list, dir ? &*dir : nullptr, row);
    box.SetText(Count(++done) + " files out of " + Count(n));
  }
  list.EndBusy();
  box.ShowOkButton();
  list.CompactFileList();
  list.FillListBox();
  box.Show();
}

#include "fileops/Delete.h"

#include <string>

#include "filelist/Navigation.h"
#include "fileops/FileOpSupport.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"
#include "platform/FileAttributes.h"

using platform::MsgBox;

namespace {

bool ConfirmDelete(bool all, int16_t n) {
  const std::string text = all ? "Are you sure you want to delete the whole directory of " + Count(n) + " files?"
                               : "Are you sure you want to delete these " + Count(n) + " files?";
  return MsgBox(text, platform::Buttons::YesNo, platform::Icon::Exclamation, "Delete Files") ==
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
// file is gone from the disk. A read-only file is not deleted, as DOS refuses it.
void DeleteOne(FileListCore& list, FileEntry& entry) {
  const std::string path = list.CurrentDir + entry.FileName;
  try {
    platform::RefuseReadOnlyFile(path);
    platform::DeleteFile(path);
  } catch (const platform::FileError& error) {
    platform::MsgBoxWithDetail("Couldn't delete " + entry.FileName, DeleteFailureReason(error));
  }
  if (platform::FileExists(path)) return;
  ClearDetailsOf(list, entry.Dir + entry.FileName);
  FileListCore::ClearEntry(entry);
}

}  // namespace

void DeleteFiles(FileListCore& list, bool all) {
  platform::OperationScope operation;
  SelectionArray selected;
  const int16_t n = list.CollectSelection(selected, all);
  if (!all && n == 0) return;
  if (!ConfirmDelete(all, n)) return;
  platform::ProgressBox& box = platform::CurrentProgressBox();
  box.SetCaption("Deleting files");
  box.SetText("0 files out of " + Count(n));
  box.Show();
  for (int16_t i = 1; i <= n; ++i) {
    const int16_t row = selected[static_cast<size_t>(i)];
    if (static_cast<size_t>(row) < list.FileList.size()) DeleteOne(list, list.FileList[static_cast<size_t>(row)]);
    box.SetText(Count(i) + " files out of " + Count(n));
  }
  box.ShowOkButton();
  list.CompactFileList();
  list.FillListBox();
  box.Show();
}

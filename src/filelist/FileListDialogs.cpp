/*
 * Each accessor tests its QPointer and makes the dialog only when that is null, so a dialog Qt has
 * deleted meanwhile is made anew on the next call instead of leaving a dangling pointer.
 */
#include "filelist/FileListDialogs.h"

#include "filelist/FolderForm.h"
#include "filelist/SearchForm.h"
#include "filelist/SortForm.h"
#include "fileops/ExportForm.h"
#include "fileops/RenameForm.h"
#include "mail/MailboxNameForm.h"

// Only stores the references: FileListForm passes itself in while still under construction, so the
// window must not be used here.
FileListDialogs::FileListDialogs(QWidget& window, Frame& frame, RunContext& run)
    : window_(window), frame_(frame), run_(run) {}

// A folder window the frame has already deleted reads as null here, so it is not deleted twice.
FileListDialogs::~FileListDialogs() {
  // Once shown, the folder window is a child of the frame, which deletes it.
  if (folderForm_ && !folderForm_->parent()) delete folderForm_;
}

SortForm& FileListDialogs::Sorter() {
  if (!sortForm_) sortForm_ = new SortForm(&window_);
  return *sortForm_;
}

SearchForm& FileListDialogs::Searcher() {
  if (!searchForm_) searchForm_ = new SearchForm(&window_, &frame_);
  return *searchForm_;
}

FolderForm& FileListDialogs::Folders() {
  if (!folderForm_) folderForm_ = new FolderForm(frame_, run_);
  return *folderForm_;
}

ExportForm& FileListDialogs::Exporter() {
  if (!exportForm_) exportForm_ = new ExportForm(&window_);
  return *exportForm_;
}

MailboxNameForm& FileListDialogs::MailboxNamer() {
  if (!mailboxNameForm_) mailboxNameForm_ = new MailboxNameForm(run_, &window_);
  return *mailboxNameForm_;
}

RenameForm& FileListDialogs::Renamer() {
  if (!renameForm_) renameForm_ = new RenameForm(&window_);
  return *renameForm_;
}

// Tests the pointer rather than calling Folders(), which would create the window just to ask.
bool FileListDialogs::FolderListEmpty() const { return !folderForm_ || folderForm_->IsEmpty(); }

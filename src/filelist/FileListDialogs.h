#pragma once
// The dialogs of the file-list window. Each is made when first used and then kept, hidden
// between uses: the sort, search, export, mailbox-name and rename dialogs as children of the
// window, the folder window as a child of the frame (or, never shown, owned here).
#include <QPointer>

class ExportForm;
class FolderForm;
class Frame;
class RunContext;
class MailboxNameForm;
class QWidget;
class RenameForm;
class SearchForm;
class SortForm;

class FileListDialogs {
 public:
  FileListDialogs(QWidget& window, Frame& frame, RunContext& run);
  ~FileListDialogs();
  FileListDialogs(const FileListDialogs&) = delete;
  FileListDialogs& operator=(const FileListDialogs&) = delete;

  SortForm& Sorter();
  SearchForm& Searcher();
  FolderForm& Folders();
  ExportForm& Exporter();
  MailboxNameForm& MailboxNamer();
  RenameForm& Renamer();
  // True while the folder window has no lines (or was never made).
  bool FolderListEmpty() const;

 private:
  QWidget& window_;
  Frame& frame_;
  RunContext& run_;
  QPointer<SortForm> sortForm_;
  QPointer<SearchForm> searchForm_;
  QPointer<FolderForm> folderForm_;
  QPointer<ExportForm> exportForm_;
  QPointer<MailboxNameForm> mailboxNameForm_;
  QPointer<RenameForm> renameForm_;
};

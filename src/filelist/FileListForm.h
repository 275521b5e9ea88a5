#pragma once
// The file-list window "List of Files": a child of the frame that shows the list of one
// directory with a picture per line, the details of the line last clicked, the buttons for
// navigation, sorting, searching and the file operations, and its own menu bar, which takes
// the frame's place while this window is active. It implements the list core's view; the
// behaviour lives in the core (filelist/*.h) and the file operations (fileops/*.h).
//
// Made once by the frame at start (Open is the frame's factory for it); it reads its settings
// when it opens and writes them when it closes, which happens only with the frame.
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "filelist/FileList.h"
#include "filelist/FileListDialogs.h"
#include "filelist/Navigation.h"
#include "widgets/QtChildMenuProvider.h"

class Frame;
class QAction;
class QLabel;
class FileListModel;
class QListView;
class QMenu;
class QMenuBar;
class QPushButton;

class FileListForm : public QWidget, public FileListView, public QtChildMenuProvider {
  Q_OBJECT

 public:
  FileListForm(Frame& frame, RunContext& run, QWidget* parent = nullptr);
  ~FileListForm() override;

  // The frame's factory: makes the window, adds it to the frame at its design place, reads
  // the settings, shows it and builds the list: of startDir when one is given (as if it had
  // been chosen with Path), else of "LastDir". Only the directory shown is read.
  static QWidget* Open(Frame& frame, RunContext& run);
  static QWidget* OpenOn(Frame& frame, RunContext& run, const std::string& startDir);

  // Reads the settings "LastDir", "SortPriority" and "SortOn" into the list core and sets the
  // date-style check marks; Open then shows the window and builds its list.
  void ReadOpeningSettings();

  FileListCore& Core() { return core_; }
  QMenuBar* ChildMenuBar() override;
  FileListDialogs& Dialogs() { return dialogs_; }

  // --- FileListView ---
  void ShowPathName(const std::string& text) override;
  void ShowLines(const std::vector<FileEntry>& entries) override;
  void ClearLines() override;
  int LineCount() const override;
  bool IsLineSelected(int line) const override;
  void SetLineSelected(int line, bool selected) override;
  std::vector<int> SelectedLines() const override;
  void SelectLines(const std::vector<int>& lines) override;
  int LastClickedLine() const override;
  void SetBusy(bool busy) override;
  void SetListEnabled(bool enabled) override;
  void SetSortAndSearchEnabled(bool enabled) override;
  void FocusList() override;
  bool FolderListEmpty() const override;
  void ShowFolderList(const std::vector<std::string>& lines) override;
  void ReportIncompleteList(const std::string& reason) override;
  void ReportIndexProblem(const std::string& text) override;
  void ClearDetailPanel() override;
  void ShowListProblem(const std::string& text) override;

  bool Busy() const { return busy_; }

  // --- the window's commands (buttons and menus) ---
  void ChangeDirectory();
  void SortList();
  void SearchList();
  void ToCabinet();
  void Unsearch();
  // all: every message line, else the lines selected.
  void CopyCommand(bool all);
  void MoveCommand(bool all);
  void RenameCommand();
  void DeleteCommand(bool all);
  void ExportCommand(bool all);
  void MailboxCommand();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildButtons();
  void BuildList();
  void BuildDetailFrame();
  QLabel* AddDetailLabel(const char* name, const char* caption, int left, int top, int width,
                         Qt::Orientations stretch = {});
  void BuildMenus();
  void BuildFileMenus();
  QAction* AddMenuItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut,
                       std::function<void()> command);
  void ConnectDateStyle();
  void WatchHints();
  void FollowLayout();
  std::array<QLabel*, 7> ValueBoxes() const;

  void LineClicked();
  void LineDoubleClicked();
  void ShowDetails(const DetailPanel& panel);
  void SetFileMenusEnabled(bool enabled);
  void KeyboardBackToList();
  void RunCommand(const std::function<void()>& command);
  void WriteSettings();
  void SetHint(const QString& hint);
  std::string NeighbourMessage(const std::string& path, int step) const;
  void ShowLineMenu(const QPoint& at);
  void GoToParent();
  void NoteRefill();

  Frame& frame_;
  FileListCore core_;
  std::unique_ptr<QMenuBar> menuBar_;
  std::array<QPushButton*, 8> buttons_{};  // in the order of the button table
  QLabel* pathNameBox_;
  QLabel* listProblemBox_;  // why the list is cut short; hidden while nothing is wrong
  QListView* fileListBox_;
  FileListModel* fileListModel_;
  QWidget* detailFrame_;
  QLabel *pathbox_, *fileBox_, *subjectBox_, *typeBox_, *dateBox_, *toBox_, *fromBox_;
  QLabel *subjectLabel_, *toLabel_, *dateLabel_, *fromLabel_;
  std::array<QMenu*, 3> fileMenus_{};  // Copy/Move/Rename, Delete, Export
  QAction *americanCheck_, *europeanCheck_;
  FileListDialogs dialogs_;
  QPointer<QWidget> focusBeforeBusy_;
  int lastClicked_ = -1;
  bool busy_ = false;
  bool updatingLines_ = false;
  bool searching_ = false;
  bool refilledBySearch_ = false;
  long searchedFrom_ = -1;  // lines (without "..") the first search of this list started from
};

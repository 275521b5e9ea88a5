#pragma once
// The folder window "Folders": the cabinet's folders by number and title in FolderList, and
// RosterPrintButton, which prints that list. A child of the frame near its lower right
// corner; filled once and left as it is while it has lines. Closing it hides and empties it
// (it is not destroyed), so the next cabinet directory visited fills it anew.
#include <QWidget>
#include <string>
#include <vector>

class Frame;
class RunContext;
class QListWidget;
class QMdiSubWindow;
class QPushButton;

class FolderForm : public QWidget {
  Q_OBJECT

 public:
  FolderForm(Frame& frame, const RunContext& run, QWidget* parent = nullptr);

  bool IsEmpty() const;
  // Fills the list with the lines and shows the window (modeless, placed in the frame).
  void ShowLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;
  // RosterPrintButton: the list printed on the printer in force.
  void PrintList();

  QListWidget* FolderList() const { return folderList_; }
  QPushButton* RosterPrintButton() const { return rosterPrintButton_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PlaceInFrame();

  Frame& frame_;
  const RunContext& run_;
  QListWidget* folderList_;
  QPushButton* rosterPrintButton_;
  QMdiSubWindow* sub_ = nullptr;
};

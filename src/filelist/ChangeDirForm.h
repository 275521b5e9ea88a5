#pragma once
// The directory dialog: a drive in DriveBox, a directory of that drive in the tree DirBox.
// Callers give the starting directory, show the dialog modally and get the chosen directory
// back (with a trailing backslash), or nothing when it was cancelled. One instance serves the
// program; it is hidden after use, never destroyed.
//
// Tests drive it through modal::SetRunner (widgets/QtModal.h): the runner gets the dialog
// shown modeless after its activation and can PickDrive, PickDirectory, PressOk or
// PressCancel; a dialog left without an answer counts as cancelled.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class DriveTable;
class MessageBoxes;
}  // namespace platform

class ChangeDirForm : public QDialog {
  Q_OBJECT

 public:
  static ChangeDirForm& Instance();
  // The whole protocol: the start given, shown modally; the chosen directory, nothing for
  // Cancel. It shows the drives given, and its messages in the boxes given.
  static std::optional<QString> Choose(const QString& start, const platform::DriveTable& drives,
                                       platform::MessageBoxes& boxes);

  // The start of one use, with the drives it shows and the boxes its messages show in until
  // the next use (both must last that long).
  void SetPath(const QString& start, const platform::DriveTable& drives, platform::MessageBoxes& boxes);
  QString StartPath() const { return start_; }
  // The answer of the last use: the chosen directory, nothing for Cancel.
  std::optional<QString> Chosen() const { return chosen_; }
  std::optional<QString> ShowModal();

  // What the dialog shows, and the user's moves.
  QString OpenDirectory() const { return openDir_; }  // the directory open in DirBox
  QChar CurrentDrive() const;                         // the drive selected in DriveBox
  QStringList DriveNames() const;                     // "c:", "d:", ...
  QStringList Subdirectories() const;                 // names under the open directory
  void PickDrive(QChar letter);
  bool PickDirectory(const QString& dosPath);  // false when it cannot be opened
  void PressOk();  // with a typed path: that directory, or nothing when it is none
  QLineEdit* TypedPathBox() const { return typedPathBox_; }
  void PressCancel();
  void reject() override;  // Escape and the window's close cancel

 protected:
  // The tree and the drive list take the room a larger dialog gives; the buttons keep to the
  // bottom. The design size is the smallest.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::MessageBoxes& Boxes() const;
  const platform::DriveTable& Drives() const;
  explicit ChangeDirForm(QWidget* parent = nullptr);
  void Activate();
  bool OpenTypedPath();
  void DriveChosen(int index);
  void FillDriveBox();
  void SelectDrive(char letter);
  void OpenInTree(const std::string& dir);  // throws platform::FileError
  void LoadChildren(QTreeWidgetItem* item);
  QTreeWidgetItem* ChildNamed(QTreeWidgetItem* item, const std::string& name);
  void ItemChosen(QTreeWidgetItem* item);

  QTreeWidget* dirBox_;
  QComboBox* driveBox_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QString start_;
  platform::MessageBoxes* boxes_ = nullptr;       // set by SetPath
  const platform::DriveTable* drives_ = nullptr;  // set by SetPath
  std::optional<QString> chosen_;
  QLineEdit* typedPathBox_;
  QString openDir_;
  bool opening_ = false;
};

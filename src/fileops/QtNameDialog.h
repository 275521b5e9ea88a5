#pragma once
// What the export and rename dialogs share: option buttons on a raised panel that choose
// between a panel for one name (NewNameBox) and a panel for the stub of numbered names
// (MultStubBox) in the same place; Ok and Cancel, which end the modal run as accepted or
// rejected; and the checks of both boxes when the focus
// leaves them for another control. Modal, hidden (not destroyed) between uses; closing it
// through its frame counts as Cancel.
//
// A dialog builds its controls in its constructor through the Add* calls, in the order they
// are to be tabbed through, and keeps its own options, captions and name rule.
#include <QDialog>
#include <QRect>
#include <functional>
#include <string>

class RunContext;
namespace platform {
class MessageBoxes;
}

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class QtNameDialog : public QDialog {
  Q_OBJECT

 public:
  QFrame* SinglePanel() const { return singlePanel_; }
  QFrame* MultPanel() const { return multPanel_; }
  QLineEdit* NewNameBox() const { return newNameBox_; }
  QLineEdit* MultStubBox() const { return multStubBox_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 public slots:
  void reject() override;  // Escape and the frame's close button: Cancel

 protected:
  // A modal dialog of the given client size in twips; the rules of its boxes show their
  // messages in the run's message boxes.
  QtNameDialog(QWidget* parent, const char* name, const char* title, QSize clientTwips, const RunContext& run);

  // Rectangles are design measures in twips, relative to the parent.
  QFrame* AddOptionsPanel(const QRect& at);  // "Panel3D1"
  // An option on the options panel; chosen runs when it becomes checked.
  QRadioButton* AddOption(const char* caption, const char* name, const QRect& at, std::function<void()> chosen);
  QFrame* AddSinglePanel(const QRect& at);
  void AddNewNameBox(const QRect& at);  // on the single panel
  // The multiple panel: the word-wrapped caption "Label4" above MultStubBox.
  void AddMultPanel(const QRect& at, const char* caption, const QRect& captionAt, const QRect& stubAt);
  // Ok (the default button) and Cancel.
  void AddButtons(const QRect& okAt, const QRect& cancelAt);

  void ShowSinglePanel();
  void ShowMultPanel();
  void ClearBoxes();  // NewNameBox and MultStubBox
  // The modal run: true when it ended with Ok (a dialog left without an answer is a Cancel).
  bool RunModal();
  bool Cancelled() const { return result() != QDialog::Accepted; }

  bool eventFilter(QObject* watched, QEvent* event) override;
  platform::MessageBoxes& Boxes() const;
  // The dialog's rule for NewNameBox; it may show a message and empty the name.
  virtual void ApplyNameRules(std::string& name) const = 0;
  // What a Cancel empties; nothing by default.
  virtual void ClearOnCancel() {}

 private:
  void CheckStubBox();
  void CheckNameBox();

  const RunContext& run_;
  QFrame* optionsPanel_ = nullptr;
  QFrame* singlePanel_ = nullptr;
  QLineEdit* newNameBox_ = nullptr;
  QFrame* multPanel_ = nullptr;
  QLineEdit* multStubBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  bool checking_ = false;
};

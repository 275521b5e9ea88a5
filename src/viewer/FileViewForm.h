#pragma once
// The viewer of one message file: its header fields in Panel3D1, its text in the editable
// box Text1, and the buttons Copy to Clipboard, Save As Text, Print and Close. A child window
// of the frame, one per file opened; it owns its record and deletes itself when it closes.
//
// The overflow file of an overflowed body stays while the viewer is open (Save As, Copy and
// Print read it) and goes when it closes, or at once when the load failed.
//
// Opening: FileViewForm::Open(frame, path), or make one yourself and add it to the frame (it
// loads the file in its constructor and sizes its subwindow when it is first shown). Without
// a path or file it closes at once (IsClosing()).
//
// Text1 shows the text decoded from code page 1252. What leaves the viewer is bytes of code
// page 1252 again (a character outside it becomes "?") with CR LF line ends; text the user
// has not edited leaves exactly as the file gave it.
#include <QKeySequence>
#include <QList>
#include <QTextDocument>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>
#include <string>

#include "cabinet/MessageFile.h"

class Frame;
class RunContext;
class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

class FileViewForm : public QWidget {
  Q_OBJECT

 public:
  // dosPath: the message file to show. The run gives the date style and the target directory.
  FileViewForm(Frame& frame, RunContext& run, const std::string& dosPath, QWidget* parent = nullptr);
  ~FileViewForm() override;

  // A viewer of the file, added to the frame and shown; nullptr when there is no such file.
  static FileViewForm* Open(Frame& frame, RunContext& run, const std::string& dosPath);
  // The same for the file handed over with the run's SetViewFileName.
  static FileViewForm* Open(Frame& frame, RunContext& run);

  // What the print dialog was left with.
  struct PrintChoice {
    bool accepted = false;
    int copies = 1;
    bool selectionOnly = false;
    int firstPage = 0, lastPage = 0;  // a page range, 0 and 0 for all pages
  };
  // Stand-ins for the dialogs (tests). SaveFileNameHook gives the host path chosen, "" for
  // Cancel. With PrintDialogHook set, the run's printer in force prints.
  static std::function<QString()> SaveFileNameHook;
  static std::function<PrintChoice()> PrintDialogHook;

  bool IsClosing() const { return closing_; }
  const LoadedMessage& Record() const { return record_; }
  // Text1's whole text and its selection as bytes (code page 1252, CR LF).
  std::string ShownText() const;
  std::string SelectedText() const;

  void CopyToClipboard();
  void SaveAsText();
  void PrintMessage();
  void CloseViewer();
  // Ctrl+F asks for a text, F3 and Shift+F3 find it again after or before the cursor.
  void Find();
  void FindNext();
  void FindPrevious();
  // Ctrl+PgDn, Ctrl+PgUp: the next or the previous message of the file list in this window.
  void NextMessage();
  void PreviousMessage();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanel();
  void BuildText();
  void BuildButtons();
  void BuildKeys();
  QAction* AddKey(const char* name, const QList<QKeySequence>& keys, void (FileViewForm::*command)());
  void FindFrom(QTextDocument::FindFlags flags);
  void StepMessage(int step);
  static bool IsAltLetter(const QKeyEvent& key);
  // False when the text was edited and the user wants to keep the window.
  bool MayDropEdits();
  void LoadFile(const std::string& path);
  bool FileThere(const std::string& path) const;
  // Removes the overflow file of the message, if it made one; a failure is shown.
  void DropOverflowFile();
  void ShowFields();
  QWidget* WindowFrame() const;
  void ApplyResizeRule();
  std::array<QLabel*, 7> ValueBoxes() const;
  QString ChooseSaveFile();
  PrintChoice ChoosePrinting(QPrinter& printer);
  void PrintCopies(const PrintChoice& choice, QPrinter* printer);

  Frame& frame_;
  RunContext& run_;
  LoadedMessage record_;
  std::string shownBody_;  // the bytes Text1 was filled with
  bool closing_ = false;
  bool sized_ = false;
  int ruleHeight_ = 0, ruleWidth_ = 0;  // the window's last measures above the thresholds
  QString findText_;

  QFrame* headerPanel_;
  QLabel* subjectBox_;
  QLabel* typeBox_;
  QLabel* dateBox_;
  QLabel* toLabel_;
  QLabel* toBox_;
  QLabel* fromLabel_;
  QLabel* fromBox_;
  QLabel* forumLabel_;
  QLabel* forumBox_;
  QLabel* sectionLabel_;
  QLabel* sectionBox_;
  QPlainTextEdit* messageText_;
  QLabel* tooLongLabel_;
  QPushButton* clipButton_;
  QPushButton* saveAsButton_;
  QPushButton* printButton_;
  QPushButton* closeButton_;
};

#pragma once
// The frame window: an MDI area for the file-list window and the viewers, the strip Picture1
// with the target directory and the hint bar, and the menus Exit, Options (Select Font, Date
// Style) and About. It runs the program's start (settings, cabinet prompt, file-list window)
// and end (children closed, settings written, overflow files deleted).
//
// For the other windows:
//   MainForm::Instance()->SetHint("...")        the hint bar ("" clears it)
//   RegisterDateStyleChecks(american, european) a second pair of date-style check marks; the
//                                               frame checks them, keeps them in step with
//                                               its own and connects their triggered()
//   ShowSelectFont(), ShowAbout()               the frame's Select Font and About
//   AddChild(widget)                            adds a child window, returns its subwindow;
//                                               a child that is a QtChildMenuProvider shows
//                                               its own menus while it is active
//   MainForm::FileListFactory                   makes the file-list window that Start shows
//                                               last (it may call AddChild and show it itself)
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

class CrierForm;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QPushButton;

class MainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainForm(QWidget* parent = nullptr);
  ~MainForm() override;

  static MainForm* Instance();

  // The frame's load. Returns false after an error that stops the program (already shown).
  bool Start();

  void SetHint(const QString& hint);
  QString Hint() const;

  void RegisterDateStyleChecks(QAction* american, QAction* european);
  void ChooseDateStyle(int16_t style);  // AmericanStyle or EuropeanStyle, all check marks
  void ShowSelectFont();
  void ShowAbout();
  void ChangeTargetDirectory();

  QMdiSubWindow* AddChild(QWidget* child);
  QMdiArea* MdiArea() const { return mdiArea_; }
  CrierForm& Crier() const { return *crier_; }

  // A long operation is running (its loop is on the stack below the current event): a close
  // now is put off until it has ended.
  static bool OperationRunning();
  bool CloseDeferred() const { return closeDeferred_; }
  // True while the end sequence closes the children: a child that refuses to be closed on
  // its own accepts its close now.
  bool ClosingChildren() const { return closingChildren_; }
  bool Ended() const { return ended_; }

  // Makes the file-list window; the default shows a plain placeholder.
  static std::function<QWidget*(MainForm&)> FileListFactory;
  // Ends the program after the end sequence; the default leaves the event loop.
  static std::function<void()> ProgramEnd;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildStrip();
  void BuildMenus();
  void PlaceOnScreen();
  void AskForCabinet();
  void ShowTargetDirectory();
  void ShowFileList();
  void SetDateChecks(bool american);
  void UpdateMenuBar();
  void DeferClose();
  bool CloseChildren();

  QMdiArea* mdiArea_;
  QWidget* picture1_;
  QLabel* label1_;
  QLabel* targetDirectoryBox_;
  QPushButton* changeTargetDirectoryButton_;
  QLabel* hintBox_;
  QMenuBar* menuBar_;
  std::vector<QAction*> frameMenus_;
  std::vector<std::pair<QPointer<QAction>, QPointer<QAction>>> dateChecks_;
  CrierForm* crier_;
  bool started_ = false;
  bool ended_ = false;
  bool closeDeferred_ = false;
  bool closingChildren_ = false;
};

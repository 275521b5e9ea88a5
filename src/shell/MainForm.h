#pragma once
// The frame window: an MDI area for the file-list window and the viewers, the strip Picture1
// with the target directory and the hint bar, and the menus Exit, Options (Select Font, Date
// Style) and About. It runs the program's start (settings, cabinet prompt, file-list window)
// and end (children closed, settings written, overflow files deleted).
//
// The children reach the frame only through the Frame interface (widgets/Frame.h) they are
// given when made. The frame's hooks (FrameHooks) make the file-list window that Start shows
// last (it may call AddChild and show it itself) and end the program.
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/MessageBoxes.h"
#include "widgets/Frame.h"

class CrierForm;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class RunContext;

// While the program waits for an operation to end before it closes, every question is
// answered No without being asked; other boxes are shown by the boxes in force before.
class NoToAllBoxes : public platform::MessageBoxes {
 public:
  explicit NoToAllBoxes(platform::MessageBoxes& shown) : shown_(shown) {}
  platform::Answer Ask(const platform::MessageBoxRequest& request) override {
    if (request.buttons == platform::Buttons::YesNo) return platform::Answer::No;
    return shown_.Ask(request);
  }
  platform::MessageBoxes& Shown() const { return shown_; }

 private:
  platform::MessageBoxes& shown_;
};

class MainForm;

// What the frame is given besides its run.
struct FrameHooks {
  std::function<QWidget*(MainForm&)> fileList;  // makes the file-list window; empty: none
  std::function<void()> programEnd;             // after the end sequence; empty: nothing
};
// The program's hooks: a plain placeholder for the list, the event loop left at the end.
FrameHooks DefaultFrameHooks();

inline constexpr const char* kClosingHint = "Quire will close when the current operation has ended";

class MainForm : public QMainWindow, public Frame {
  Q_OBJECT

 public:
  // The run the frame and every child it makes work in; it outlives the frame.
  explicit MainForm(RunContext& run, FrameHooks hooks = DefaultFrameHooks(), QWidget* parent = nullptr);
  ~MainForm() override;

  // The frame's load. Returns false after an error that stops the program (already shown).
  bool Start();

  // --- Frame ---
  void SetHint(const QString& hint) override;
  QMdiSubWindow* AddChild(QWidget* child) override;
  void OpenViewer(const std::string& dosPath) override;
  void SetNeighbourFinder(NeighbourFinder finder) override { neighbours_ = std::move(finder); }
  std::string NeighbourMessage(const std::string& dosPath, int step) const override {
    return neighbours_ ? neighbours_(dosPath, step) : std::string();
  }
  void ShowAbout() override;
  void ShowSelectFont() override;
  void RegisterDateStyleChecks(QAction* american, QAction* european) override;
  void Exit() override { close(); }
  bool ClosingChildren() const override { return closingChildren_; }
  QSize FrameSize() const override { return size(); }
  void PrintText(const std::string& title, const std::string& text) override;

  QString Hint() const;
  void ChooseDateStyle(int16_t style);  // AmericanStyle or EuropeanStyle, all check marks
  void ChangeTargetDirectory() override;

  RunContext& Run() const { return run_; }
  QMdiArea* MdiArea() const { return mdiArea_; }
  CrierForm& Crier() const { return *crier_; }

  // A long operation is running (its loop is on the stack below the current event): a close
  // now is put off until it has ended.
  static bool OperationRunning();
  bool CloseDeferred() const { return closeDeferred_; }
  bool Ended() const { return ended_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildStrip();
  void BuildMenus();
  void PlaceOnScreen();
  void PlaceAsLastTime();
  void AskForCabinet();
  bool TakeOfferedCabinet();
  void ShowTargetDirectory();
  void ShowFileList();
  void SetDateChecks(bool american);
  void UpdateMenuBar();
  void BuildWindowMenu();
  QList<QAction*> WithWindowMenu(QList<QAction*> menus) const;
  void FillWindowMenu();
  void ArrangeIcons();
  void CloseAllViewers();
  void DeferClose();
  void AnswerNoToAll();
  void AskAgain();
  bool CloseChildren();

  RunContext& run_;
  FrameHooks hooks_;
  QMdiArea* mdiArea_;
  QWidget* targetStrip_;
  QLabel* targetCaption_;
  QLabel* targetDirectoryBox_;
  QPushButton* changeTargetDirectoryButton_;
  QLabel* hintBox_;
  QMenuBar* menuBar_;
  QMenu* windowMenu_ = nullptr;
  class QActionGroup* windowGroup_ = nullptr;
  std::vector<QAction*> frameMenus_;
  std::vector<std::pair<QPointer<QAction>, QPointer<QAction>>> dateChecks_;
  CrierForm* crier_;
  NeighbourFinder neighbours_;
  bool started_ = false;
  bool ended_ = false;
  bool closeDeferred_ = false;
  bool closingChildren_ = false;
  std::unique_ptr<NoToAllBoxes> noToAll_;
};

#pragma once
// Drives the real windows of Quire on Qt's offscreen platform.
//
// One QApplication serves the whole test program; it is made before the first test (and by
// App() for code that needs it earlier). Each GuiHarness gives a test its own machine: a
// TestEnvironment (a temp directory as drive C:, the Windows directory C:\WINDOWS and the
// program's directory C:\QUIRE in it, scripted message boxes that fail the test on a box no
// answer was queued for, a recording progress box), a DoEvents that processes events on every
// call, and a runner for modal dialogs that answers them from a script instead of blocking.
//
//   GuiHarness gui;
//   gui.WriteSettings({"CabinetDir=C:\\CAB\\"});      // optional; else the defaults are made
//   gui.MakeCabinet("CAB");                            // C:\CAB\CABINET.DAT: no cabinet prompt
//   gui.Boxes().QueueAnswer(platform::Answer::Ok);     // one answer per message box shown
//   gui.QueueDirectoryCancel();                        // one script per modal dialog shown
//   MainForm& frame = gui.StartFrame();
//   gui.PickMenu({"Options", "Date Style", "European"});  // through the visible menu bar
//   gui.Trigger("AmericanCheck", someWindow);          // an action by object name
//   gui.MoveMouse(gui.Find<QPushButton>("ChangeTargetDirectoryButton"), {5, 5});
//   EXPECT_EQ(gui.Hint(), "...");
//   gui.CloseFrame();                                  // the End sequence: settings, clean-up
//   EXPECT_NE(gui.SettingsText().find("DateStyle=1"), std::string::npos);
//
// Modal dialogs: every dialog shown through modal::Exec (widgets/QtModal.h) takes the next
// queued script; it must have the dialog's object name. The dialog is shown modeless, the
// script acts on it (pressing a button or calling accept/reject), and a dialog still open
// afterwards is rejected. A dialog with no script fails the test and is rejected; scripts
// left over at the end fail it too.
//
// The file-list window: a test (or a fixture of the file-list tests) may set FileListFactory()
// before StartFrame; the default shows the frame's placeholder.
#include <QDialog>
#include <QFont>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

class ChangeDirForm;
class MainForm;
class QAction;
class QApplication;
class QWidget;

class GuiHarness {
 public:
  GuiHarness();
  ~GuiHarness();
  GuiHarness(const GuiHarness&) = delete;
  GuiHarness& operator=(const GuiHarness&) = delete;

  static QApplication& App();

  TestEnvironment& Env() { return env_; }
  // The run the frames of this test work in (the environment's).
  RunContext& Run() { return env_.Run(); }
  platform::ScriptedMessageBoxes& Boxes() { return env_.Boxes(); }

  // --- settings and cabinet ---
  // Writes Quire20.ini: "[Quire20]" and the given lines, each ended by CR LF.
  void WriteSettings(const std::vector<std::string>& lines);
  std::string SettingsText() const;  // "" while there is no file
  bool SettingsExist() const;
  // A cabinet directory (relative to C:\) with a CABINET.DAT of the given folder titles.
  void MakeCabinet(const std::string& relative, const std::vector<std::string>& folderTitles = {});

  // --- the frame ---
  // Makes the frame and runs its start; fails the test when the start fails.
  MainForm& StartFrame();
  MainForm* Frame() const { return frame_.get(); }
  // Closes the frame as the Exit menu does; true when the end sequence ran.
  bool CloseFrame();
  int ProgramEnds() const { return programEnds_; }
  // What the frames of this test make as their file-list window (empty: none).
  std::function<QWidget*(MainForm&)>& FileListFactory() { return fileListFactory_; }
  // Called when a frame ends the program; the default counts (ProgramEnds).
  std::function<void()>& ProgramEnd() { return programEnd_; }

  // --- finding and acting ---
  // The named object under root (the frame when root is null); fails the test when missing.
  template <typename T = QWidget>
  T* Find(const QString& name, QObject* root = nullptr) const {
    QObject* base = root ? root : FrameObject();
    T* found = base ? base->findChild<T*>(name) : nullptr;
    if (!found) ADD_FAILURE() << "no object named " << name.toStdString();
    return found;
  }
  QAction* Action(const QString& name, QObject* root = nullptr) const;
  // Triggers an enabled action (fails the test when it is disabled).
  void Trigger(const QString& name, QObject* root = nullptr);
  // Follows captions through the frame's visible menu bar ("&" may be left out) and
  // triggers the last one; false (and a failure) when a caption is not there or disabled.
  bool PickMenu(const QStringList& captions);
  // Captions of the frame's menu bar, "&" kept, without the Window menu the frame adds to
  // every bar.
  QStringList MenuBarCaptions() const;
  void Click(const QString& name, QObject* root = nullptr);
  void Click(QWidget* widget);
  void Type(QWidget* widget, const QString& text);
  // Sends the key (with its shortcut override first, as a real key press) to the widget,
  // by default the one with the focus.
  void PressKey(const QKeySequence& key, QWidget* target = nullptr);
  // The pointer moves onto the widget: the leave and enter events a real move gives (the
  // widgets left up to the one both share, then down to the widget), then the move itself.
  void MoveMouse(QWidget* widget, QPoint at, Qt::MouseButtons buttons = Qt::NoButton);
  void PressMouse(QWidget* widget, QPoint at);    // left button down
  void ReleaseMouse(QWidget* widget, QPoint at);  // left button up
  QString Hint() const;

  // --- modal dialogs ---
  void QueueDialog(const QString& objectName, std::function<void(QDialog&)> script);
  // The directory dialog: the start Path of every showing is recorded.
  void QueueDirectoryDialog(std::function<void(ChangeDirForm&)> script);
  void QueueDirectoryChoice(const QString& dosPath);  // opens it, then Ok
  void QueueDirectoryOk();                            // Ok without a change
  void QueueDirectoryCancel();
  const QStringList& DirectoryStarts() const { return directoryStarts_; }
  void QueueFontChoice(const QFont& font);
  void QueueFontCancel();
  const QStringList& ShownDialogs() const { return shownDialogs_; }

  // --- events ---
  void ProcessEvents();
  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

 private:
  struct DialogScript {
    QString name;
    std::function<void(QDialog&)> script;
  };
  int RunDialog(QDialog& dialog);
  QObject* FrameObject() const;
  void CrossTo(QWidget* widget, QPoint at);

  TestEnvironment env_;
  std::unique_ptr<MainForm> frame_;
  std::deque<DialogScript> dialogs_;
  QStringList shownDialogs_;
  QStringList directoryStarts_;
  int programEnds_ = 0;
  std::function<QWidget*(MainForm&)> fileListFactory_;  // the frame's placeholder until a test sets one
  std::function<void()> programEnd_ = [this] { ++programEnds_; };
  QPointer<QWidget> underMouse_;  // where the last MoveMouse left the pointer
};

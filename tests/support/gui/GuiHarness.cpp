/*
 * Runs the frame and its dialogs in the test's own thread: input becomes Qt events sent straight
 * to the widgets, and most helpers then drain the event queue so that the test sees the outcome.
 * StartFrame builds the frame on the run of env_, and the helpers that look up names use that
 * frame as their default root. Modal dialogs arrive in RunDialog, which takes the scripts strictly
 * in order, so a script must be queued before the action that opens its dialog. The constructor
 * installs the modal runner and the destructor clears it, so harnesses must not overlap.
 */
#include "support/gui/GuiHarness.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "filelist/ChangeDirForm.h"
#include "platform/PrinterSurface.h"
#include "shell/MainForm.h"
#include "shell/QtDoEvents.h"
#include "support/MessageFileWriter.h"
#include "widgets/QtModal.h"
#include "widgets/QtUiFont.h"

namespace {

// The application is made before the first test, so no test makes a lesser one of its own.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { GuiHarness::App(); }
};
// Registered during static initialization; GoogleTest owns the object and calls SetUp when the
// test run begins.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// The offscreen platform's complaint about size hints says nothing about the program.
QtMessageHandler defaultHandler = nullptr;

void QuietOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains("does not support propagateSizeHints")) return;
  if (defaultHandler) defaultHandler(type, context, message);
}

QString WithoutAmpersands(QString caption) { return caption.remove('&'); }

// The first visible match wins, and hidden actions are passed over. An action with the text
// "&Options" is found by "&Options" and by "Options".
QAction* ActionCaptioned(const QList<QAction*>& actions, const QString& caption) {
  for (QAction* action : actions)
    if (action->isVisible() && (action->text() == caption || WithoutAmpersands(action->text()) == caption)) return action;
  return nullptr;
}

}  // namespace

QApplication& GuiHarness::App() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  // Qt allows one application object per process, so one without widgets cannot be replaced here
  // and the run stops.
  if (QCoreApplication::instance()) {
    std::fputs("GuiHarness: an application without widgets was made before the harness\n", stderr);
    std::abort();
  }
  // Must precede the QApplication constructor, which picks the platform; a value set by the caller
  // is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps referring to argc and argv for its whole life, so they are static.
  static int argc = 1;
  static char name[] = "guitests";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the program: windows made once (the directory dialog) outlive tests.
  defaultHandler = qInstallMessageHandler(QuietOffscreenNoise);
  auto* app = new QApplication(argc, argv);
  QApplication::setFont(UiFont());
  return *app;
}

GuiHarness::GuiHarness() {
  App();
  fileListFactory_ = DefaultFrameHooks().fileList;
  modal::SetRunner([this](QDialog& dialog) { return RunDialog(dialog); });
  QtDoEvents::Install(0);
  // The printer font lives outside the harness, so it is reset to keep one test's choice out of
  // the next.
  platform::CurrentPrinterFont() = platform::PrinterFont{};
}

GuiHarness::~GuiHarness() {
  // The frame goes while the runner and env_ still exist, and its deferred deletions are carried
  // out before the leftover scripts are counted.
  frame_.reset();
  ProcessEvents();
  for (const DialogScript& left : dialogs_)
    ADD_FAILURE() << "a script for the dialog " << left.name.toStdString() << " was never used";
  modal::SetRunner({});
  QtDoEvents::Uninstall();
}

void GuiHarness::WriteSettings(const std::vector<std::string>& lines) {
  std::string text = "[Quire20]\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  env_.WriteFile("WINDOWS/Quire20.ini", text);
}

std::string GuiHarness::SettingsText() const { return env_.ReadFile("WINDOWS/Quire20.ini"); }
bool GuiHarness::SettingsExist() const { return env_.Exists("WINDOWS/Quire20.ini"); }

void GuiHarness::MakeCabinet(const std::string& relative, const std::vector<std::string>& folderTitles) {
  std::vector<fixture::FolderRecord> folders;
  // Folder numbers start at 1: the titles {"A", "B"} become folders 1 and 2.
  for (size_t i = 0; i < folderTitles.size(); ++i) folders.push_back({static_cast<int>(i + 1), folderTitles[i]});
  env_.WriteFile(relative + "/CABINET.DAT", fixture::MakeCabinetDat(folders));
}

MainForm& GuiHarness::StartFrame() {
  // A second call destroys the earlier frame before making the new one, so references returned
  // before are no longer valid.
  frame_.reset();
  ProcessEvents();
  // The hooks ask the harness at the time they are used: a test may change them after the start.
  FrameHooks hooks{[this](MainForm& frame) { return fileListFactory_ ? fileListFactory_(frame) : nullptr; },
                   [this] {
                     if (programEnd_) programEnd_();
                   }};
  frame_ = std::make_unique<MainForm>(env_.Run(), hooks);
  EXPECT_TRUE(frame_->Start()) << "the frame's start failed";
  frame_->activateWindow();
  ProcessEvents();
  return *frame_;
}

// The closed frame stays in frame_, so a test can still examine it; it is destroyed by the next
// StartFrame or by the destructor.
bool GuiHarness::CloseFrame() {
  if (!frame_) return false;
  frame_->close();
  ProcessEvents();
  return frame_->Ended();
}

QObject* GuiHarness::FrameObject() const { return frame_.get(); }

QAction* GuiHarness::Action(const QString& name, QObject* root) const { return Find<QAction>(name, root); }

void GuiHarness::Trigger(const QString& name, QObject* root) {
  QAction* action = Action(name, root);
  if (!action) return;
  EXPECT_TRUE(action->isEnabled()) << name.toStdString() << " is disabled";
  if (action->isEnabled()) action->trigger();
  ProcessEvents();
}

QStringList GuiHarness::MenuBarCaptions() const {
  QStringList captions;
  if (frame_)
    for (QAction* action : frame_->menuBar()->actions())
      if (action->objectName() != "WindowMenu") captions << action->text();
  return captions;
}

bool GuiHarness::PickMenu(const QStringList& captions) {
  QList<QAction*> actions = frame_ ? frame_->menuBar()->actions() : QList<QAction*>();
  QAction* action = nullptr;
  // Each round searches the menu opened by the one before: for Options, Date Style, European, the
  // bar gives Options, its menu gives Date Style, and that submenu gives European. An item without
  // a submenu leaves an empty list, so a further caption fails.
  for (const QString& caption : captions) {
    action = ActionCaptioned(actions, caption);
    if (!action || !action->isEnabled()) {
      ADD_FAILURE() << "no enabled menu item " << caption.toStdString() << " on the way to "
                    << captions.join(" > ").toStdString();
      return false;
    }
    actions = action->menu() ? action->menu()->actions() : QList<QAction*>();
  }
  if (action) action->trigger();
  ProcessEvents();
  return action != nullptr;
}

void GuiHarness::Click(const QString& name, QObject* root) {
  if (QWidget* widget = Find<QWidget>(name, root)) Click(widget);
}

void GuiHarness::Click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString() << " is disabled";
  if (!widget->isEnabled()) return;
  // A button is clicked through its own method; another widget gets a press and a release at its
  // centre.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->click();
  } else {
    QPointF at = QRectF(widget->rect()).center();
    QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
  }
  ProcessEvents();
}

// The events carry the text but key code 0 and no modifiers, so this suits widgets that read the
// typed text; use PressKey for code that looks at the key.
void GuiHarness::Type(QWidget* widget, const QString& text) {
  ASSERT_NE(widget, nullptr);
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
  ProcessEvents();
}

void GuiHarness::PressKey(const QKeySequence& key, QWidget* target) {
  if (!target) target = QApplication::focusWidget();
  if (!target) target = frame_.get();
  ASSERT_NE(target, nullptr);
  ASSERT_FALSE(key.isEmpty());
  // Only the first combination of a sequence is sent: "Ctrl+K, Ctrl+C" gives just Ctrl+K.
  QKeyCombination combination = key[0];
  // A key event that does not come from the window system is first offered to the
  // shortcuts by QApplication, as a real key press is.
  QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
  QApplication::sendEvent(target, &release);
  ProcessEvents();
}

namespace {
// The widget and its parents up to its window, the widget first.
QList<QWidget*> ChainOf(QWidget* widget) {
  QList<QWidget*> chain;
  for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) chain << widget;
  return chain;
}
}  // namespace

// From A to B inside the same panel P of window W, the chains are A, P, W and B, P, W. A gets a
// leave, the loop stops at P, and the second loop skips W and P and enters B. If the previous
// widget is gone, its chain is empty and the whole new chain is entered, window first.
void GuiHarness::CrossTo(QWidget* widget, QPoint at) {
  const QList<QWidget*> left = ChainOf(underMouse_);
  const QList<QWidget*> entered = ChainOf(widget);
  underMouse_ = widget;
  for (QWidget* w : left) {
    if (entered.contains(w)) break;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
  }
  for (qsizetype i = entered.size() - 1; i >= 0; --i) {
    if (left.contains(entered[i])) continue;
    // Every widget on the chain needs the point in its own coordinates, hence the way through
    // global ones.
    const QPointF local = entered[i]->mapFromGlobal(widget->mapToGlobal(QPointF(at)));
    QEnterEvent enter(local, local, widget->mapToGlobal(QPointF(at)));
    QApplication::sendEvent(entered[i], &enter);
  }
}

// Repeated moves on one widget send no further enter events. For a drag, pass Qt::LeftButton as
// buttons between PressMouse and ReleaseMouse; posted events wait until the release drains them.
void GuiHarness::MoveMouse(QWidget* widget, QPoint at, Qt::MouseButtons buttons) {
  ASSERT_NE(widget, nullptr);
  if (widget != underMouse_) CrossTo(widget, at);
  QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

void GuiHarness::PressMouse(QWidget* widget, QPoint at) {
  ASSERT_NE(widget, nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

void GuiHarness::ReleaseMouse(QWidget* widget, QPoint at) {
  ASSERT_NE(widget, nullptr);
  // In a release event the list of held buttons no longer includes the one just let go.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  ProcessEvents();
}

QString GuiHarness::Hint() const { return frame_ ? frame_->Hint() : QString(); }

void GuiHarness::QueueDialog(const QString& objectName, std::function<void(QDialog&)> script) {
  dialogs_.push_back({objectName, std::move(script)});
}

void GuiHarness::QueueDirectoryDialog(std::function<void(ChangeDirForm&)> script) {
  QueueDialog("ChangeDirForm", [this, script = std::move(script)](QDialog& dialog) {
    // The cast rests on the object name, which RunDialog compares before it calls the script.
    auto& form = static_cast<ChangeDirForm&>(dialog);
    directoryStarts_ << form.StartPath();
    script(form);
  });
}

void GuiHarness::QueueDirectoryChoice(const QString& dosPath) {
  QueueDirectoryDialog([dosPath](ChangeDirForm& form) {
    EXPECT_TRUE(form.PickDirectory(dosPath)) << "the directory dialog cannot open " << dosPath.toStdString();
    form.PressOk();
  });
}

void GuiHarness::QueueDirectoryOk() {
  QueueDirectoryDialog([](ChangeDirForm& form) { form.PressOk(); });
}

void GuiHarness::QueueDirectoryCancel() {
  QueueDirectoryDialog([](ChangeDirForm& form) { form.PressCancel(); });
}

void GuiHarness::QueueFontChoice(const QFont& font) {
  QueueDialog("FontDialog", [font](QDialog& dialog) {
    auto& fontDialog = static_cast<QFontDialog&>(dialog);
    fontDialog.setCurrentFont(font);
    fontDialog.accept();
  });
}

void GuiHarness::QueueFontCancel() {
  QueueDialog("FontDialog", [](QDialog& dialog) { dialog.reject(); });
}

int GuiHarness::RunDialog(QDialog& dialog) {
  QString name = dialog.objectName();
  shownDialogs_ << name;
  // On a wrong name the waiting script stays queued, so it can still match a later dialog or be
  // reported as unused.
  if (dialogs_.empty() || dialogs_.front().name != name) {
    ADD_FAILURE() << "a dialog without a script: " << name.toStdString() << " \""
                  << dialog.windowTitle().toStdString() << "\""
                  << (dialogs_.empty() ? std::string() : ", the next script is for " + dialogs_.front().name.toStdString());
    return QDialog::Rejected;
  }
  DialogScript next = std::move(dialogs_.front());
  // Removed before it runs, so a script that opens a nested dialog finds the next script at the
  // front.
  dialogs_.pop_front();
  dialog.show();
  next.script(dialog);
  if (dialog.isVisible()) dialog.reject();
  return dialog.result();
}

void GuiHarness::ProcessEvents() {
  QCoreApplication::processEvents();
  // processEvents alone can leave deleteLater objects waiting, so their deletion is forced; the
  // second pass handles what those destructors posted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

bool GuiHarness::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

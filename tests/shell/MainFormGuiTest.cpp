/*
 * Drives the program's main window as a user would and checks what it shows, keeps in the run
 * context and writes to its settings file. A typical test prepares a cabinet and a settings file,
 * starts the frame through the harness, acts on it by clicks, keys or menu picks, and compares the
 * outcome. Answers to message boxes and directory dialogs are queued before the step that opens
 * them. What must reach the disk is checked after the frame has closed, since the end sequence
 * writes the settings.
 */
#include <gtest/gtest.h>

#include <cctype>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "cabinet/DateStamps.h"
#include "platform/DoEvents.h"
#include "platform/Operations.h"
#include "shell/MainForm.h"
#include "support/gui/GuiHarness.h"
#include "util/RunContext.h"
#include "widgets/QtChildMenuProvider.h"

namespace {

// Compared character for character with the box the frame shows, so the two spaces after
// "CABINET.DAT." count too.
const char* const kPrompt =
    "Please choose your principle cabinet directory, which should contain the file CABINET.DAT.  It is usually "
    "C:\\CSERVE\\FCABINET\\CABINET.";

// A settings file that needs no cabinet prompt: the cabinet C:\CAB\ exists with its index.
void PrepareCabinet(GuiHarness& gui, const std::string& dateStyleLine = "DateStyle=2") {
  gui.MakeCabinet("CAB");
  gui.Env().MakeDir("OUT");
  // The date style goes in as a whole line, not as a value, so a caller can also leave the key out
  // by passing a line with another name. Target and cabinet differ, so a test can tell which of
  // the two a label or a key holds.
  gui.WriteSettings({"version=2.0", "LastDir=c:\\", "LastTargetDir=C:\\OUT\\", "CabinetDir=C:\\CAB\\", "SortOn = 1",
                     "SortPriority=1", dateStyleLine});
}

// A child window with a menu bar of its own, like the file-list window: its date-style pair
// is registered with the frame and F3 runs an action of its menu.
class MenuChild : public QWidget, public QtChildMenuProvider {
 public:
  // Nothing here makes the date-style pair checkable or links the two actions. The tests still
  // expect check marks that follow the frame's, so that has to come from registering them. The bar
  // is hidden because its menus are meant to appear in the frame's menu bar, which gets them
  // through ChildMenuBar().
  explicit MenuChild(MainForm& frame) {
    setObjectName("MenuChild");
    setWindowTitle("Child with menus");
    bar_ = new QMenuBar(this);
    bar_->hide();
    QMenu* options = bar_->addMenu("&Options");
    QMenu* dateStyle = options->addMenu("&Date Style");
    american = dateStyle->addAction("American");
    american->setObjectName("AmericanCheck");
    european = dateStyle->addAction("European");
    european->setObjectName("EuropeanCheck");
    QMenu* copy = bar_->addMenu("&Copy/Move/Rename");
    copySelected = copy->addAction("&Copy Selected");
    copySelected->setShortcut(QKeySequence(Qt::Key_F3));
    // Capturing this needs no context object: the action belongs to its menu, the menu to the bar
    // and the bar to this widget, so the action cannot outlive it.
    QObject::connect(copySelected, &QAction::triggered, [this] { ++copies; });
    frame.RegisterDateStyleChecks(american, european);
  }
  QMenuBar* ChildMenuBar() override { return bar_; }

  QAction* american;
  QAction* european;
  QAction* copySelected;
  // Counts the runs of the copy action, so a test sees not just that F3 arrived but that it ran
  // the action once.
  int copies = 0;

 private:
  QMenuBar* bar_;
};

class FrameTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so queued answers, settings and the frame do
  // not carry over from one test to the next.
  GuiHarness gui;
};

// --- start and end ---

TEST_F(FrameTest, FirstStartCreatesTheSettingsPromptsAndCancelKeepsTheRootAsCabinet) {
  // Both replies must be queued before the start, because the frame asks while it is starting:
  // first the message box, then the directory dialog, which is cancelled.
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  gui.QueueDirectoryCancel();
  MainForm& frame = gui.StartFrame();

  // The full text is compared, so key order, CRLF line ends and the blanks around the equals sign
  // of SortOn are all part of what is expected.
  EXPECT_EQ(gui.SettingsText(),
            "[Quire20]\r\nversion=2.0\r\nLastDir=c:\\\r\nLastTargetDir=c:\\\r\nCabinetDir=c:\\\r\nSortOn = 1\r\n"
            "SortPriority=1\r\nDateStyle=2\r\n");
  ASSERT_EQ(gui.Boxes().Shown().size(), 1u);
  EXPECT_EQ(gui.Boxes().Shown()[0].text, kPrompt);
  EXPECT_EQ(gui.Boxes().Shown()[0].title, "Quire 2.0");
  EXPECT_EQ(gui.DirectoryStarts(), QStringList{"c:\\"});
  EXPECT_EQ(gui.Run().GetCabinetDirectory(), "c:\\");
  EXPECT_EQ(gui.Find<QLabel>("TargetDirectoryBox")->text(), "c:\\");
  EXPECT_TRUE(gui.Action("AmericanCheck")->isChecked());
  EXPECT_FALSE(gui.Action("EuropeanCheck")->isChecked());
  EXPECT_EQ(frame.windowTitle(), "Quire 2.0");

  ASSERT_TRUE(gui.CloseFrame());
  EXPECT_NE(gui.SettingsText().find("CabinetDir=c:\\\r\n"), std::string::npos);
  EXPECT_EQ(gui.ProgramEnds(), 1);
}

TEST_F(FrameTest, ThePromptsChoiceBecomesTheCabinetWithoutAnotherCheck) {
  gui.Env().MakeDir("ELSEWHERE");  // holds no CABINET.DAT; the choice is taken anyway
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  gui.QueueDirectoryChoice("C:\\ELSEWHERE");
  gui.StartFrame();
  // The dialog's choice has no trailing backslash; the stored cabinet directory gets one.
  EXPECT_EQ(gui.Run().GetCabinetDirectory(), "C:\\ELSEWHERE\\");
  ASSERT_TRUE(gui.CloseFrame());
  EXPECT_NE(gui.SettingsText().find("CabinetDir=C:\\ELSEWHERE\\\r\n"), std::string::npos);
}

TEST_F(FrameTest, ACabinetWithItsIndexStartsWithoutPromptAndShowsTheTarget) {
  PrepareCabinet(gui);
  gui.StartFrame();
  EXPECT_TRUE(gui.Boxes().Shown().empty());
  EXPECT_TRUE(gui.ShownDialogs().isEmpty());
  EXPECT_EQ(gui.Run().GetCabinetDirectory(), "C:\\CAB\\");
  EXPECT_EQ(gui.Find<QLabel>("TargetDirectoryBox")->text(), "C:\\OUT\\");
}

TEST_F(FrameTest, FrameTakesEightyByEightyFivePercentOfTheScreenCentred) {
  PrepareCabinet(gui);
  MainForm& frame = gui.StartFrame();
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Integer division rounds down: a screen of 1024 by 768 gives a frame of 819 by 652.
  EXPECT_EQ(frame.size(), QSize(screen.width() * 80 / 100, screen.height() * 85 / 100));
  // QRect::center() yields whole pixels, so odd and even sizes can put the two centres one pixel
  // apart even when the frame is centred.
  QPoint offset = frame.geometry().center() - screen.center();
  EXPECT_LE(std::abs(offset.x()), 1);
  EXPECT_LE(std::abs(offset.y()), 1);
}

TEST_F(FrameTest, TheFileListWindowIsShownLastAsAChild) {
  PrepareCabinet(gui);
  std::string cabinetWhenMade;
  // The factory runs inside StartFrame(), so it has to be set first. It records the cabinet at
  // that moment, which proves the settings were read before the child was made.
  gui.FileListFactory() = [&](MainForm& frame) -> QWidget* {
    cabinetWhenMade = gui.Run().GetCabinetDirectory();
    EXPECT_EQ(frame.Hint(), "");
    auto* child = new QLabel("files");
    child->setObjectName("FakeFileList");
    return child;
  };
  MainForm& frame = gui.StartFrame();
  EXPECT_EQ(cabinetWhenMade, "C:\\CAB\\");
  ASSERT_EQ(frame.MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(frame.MdiArea()->subWindowList()[0]->widget()->objectName(), "FakeFileList");
  EXPECT_TRUE(frame.MdiArea()->subWindowList()[0]->isVisible());
}

TEST_F(FrameTest, ExitClosesTheChildrenBeforeTheFrameSavesItsSettings) {
  PrepareCabinet(gui);
  std::string settingsWhenChildClosed;
  // Like the file-list window: it refuses to close on its own, but not in the end sequence.
  struct Child : QLabel {
    Frame* frame = nullptr;
    std::function<void()> onClose;
    void closeEvent(QCloseEvent* event) override {
      // An ignored close event leaves the window open. This is what makes the direct close() below
      // fail, while the end sequence gets through once ClosingChildren() is true.
      if (!frame->ClosingChildren()) return event->ignore();
      onClose();
      QLabel::closeEvent(event);
    }
  };
  gui.FileListFactory() = [&](MainForm& frame) -> QWidget* {
    auto* child = new Child;
    child->frame = &frame;
    child->onClose = [&] { settingsWhenChildClosed = gui.SettingsText(); };
    return child;
  };
  MainForm& frame = gui.StartFrame();
  EXPECT_FALSE(frame.MdiArea()->subWindowList()[0]->close());
  gui.Run().SetTargetDirectory("C:\\CAB\\");
  gui.Trigger("ExitMenu");
  EXPECT_TRUE(gui.Frame()->Ended());
  EXPECT_NE(settingsWhenChildClosed.find("LastTargetDir=C:\\OUT\\"), std::string::npos);
  EXPECT_NE(gui.SettingsText().find("LastTargetDir=C:\\CAB\\"), std::string::npos);
  EXPECT_TRUE(gui.Frame()->MdiArea()->subWindowList().isEmpty());
}

TEST_F(FrameTest, EndDeletesEveryOverflowFileAndKeepsTheOtherTemporaryFiles) {
  PrepareCabinet(gui);
  // The names probe each part of the pattern: upper case matches too, while another extension or a
  // letter before "ovf" does not.
  for (const char* name : {"ovf1000.tmp", "ovf4711.tmp", "OVF9998.TMP", "other.tmp", "ovf1234.txt", "xovf1.tmp"})
    gui.Env().WriteFile(std::string("QUIRE/") + name, "x");
  gui.Env().WriteFile("OUT/ovf2000.tmp", "not in the program's directory");
  gui.StartFrame();
  ASSERT_TRUE(gui.CloseFrame());
  for (const char* gone : {"ovf1000.tmp", "ovf4711.tmp", "OVF9998.TMP"})
    EXPECT_FALSE(gui.Env().Exists(std::string("QUIRE/") + gone)) << gone;
  for (const char* kept : {"QUIRE/other.tmp", "QUIRE/ovf1234.txt", "QUIRE/xovf1.tmp", "OUT/ovf2000.tmp"})
    EXPECT_TRUE(gui.Env().Exists(kept)) << kept;
}

TEST_F(FrameTest, AnErrorAtTheEndIsShownWithItsTextAndTheProgramEndsAnyway) {
  PrepareCabinet(gui);
  gui.StartFrame();
  // The program's directory no longer lies on a drive: the clean-up fails.
  std::string saved = std::getenv("QUIRE_PROGDIR");
  ::setenv("QUIRE_PROGDIR", "/nonexistent-quire-dir/below/no/drive", 1);
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  // The result is kept and checked later. A failing ASSERT here would return before the variable
  // is restored, and later tests in the process would inherit the bad directory.
  bool ended = gui.CloseFrame();
  ::setenv("QUIRE_PROGDIR", saved.c_str(), 1);
  EXPECT_TRUE(ended);
  EXPECT_EQ(gui.ProgramEnds(), 1);
  ASSERT_EQ(gui.Boxes().Shown().size(), 1u);
  EXPECT_NE(gui.Boxes().Shown()[0].text.find("does not lie on any drive"), std::string::npos)
      << gui.Boxes().Shown()[0].text;
  EXPECT_NE(gui.SettingsText().find("DateStyle=2"), std::string::npos);  // the writes came first
}

// --- closing while a long operation yields ---

TEST_F(FrameTest, CloseDuringAnOperationWaitsUntilTheOperationHasEnded) {
  PrepareCabinet(gui);
  MainForm& frame = gui.StartFrame();
  int steps = 0;
  bool endedDuringLoop = false;
  {
    // The scope covers just the loop, so the operation counts as ended at the closing brace,
    // before the checks below.
    platform::OperationScope operation;
    for (; steps < 20; ++steps) {
      // The timer fires from within DoEvents(), so the close request arrives in mid-operation. The
      // passes after step 5 then show that the frame stays open for the rest of the loop.
      if (steps == 5) QTimer::singleShot(0, &frame, [&frame] { frame.close(); });
      platform::DoEvents();
      endedDuringLoop = endedDuringLoop || frame.Ended();
    }
  }
  EXPECT_FALSE(endedDuringLoop);
  EXPECT_EQ(steps, 20);
  // The request is still pending after the scope has ended; the frame ends once WaitUntil() lets
  // events run.
  EXPECT_TRUE(frame.CloseDeferred());
  EXPECT_TRUE(gui.WaitUntil([&] { return frame.Ended(); }));
  EXPECT_EQ(gui.ProgramEnds(), 1);
}

TEST_F(FrameTest, CloseFromInsideDoEventsIsDeferredEvenWithoutAnOperationScope) {
  PrepareCabinet(gui);
  MainForm& frame = gui.StartFrame();
  bool endedDuringLoop = false;
  // With no scope open, the only sign of a running operation is that the close arrives inside a
  // DoEvents() call.
  QTimer::singleShot(0, &frame, [&frame] { frame.close(); });
  for (int i = 0; i < 10; ++i) {
    platform::DoEvents();
    endedDuringLoop = endedDuringLoop || frame.Ended();
  }
  EXPECT_FALSE(endedDuringLoop);
  EXPECT_TRUE(gui.WaitUntil([&] { return frame.Ended(); }));
}

// --- date style ---

struct DateStyleCase {
  const char* settingsLine;
  bool american;
};

// Names the case in the test's name ("DateStyle=2" shows as DateStyle_2).
std::string CaseName(const ::testing::TestParamInfo<DateStyleCase>& info) {
  // GoogleTest accepts only letters, digits and underscores in these names. The cast below is
  // needed because isalnum() is undefined for negative char values.
  std::string name = info.param.settingsLine;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class DateStyleAtStart : public ::testing::TestWithParam<DateStyleCase> {
 protected:
  GuiHarness gui;
};

TEST_P(DateStyleAtStart, SetsTheCheckMarks) {
  PrepareCabinet(gui, GetParam().settingsLine);
  gui.StartFrame();
  EXPECT_EQ(gui.Action("AmericanCheck")->isChecked(), GetParam().american);
  EXPECT_EQ(gui.Action("EuropeanCheck")->isChecked(), !GetParam().american);
}

// Only 2 means American among the stored values; 0, 1 and the unknown 7 all give European. The
// last line renames the key, so the file has no DateStyle and the American default applies.
INSTANTIATE_TEST_SUITE_P(Settings, DateStyleAtStart,
                         ::testing::Values(DateStyleCase{"DateStyle=2", true}, DateStyleCase{"DateStyle=1", false},
                                           DateStyleCase{"DateStyle=0", false}, DateStyleCase{"DateStyle=7", false},
                                           DateStyleCase{"NoDateStyle=1", true}),
                         CaseName);

TEST_F(FrameTest, EuropeanInTheFrameMovesBothMenusAndSurvivesARestart) {
  PrepareCabinet(gui);
  MainForm& frame = gui.StartFrame();
  auto* child = new MenuChild(frame);
  frame.AddChild(child)->show();
  gui.ProcessEvents();
  frame.MdiArea()->setActiveSubWindow(nullptr);  // the frame's own menus
  gui.ProcessEvents();
  ASSERT_TRUE(gui.PickMenu({"Options", "Date Style", "European"}));
  EXPECT_EQ(gui.Run().GetDateStyle(), EuropeanStyle);
  // The child has an action of the same name, so the search is limited to the frame's own date
  // menu.
  EXPECT_TRUE(gui.Action("EuropeanCheck", gui.Frame()->findChild<QMenu*>("DateStyleMenu"))->isChecked());
  EXPECT_TRUE(child->european->isChecked());
  EXPECT_FALSE(child->american->isChecked());
  ASSERT_TRUE(gui.CloseFrame());
  EXPECT_NE(gui.SettingsText().find("DateStyle=1\r\n"), std::string::npos);

  // The second start reads the file that the first frame wrote on closing.
  gui.StartFrame();
  EXPECT_TRUE(gui.Action("EuropeanCheck")->isChecked());
  EXPECT_FALSE(gui.Action("AmericanCheck")->isChecked());
  EXPECT_EQ(gui.Run().GetDateStyle(), EuropeanStyle);
}

TEST_F(FrameTest, AmericanInTheChildsMenuMovesTheFramesCheckMarks) {
  PrepareCabinet(gui, "DateStyle=1");
  MainForm& frame = gui.StartFrame();
  auto* child = new MenuChild(frame);
  frame.AddChild(child)->show();
  gui.ProcessEvents();
  EXPECT_TRUE(child->european->isChecked());  // registered in the state of the moment
  QMenu* frameDateMenu = frame.findChild<QMenu*>("DateStyleMenu");
  child->american->trigger();
  EXPECT_EQ(gui.Run().GetDateStyle(), AmericanStyle);
  EXPECT_TRUE(gui.Action("AmericanCheck", frameDateMenu)->isChecked());
  EXPECT_FALSE(gui.Action("EuropeanCheck", frameDateMenu)->isChecked());
  // Choosing the checked item again keeps it checked.
  child->american->trigger();
  // A plain checkable QAction flips on each trigger, so without further handling the second choice
  // would have removed the mark.
  EXPECT_TRUE(child->american->isChecked());
  EXPECT_FALSE(child->european->isChecked());
}

// --- the menus of the active child ---

TEST_F(FrameTest, AChildWithMenusReplacesTheFramesMenusWhileItIsActive) {
  PrepareCabinet(gui);
  MainForm& frame = gui.StartFrame();
  const QStringList frameMenus{"&Exit", "&Options", "&About"};
  EXPECT_EQ(gui.MenuBarCaptions(), frameMenus);  // the placeholder has no menus

  auto* child = new MenuChild(frame);
  QMdiSubWindow* childWindow = frame.AddChild(child);
  childWindow->show();
  frame.MdiArea()->setActiveSubWindow(childWindow);
  gui.ProcessEvents();
  EXPECT_EQ(gui.MenuBarCaptions(), (QStringList{"&Options", "&Copy/Move/Rename"}));

  // subWindowList() returns windows in creation order by default, so index 0 is the placeholder
  // made at the start.
  frame.MdiArea()->setActiveSubWindow(frame.MdiArea()->subWindowList()[0]);  // the placeholder
  gui.ProcessEvents();
  EXPECT_EQ(gui.MenuBarCaptions(), frameMenus);

  // The child is activated again so that it closes while its menus are in the bar; the frame's own
  // must then come back.
  frame.MdiArea()->setActiveSubWindow(childWindow);
  gui.ProcessEvents();
  childWindow->close();
  gui.ProcessEvents();
  EXPECT_EQ(gui.MenuBarCaptions(), frameMenus);
}

TEST_F(FrameTest, TheShortcutsOfTheActiveChildsMenusWork) {
  PrepareCabinet(gui);
  MainForm& frame = gui.StartFrame();
  auto* child = new MenuChild(frame);
  QMdiSubWindow* childWindow = frame.AddChild(child);
  childWindow->show();
  frame.MdiArea()->setActiveSubWindow(childWindow);
  child->setFocus();
  gui.ProcessEvents();
  // Qt runs window shortcuts only in the active window. Without this check, a frame that never
  // became active would look like a broken shortcut.
  ASSERT_TRUE(frame.isActiveWindow());
  gui.PressKey(QKeySequence(Qt::Key_F3), child);
  EXPECT_EQ(child->copies, 1);
}

// --- hint bar ---

TEST_F(FrameTest, TheChangeButtonsHintNeedsThePointerStrictlyInside) {
  PrepareCabinet(gui);
  gui.StartFrame();
  auto* button = gui.Find<QPushButton>("ChangeTargetDirectoryButton");
  const int w = button->width(), h = button->height();
  const QString hint = "Change destination directory for copy and other operations.";
  struct Case {
    QPoint at;
    bool shows;
  };
  // The hint shows for 0 < x < w and 0 < y < h. A point with x = 0 still lies on the button but
  // gives no hint, and x = w is the first column outside it.
  const Case hovering[] = {
      {{w / 2, h / 2}, true}, {{1, 1}, true},      {{w - 1, h - 1}, true}, {{0, h / 2}, false},
      {{w / 2, 0}, false},    {{w, h / 2}, false}, {{w / 2, h}, false},    {{-3, -3}, false},
  };
  for (const Case& c : hovering) {
    // Starting from a foreign text proves that each move sets or clears the hint, rather than
    // leaving the previous case's result in place.
    gui.Frame()->SetHint("something else");
    gui.MoveMouse(button, c.at);
    EXPECT_EQ(gui.Hint(), c.shows ? hint : QString()) << "hovering at " << c.at.x() << "," << c.at.y();
  }
  // While the button is held down it keeps the moves, also outside.
  const Case dragging[] = {{{w / 2, h / 2}, true}, {{w + 30, h / 2}, false}, {{-20, -5}, false}, {{5, 5}, true}};
  gui.PressMouse(button, {w / 2, h / 2});
  for (const Case& c : dragging) {
    gui.Frame()->SetHint("something else");
    gui.MoveMouse(button, c.at, Qt::LeftButton);
    EXPECT_EQ(gui.Hint(), c.shows ? hint : QString()) << "dragging at " << c.at.x() << "," << c.at.y();
  }
  gui.ReleaseMouse(button, {w + 30, h / 2});  // released outside: no click, no dialog
}

TEST_F(FrameTest, MovingFromTheButtonOntoTheStripClearsTheHint) {
  PrepareCabinet(gui);
  gui.StartFrame();
  auto* button = gui.Find<QPushButton>("ChangeTargetDirectoryButton");
  for (const char* part : {"Picture1", "Label1", "TargetDirectoryBox", "HintBox"}) {
    // Sets the hint afresh for each part, so there is something to clear every time.
    gui.MoveMouse(button, {10, 10});
    ASSERT_FALSE(gui.Hint().isEmpty());
    gui.MoveMouse(gui.Find<QWidget>(part), {3, 3});
    EXPECT_EQ(gui.Hint(), "") << "over " << part;
  }
}

TEST_F(FrameTest, AChildsStatusTipsAreTheHintsAndAnOpenMenuKeepsTheLastOne) {
  PrepareCabinet(gui);
  MainForm& frame = gui.StartFrame();
  auto* child = new MenuChild(frame);
  auto* control = new QPushButton("Tipped", child);
  control->setStatusTip("Over the tipped control.");
  frame.AddChild(child)->show();
  gui.ProcessEvents();
  gui.MoveMouse(control, {3, 3});
  EXPECT_EQ(gui.Hint(), "Over the tipped control.") << "through the MDI child up to the frame";
  gui.MoveMouse(child, {child->width() - 2, child->height() - 2});
  EXPECT_EQ(gui.Hint(), "") << "leaving the control clears it";

  // The child's Copy menu, opened from the frame's menu bar: its item has no tip of its own.
  QMenu* copyMenu = child->copySelected->menu() ? nullptr : qobject_cast<QMenu*>(child->copySelected->parent());
  // addAction() made the item a child of its menu, so its parent is the Copy menu. The pointer is
  // null if the item opens a submenu itself.
  ASSERT_NE(copyMenu, nullptr);
  frame.SetHint("hovered before");
  frame.menuBar()->setActiveAction(copyMenu->menuAction());
  // The menu opens through the event loop, so its item can be made active only once it is visible.
  ASSERT_TRUE(gui.WaitUntil([&] { return copyMenu->isVisible(); }));
  copyMenu->setActiveAction(child->copySelected);
  gui.ProcessEvents();
  EXPECT_EQ(gui.Hint(), "hovered before");
  // Closes the popup and releases the menu bar, so no open menu is left when the frame is torn
  // down.
  copyMenu->close();
  frame.menuBar()->setActiveAction(nullptr);
  gui.ProcessEvents();
}

// --- target directory ---

TEST_F(FrameTest, ChangeTargetStartsAtTheTargetAndTakesTheChoice) {
  PrepareCabinet(gui);
  gui.Env().MakeDir("NEW/PLACE");
  gui.StartFrame();
  gui.QueueDirectoryChoice("C:\\NEW\\PLACE");
  gui.Click("ChangeTargetDirectoryButton");
  EXPECT_EQ(gui.DirectoryStarts(), QStringList{"C:\\OUT\\"});
  EXPECT_EQ(gui.Run().GetTargetDirectory(), "C:\\NEW\\PLACE\\");
  EXPECT_EQ(gui.Find<QLabel>("TargetDirectoryBox")->text(), "C:\\NEW\\PLACE\\");

  // A cancelled dialog must leave both the run context and the label at the earlier choice.
  gui.QueueDirectoryCancel();
  gui.Click("ChangeTargetDirectoryButton");
  EXPECT_EQ(gui.Run().GetTargetDirectory(), "C:\\NEW\\PLACE\\");
  EXPECT_EQ(gui.Find<QLabel>("TargetDirectoryBox")->text(), "C:\\NEW\\PLACE\\");
}

}  // namespace

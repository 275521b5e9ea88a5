// The frame from the keyboard and its window comforts: Change Target by its access key and
// its menu item, the Window menu, the progress box's Stop, and Exit heard during an operation.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>

#include "filelist/FileListWindowFixture.h"
#include "platform/DoEvents.h"
#include "platform/ProgressBox.h"
#include "shell/CrierForm.h"
#include "util/RunContext.h"
#include "viewer/FileViewForm.h"
#include "widgets/QtWindowPlaces.h"

using listwin::FileListWindowTest;
using platform::Answer;

namespace {

const char* const kFolderOne = "C:\\CAB\\FOLDER00.001\\";

class FrameKeysTest : public FileListWindowTest {
 protected:
  // The object name picks out the entries for open windows; the menu's fixed commands, such as
  // Tile and Cascade, do not carry it.
  QStringList WindowItems() {
    QStringList items;
    for (QAction* action : gui.Find<QMenu>("WindowMenu")->actions())
      if (action->objectName() == "WindowItem") items << action->text();
    return items;
  }
  // Matching the end of the text leaves out the number in front: "&2 " and a title is found by the
  // title alone. If nothing matches, the failure is recorded and null returned, which the callers
  // here would dereference.
  QAction* WindowItem(const QString& title) {
    for (QAction* action : gui.Find<QMenu>("WindowMenu")->actions())
      if (action->objectName() == "WindowItem" && action->text().endsWith(" " + title)) return action;
    ADD_FAILURE() << "no window item " << title.toStdString();
    return nullptr;
  }
};

TEST_F(FrameKeysTest, ChangeTargetIsReachedByItsAccessKeyAndByAMenuItem) {
  gui.Env().MakeDir("OUT2");
  gui.Env().MakeDir("OUT3");
  Start(kFolderOne);
  auto* button = gui.Find<QPushButton>("ChangeTargetDirectoryButton");
  EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | Qt::Key_T));
  // The choice is queued before the key press because the directory dialog takes its answer from
  // the queue when it opens.
  gui.QueueDirectoryChoice("C:\\OUT2");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_T, Qt::AltModifier);
  // Qt answers a button's access key with an animated click, whose release comes from a timer, so
  // the change can arrive after keyClick has returned.
  EXPECT_TRUE(gui.WaitUntil([&] { return gui.Run().GetTargetDirectory() == "C:\\OUT2\\"; }, 2000));
  EXPECT_EQ(gui.Find<QLabel>("TargetDirectoryBox")->text(), "C:\\OUT2\\");
  // The list window's Options menu, in the frame's bar while the list is active.
  gui.QueueDirectoryChoice("C:\\OUT3");
  gui.PickMenu({"Options", "Change Target Directory..."});
  EXPECT_EQ(gui.Run().GetTargetDirectory(), "C:\\OUT3\\");
  // The second dialog starts at C:\OUT2\, the first one's result, which shows that each opens at
  // the target of that moment.
  EXPECT_EQ(gui.DirectoryStarts(), (QStringList{"C:\\OUT\\", "C:\\OUT2\\"}));
}

TEST_F(FrameKeysTest, TheFramesOwnMenusOfferChangeTargetAndWindowToo) {
  gui.Env().MakeDir("OUT2");
  gui.MakeCabinet("CAB");
  gui.WriteSettings({"CabinetDir=C:\\CAB\\", "LastTargetDir=C:\\OUT\\"});
  gui.FileListFactory() = {};  // no list: the frame's own bar
  frame = &gui.StartFrame();
  EXPECT_EQ(frame->menuBar()->actions().size(), 4);
  EXPECT_EQ(frame->menuBar()->actions()[2]->objectName(), "WindowMenu") << "Window comes before About";
  gui.QueueDirectoryCancel();
  gui.PickMenu({"Options", "Change Target Directory..."});
  EXPECT_EQ(gui.Run().GetTargetDirectory(), "C:\\OUT\\") << "Cancel changes nothing";
}

TEST_F(FrameKeysTest, TheWindowMenuListsTheWindowsAndActivatesTheOneChosen) {
  Start(kFolderOne);
  DoubleClickLine("Trip to Rome");
  DoubleClickLine("Lobby chat");
  QMdiArea* area = frame->MdiArea();
  ASSERT_EQ(area->subWindowList().size(), 3u);
  const std::string rome = gui.Env().Dos("CAB/FOLDER00.001/MAIL.MSG");
  const std::string chat = gui.Env().Dos("CAB/FOLDER00.001/THREAD.MSG");
  // The numbers follow the order of opening, with the list window first.
  EXPECT_EQ(WindowItems(),
            (QStringList{"&1 List of Files", "&2 " + QString::fromStdString(rome), "&3 " + QString::fromStdString(chat)}));
  EXPECT_TRUE(WindowItem(QString::fromStdString(chat))->isChecked()) << "the active one is checked";
  WindowItem(QString::fromStdString(rome))->trigger();
  gui.ProcessEvents();
  EXPECT_EQ(area->activeSubWindow()->windowTitle().toStdString(), rome);
  // Tile puts the three side by side, none over another; Cascade overlaps them again.
  gui.PickMenu({"Window", "Tile"});
  const auto subs = area->subWindowList();
  // Starting b at a + 1 compares each pair once and no window with itself.
  for (int a = 0; a < subs.size(); ++a)
    for (int b = a + 1; b < subs.size(); ++b) EXPECT_FALSE(subs[a]->geometry().intersects(subs[b]->geometry()));
  gui.PickMenu({"Window", "Cascade"});
  EXPECT_TRUE(subs[0]->geometry().intersects(subs[1]->geometry()));
  // The windows are listed in order of creation, so the oldest lies highest in the cascade.
  EXPECT_LT(subs[0]->y(), subs[1]->y());
}

TEST_F(FrameKeysTest, ArrangeIconsLinesUpTheMinimizedWindowsAlongTheBottom) {
  Start(kFolderOne);
  DoubleClickLine("Trip to Rome");
  DoubleClickLine("Lobby chat");
  QMdiArea* area = frame->MdiArea();
  for (QMdiSubWindow* sub : area->subWindowList()) {
    sub->showMinimized();
    // Stacking them first means that a command which did nothing would fail the overlap check
    // below.
    sub->move(40, 40);  // all on one another
  }
  gui.PickMenu({"Window", "Arrange Icons"});
  const auto subs = area->subWindowList();
  const int bottom = area->viewport()->height();
  for (int a = 0; a < subs.size(); ++a) {
    // QRect::bottom() is the last row inside the rectangle, y + height - 1; adding 1 gives the
    // edge to compare with the viewport's height.
    EXPECT_EQ(subs[a]->geometry().bottom() + 1, bottom) << a;
    for (int b = a + 1; b < subs.size(); ++b) EXPECT_FALSE(subs[a]->geometry().intersects(subs[b]->geometry()));
  }
}

TEST_F(FrameKeysTest, CloseAllViewersLeavesTheListAndAsksForEditedText) {
  Start(kFolderOne);
  DoubleClickLine("Trip to Rome");
  DoubleClickLine("Lobby chat");
  DoubleClickLine("Quake news");
  ASSERT_EQ(Viewers(), 3);
  // Index 0 is the list window and the viewers follow in order of opening, so index 2 is "Lobby
  // chat". It lies between two unedited viewers, and both of those must close although this one
  // stays.
  auto* edited = qobject_cast<FileViewForm*>(frame->MdiArea()->subWindowList()[2]->widget());
  QTest::keyClicks(gui.Find<QWidget>("Text1", edited), "note");
  gui.Boxes().QueueAnswer(Answer::No);  // keep the edited one
  gui.PickMenu({"Window", "Close All Viewers"});
  EXPECT_EQ(Viewers(), 1);
  // One box for three viewers: those without edits close without a question.
  EXPECT_EQ(gui.Boxes().ShownTexts().size(), 1u);
  EXPECT_TRUE(form->isVisible());
  gui.Boxes().QueueAnswer(Answer::Yes);
  gui.PickMenu({"Window", "Close All Viewers"});
  EXPECT_EQ(Viewers(), 0);
  EXPECT_TRUE(form->isVisible()) << "the list window is no viewer";
}

// Stop ends a copy between two files: what was copied is complete, the rest stays selected,
// and the count says what was done.
TEST_F(FrameKeysTest, TheProgressBoxsStopEndsACopyBetweenTwoFiles) {
  Start(kFolderOne);
  CrierForm& crier = frame->Crier();
  // The run reports to the frame's real progress box here, in place of the test environment's, so
  // that there is a Stop button to press.
  gui.Run().SetProgressBox(&crier);
  bool pressed = false;
  // The hook runs while the copy lets events through, and waits for the text that marks the gap
  // between the second and third file. The text still reads 2 of 6 after the stop, so the flag
  // keeps a later call from clicking again. The hook holds references to locals of this test and
  // therefore has to be cleared before they go.
  platform::SetDoEventsHook([&] {
    if (pressed || crier.CrierBox()->text() != "2 files copied out of 6") return;
    pressed = true;
    EXPECT_EQ(crier.OkButton()->text(), "Stop");
    QTest::mouseClick(crier.OkButton(), Qt::LeftButton);
  });
  gui.Boxes().QueueAnswer(Answer::Yes);  // copy 6 files?
  list->setFocus();
  gui.Trigger("CopyAllMenu", form);
  platform::SetDoEventsHook({});
  gui.Run().SetProgressBox(&gui.Env().Progress());
  EXPECT_TRUE(pressed);
  EXPECT_EQ(crier.CrierBox()->text(), "2 files copied out of 6");
  EXPECT_EQ(crier.OkButton()->text(), "Ok");
  int copied = 0;
  for (const auto& file : std::filesystem::directory_iterator(gui.Env().Host("OUT"))) {
    ++copied;
    // Comparing the contents with the source shows that no file was left half written.
    EXPECT_EQ(gui.Env().ReadFile("OUT/" + file.path().filename().string()),
              gui.Env().ReadFile("CAB/FOLDER00.001/" + file.path().filename().string()));
  }
  EXPECT_EQ(copied, 2);
  int selected = 0;
  for (int row = 0; row < Count(); ++row) selected += LineSelected(row) ? 1 : 0;
  // Six were selected and two copied, so four remain.
  EXPECT_EQ(selected, 4) << "the files not copied stay selected";
}

// Sizes and places come back at the next start, from keys of our own beside the specified ones.
TEST_F(FrameKeysTest, WindowPlacesAreRememberedBetweenRuns) {
  Start(kFolderOne);
  const QRect framePlace(30, 40, 900, 700);
  frame->setGeometry(framePlace);
  // The list form sits inside an MDI subwindow, and it is the subwindow's place that is saved and
  // restored.
  auto* listSub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  const QRect listPlace(20, 10, 420, 480);
  listSub->setGeometry(listPlace);
  DoubleClickLine("Trip to Rome");
  QMdiSubWindow* viewerSub = frame->MdiArea()->activeSubWindow();
  viewerSub->resize(500, 330);
  // The viewer closes before the frame does, so its size has to outlast its window to appear in
  // the settings.
  viewerSub->close();
  gui.ProcessEvents();
  ASSERT_TRUE(gui.CloseFrame());
  const std::string settings = gui.SettingsText();
  EXPECT_NE(settings.find("FramePlace=30,40,900,700"), std::string::npos) << settings;
  EXPECT_NE(settings.find("ListPlace=20,10,420,480"), std::string::npos) << settings;
  EXPECT_NE(settings.find("ViewerSize=500,330"), std::string::npos) << settings;
  EXPECT_NE(settings.find("LastDir="), std::string::npos) << "the specified keys stay";

  // The three pointers still refer to the first run's windows and must be fetched again from the
  // new frame.
  frame = &gui.StartFrame();
  form = gui.Find<FileListForm>("FileListForm");
  list = gui.Find<QListView>("FileListBox", form);
  EXPECT_EQ(frame->geometry(), framePlace);
  EXPECT_EQ(form->parentWidget()->geometry(), listPlace);
  DoubleClickLine("Trip to Rome");
  // The viewer opened in the second run takes the size left by the one closed in the first.
  EXPECT_EQ(frame->MdiArea()->activeSubWindow()->size(), QSize(500, 330));
}

// A rectangle needs exactly four whole numbers. A negative position is accepted, as in
// "-5,0,300,200", but a width of 0 is refused, and so is a number with a letter after it or an
// empty field.
TEST(WindowPlacesTest, OnlyWellFormedPlacesWithinReachAreUsed) {
  EXPECT_EQ(places::RectFromText("1,2,3,4"), QRect(1, 2, 3, 4));
  EXPECT_EQ(places::RectFromText("-5,0,300,200"), QRect(-5, 0, 300, 200));
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,0,4", "a,b,c,d", "1,2,3,4x", "1,,3,4"})
    EXPECT_FALSE(places::RectFromText(bad).has_value()) << bad;
  EXPECT_EQ(places::SizeFromText("640,480"), QSize(640, 480));
  // A size follows the same rule: a negative height gives no value, not a corrected one.
  EXPECT_FALSE(places::SizeFromText("640,-1").has_value());
}

}  // namespace

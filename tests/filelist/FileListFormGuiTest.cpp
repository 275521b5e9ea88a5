// The file-list window on the frame: layout, menus, pictures, the detail panel, double
// clicks, the focus-dependent file menus, the date-style menu, hints, settings, busy state.
#include <QTest>
#include "filelist/Sorting.h"
#include "filelist/FileListModel.h"
#include <QScrollBar>
#include <QTimer>
#include <QCursor>
#include <QIcon>
#include <QMenuBar>
#include <QRadioButton>
#include <cstdio>
#include <fstream>

#include "cabinet/DateStamps.h"
#include "filelist/FileListForm.h"
#include "filelist/FileListWindowFixture.h"
#include "filelist/QtListPictures.h"
#include "filelist/SortForm.h"
#include "platform/DoEvents.h"
#include "platform/FaultInjection.h"
#include "util/RunContext.h"
#include "viewer/FileViewForm.h"
#include "widgets/QtTwips.h"

using listwin::FileListWindowTest;
using platform::Answer;

namespace {
// The text ends in a backslash because the window shows directories that way and the tests compare
// it literally. At 20 characters it stays below both shortening limits, 37 for the path box and 30
// for the detail panel, so it is expected back unchanged in either place.
const char* const kFolderOne = "C:\\CAB\\FOLDER00.001\\";
}

// The two settings lines reach the core as numbers: SortPriority becomes the sort key and SortOn
// the on/off value, where 0 is off. A sort switched on is stored as -1, as the test of the
// settings after a run shows.
TEST_F(FileListWindowTest, OpensOnTheLastDirectoryWithTheSortSettings) {
  Start(kFolderOne, {"SortPriority=5", "SortOn=0"});
  EXPECT_EQ(form->windowTitle(), "List of Files");
  EXPECT_EQ(Text("PathNameBox"), kFolderOne);
  EXPECT_EQ(form->Core().SortKey(), 5);
  EXPECT_EQ(form->Core().SortEnabled(), 0);
  ASSERT_EQ(Count(), 9);  // "..", six messages, SUB and NOTES.TXT
  EXPECT_EQ(LineText(0), "..");
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  ASSERT_NE(sub, nullptr);
  // Only the corner is compared. The width and height given to twips::Rect have no influence on
  // topLeft, so this check says nothing about the size of the window.
  EXPECT_EQ(sub->pos(), twips::Rect(100, 100, 4200, 5500).topLeft());
  EXPECT_EQ(frame->MdiArea()->activeSubWindow(), sub) << "the list window is the active child after the start";
  EXPECT_TRUE(list->hasFocus());
}

// A listing that fails half-way leaves the list disabled, and a box says the list is
// incomplete.
TEST_F(FileListWindowTest, AListingCutShortIsSaidToBeIncomplete) {
  // The first listing runs without a fault and gives the nine lines. The failure must therefore
  // come from the second listing, which the UnSearch button starts.
  Start(kFolderOne);
  ASSERT_EQ(list->model()->rowCount(), 9);
  // The answer is queued before the click because the box appears while click() is still running.
  // Nothing could answer it from this function until the click had returned.
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  // EIO is the error the armed directory read reports, and the box is expected to word it as
  // "Device I/O error". The fault is armed after Start so that the opening listing does not meet
  // it.
  platform::faults::ArmFor(platform::FsCall::ReadDir, 4, EIO);
  gui.Find<QPushButton>("UnsearchButton", form)->click();
  // Disarms the fault as soon as the click has returned, so that no later directory read in this
  // process runs into it.
  platform::faults::Reset();
  EXPECT_EQ(gui.Boxes().ShownTexts(),
            std::vector<std::string>{"The list of " + std::string(kFolderOne) + " is incomplete: Device I/O error"});
  EXPECT_FALSE(list->isEnabled());
}

// The box and the core are checked separately: the text could show the root while the core still
// held the missing directory, and the next listing would then fail although the window looks
// right.
TEST_F(FileListWindowTest, AMissingLastDirectoryOpensTheDrivesRoot) {
  Start("C:\\GONE\\AWAY\\");
  EXPECT_EQ(Text("PathNameBox"), "C:\\");
  EXPECT_EQ(form->Core().CurrentDir(), "C:\\");
}

// Places are written in twips and go through the same conversion as the expected rectangle, so the
// comparison happens in pixels and does not depend on the screen's resolution. A new button needs
// a row here with its caption and its four numbers.
TEST_F(FileListWindowTest, EveryControlSitsAtItsDesignPlace) {
  Start();
  struct Place {
    const char* name;
    const char* caption;
    int left, top, width, height;
  };
  // The buttons form two rows, at 60 and at 420, over four shared columns. The columns are 45
  // twips apart: Path starts at 60 and is 855 wide, so it ends at 915, and Sort begins at 960.
  const Place buttons[] = {
      {"ChangeDirButton", "Path", 60, 60, 855, 315},      {"SortButton", "Sort", 960, 60, 855, 315},
      {"SearchButton", "Search", 1860, 60, 915, 315},     {"CabButton", "To Cabinet", 2820, 60, 1215, 315},
      {"CopyButton", "Copy", 60, 420, 855, 315},          {"MoveButton", "Move", 960, 420, 855, 315},
      {"UnsearchButton", "UnSearch", 1860, 420, 915, 315}, {"ExportButton", "Export", 2820, 420, 1215, 315},
  };
  for (const Place& place : buttons) {
    QPushButton* button = Button(place.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), place.caption) << place.name;
    EXPECT_EQ(button->geometry(), twips::Rect(place.left, place.top, place.width, place.height)) << place.name;
  }
  QWidget* pathName = gui.Find("PathNameBox", form);
  QWidget* detail = gui.Find("DetailFrame", form);
  // The size of 1 by 1 is a filler, since only the corner is read. The path box and the list are
  // pinned by their top left corners; the list's size depends on the window and has its own test.
  EXPECT_EQ(pathName->geometry().topLeft(), twips::Rect(60, 780, 1, 1).topLeft());
  EXPECT_EQ(list->geometry().topLeft(), twips::Rect(60, 1140, 1, 1).topLeft());
  // Extended selection is what makes the Ctrl-Click and Shift-Click named in the list's hint work.
  // With single selection the file commands could not be given several lines by mouse.
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_GT(detail->geometry().top(), list->geometry().bottom()) << "the detail panel lies below the list";
  EXPECT_EQ(detail->height(), twips::ToPixelsY(1335));
  // The labels have to be children of the panel and not of the form: they then move with it when
  // the window grows, and a pointer move over them can be passed on to the panel's hint.
  for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"})
    EXPECT_EQ(gui.Find(label, form)->parentWidget(), detail) << label;
  EXPECT_EQ(Text("Label1"), "Path:");
  EXPECT_EQ(Text("Label4"), "Type:");
}

// The list takes up the growth in both directions, while the panel grows in width, moves down and
// keeps its height. If the form gains 120 by 80 pixels, the list gains 120 by 80, the panel gets
// 120 wider and its top lies 80 lower.
TEST_F(FileListWindowTest, ListAndDetailPanelFollowTheWindowsSize) {
  Start();
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  QWidget* detail = gui.Find("DetailFrame", form);
  // Copies of the geometry are taken before the resize, because the widgets afterwards report
  // their new places.
  QRect listBefore = list->geometry(), detailBefore = detail->geometry();
  QSize formBefore = form->size();
  sub->resize(sub->width() + 120, sub->height() + 80);
  gui.ProcessEvents();
  // The growth is measured on the form and not taken from the 120 and 80 asked of the subwindow,
  // since the subwindow's frame lies between the two. The two assertions that follow keep the test
  // from passing with a growth of zero, where the comparisons below would hold without any layout
  // work.
  const int wider = form->width() - formBefore.width(), taller = form->height() - formBefore.height();
  ASSERT_GE(wider, 100);
  ASSERT_GE(taller, 60);
  EXPECT_EQ(list->width(), listBefore.width() + wider);
  EXPECT_EQ(list->height(), listBefore.height() + taller);
  EXPECT_EQ(detail->width(), detailBefore.width() + wider);
  EXPECT_EQ(detail->y(), detailBefore.y() + taller);
  EXPECT_EQ(detail->height(), detailBefore.height());
  EXPECT_EQ(Button("ExportButton")->geometry(), twips::Rect(2820, 420, 1215, 315)) << "the buttons stay put";
}

// The ampersands belong to the expected text, as Qt marks the mnemonic letter with them. Two items
// of one menu sharing a letter would make that key ambiguous, so check the table before changing a
// caption.
TEST_F(FileListWindowTest, ItsMenuBarTakesTheFramesPlaceWithEveryItemAndShortcut) {
  Start();
  EXPECT_EQ(gui.MenuBarCaptions(),
            QStringList({"E&xit", "&Options", "&Copy/Move/Rename", "&Delete", "&Export", "&About"}));
  struct Item {
    const char* name;
    const char* caption;
    // An empty sequence is a real expectation and not a gap in the table: the item must have no
    // shortcut. DeleteAllMenu is such a row, so a key given to it would fail here.
    QKeySequence shortcut;
  };
  const Item items[] = {
      {"SelectFontMenu", "&Select Font", {}},
      {"AmericanCheck", "American", {}},
      {"EuropeanCheck", "European", {}},
      {"CopySelectedMenu", "&Copy Selected", QKeySequence(Qt::Key_F3)},
      {"CopyAllMenu", "Copy &All", QKeySequence(Qt::CTRL | Qt::Key_F3)},
      {"MoveSelectedMenu", "&Move Selected", QKeySequence(Qt::Key_F2)},
      {"MoveAllMenu", "Mo&ve All", QKeySequence(Qt::CTRL | Qt::Key_F2)},
      {"RenameMenu", "&Rename", QKeySequence(Qt::Key_F4)},
      {"DeleteSelectedMenu", "Delete &Selected", QKeySequence(Qt::Key_Delete)},
      {"DeleteAllMenu", "Delete All", {}},
      {"ExportSelectedMenu", "&Export Selected to Text Files ...", QKeySequence(Qt::Key_F5)},
      {"ExportAllMenu", "Export &All to Text Files ...", QKeySequence(Qt::CTRL | Qt::Key_F5)},
  };
  for (const Item& item : items) {
    // The item is fetched by object name and its caption is compared afterwards, so a reworded
    // menu shows up as a wrong caption and not as a missing action.
    QAction* action = FormAction(item.name);
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), item.caption) << item.name;
    EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
  }
  EXPECT_EQ(FormAction("DateStyleMenu")->text(), "&Date Style");
}

// The pictures are compared by their pixels, so two kinds that share a drawing would not be told
// apart. The message kinds are recognised by their subjects, which are the captions of their
// lines.
TEST_F(FileListWindowTest, EveryLineHasThePictureOfItsKind) {
  Start(kFolderOne);
  const std::pair<const char*, ListPicture> expected[] = {
      {"..", ListPicture::Directory},           {"Trip to Rome", ListPicture::EMail},
      {"Best TRIPS of 1994", ListPicture::Message}, {"Lobby chat", ListPicture::Thread},
      {"Infoplex notes", ListPicture::Error},   {"Modems explained", ListPicture::Article},
      {"Quake news", ListPicture::ENS},         {"SUB", ListPicture::Directory},
      {"NOTES.TXT", ListPicture::NormalFile},
  };
  for (const auto& [caption, picture] : expected) {
    int row = Row(caption);
    // A caption that is not in the list has to end the test here, before its row number is used to
    // fetch an icon.
    ASSERT_GE(row, 0);
    // Both images are brought to ARGB32 first, because QImage counts images of different pixel
    // formats as unequal even when they look the same.
    QImage shown = LineIcon(row).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage wanted = ListPicturePixmap(picture).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, wanted) << caption << " should show " << ListPictureName(picture);
  }
}

// Start without an argument opens the cabinet directory. There a directory that is neither GENERAL
// nor a numbered folder gets the picture of a plain file: the scan gives OTHER kind 0, and kind 0
// maps to NormalFile.
TEST_F(FileListWindowTest, FoldersOfACabinetHaveTheFolderPictureAndOtherDirectoriesThePlainOne) {
  Start();
  auto pictureOf = [&](const char* caption) {
    return LineIcon(Row(caption)).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  auto image = [](ListPicture picture) {
    return ListPicturePixmap(picture).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  EXPECT_EQ(pictureOf("Travel - Folder 1"), image(ListPicture::Folder));
  EXPECT_EQ(pictureOf("GENERAL"), image(ListPicture::Folder));
  EXPECT_EQ(pictureOf("OTHER"), image(ListPicture::NormalFile));
}

// ---- Clicks ---------------------------------------------------------------------------

TEST_F(FileListWindowTest, ClickingTheParentLineLeavesItUnselectedAndThePanelAsItWas) {
  // The parent line cannot be selected, yet clicking it still drops the selection made before. The
  // panel ignores the click, so it goes on describing MAIL.MSG although no line is selected any
  // more.
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  ASSERT_EQ(Text("SubjectBox"), "Trip to Rome");
  ClickRow(0);
  EXPECT_FALSE(LineSelected(0));
  EXPECT_TRUE(NoLineSelected());
  EXPECT_EQ(Text("SubjectBox"), "Trip to Rome");
  EXPECT_EQ(Text("FileBox"), "MAIL.MSG");
}

TEST_F(FileListWindowTest, TheDetailPanelShowsTheLineLastClickedByKind) {
  // The labels change along with the values: a thread has a subject and a date but neither To nor
  // From, and files and directories have just a path, a name and a type. An empty string in the
  // table means that the label or box has to be blank.
  Start(kFolderOne);
  struct Case {
    const char* caption;
    const char *file, *type, *subjLabel, *subject, *dateLabel, *date, *toLabel, *to, *fromLabel, *from;
  };
  // The expected dates are made by the same function and style as the window's own, so the test
  // does not depend on the style in force. They are kept in named strings because the table stores
  // their c_str() pointers, which must stay valid until the loop ends.
  const std::string mailDate = DateOnlyForDisplay("12:00:00   3-14-1995", gui.Run().GetDateStyle());
  const std::string threadDate = DateOnlyForDisplay("12:00:00   11-2-1994", gui.Run().GetDateStyle());
  // The order of the rows matters. The full mail comes first, so each later line has text to clear
  // away: a To left over from "Bob" would be caught at the thread, a leftover subject at
  // NOTES.TXT.
  const Case cases[] = {
      {"Trip to Rome", "MAIL.MSG", "E-Mail Message", "Subj:", "Trip to Rome", "Date:", mailDate.c_str(), "To:", "Bob",
       "From:", "Alice"},
      {"Lobby chat", "THREAD.MSG", "Forum Thread", "Subj:", "Lobby chat", "Date:", threadDate.c_str(), "", "", "", ""},
      {"NOTES.TXT", "NOTES.TXT", "Non-cabinet file", "", "", "", "", "", "", "", ""},
      {"SUB", "SUB", "Directory", "", "", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ClickLine(c.caption);
    EXPECT_EQ(Text("Pathbox"), kFolderOne);
    EXPECT_EQ(Text("FileBox"), c.file);
    EXPECT_EQ(Text("TypeBox"), c.type);
    EXPECT_EQ(Text("Label3"), c.subjLabel);
    EXPECT_EQ(Text("SubjectBox"), c.subject);
    EXPECT_EQ(Text("Label6"), c.dateLabel);
    EXPECT_EQ(Text("DateBox"), c.date);
    EXPECT_EQ(Text("Label5"), c.toLabel);
    EXPECT_EQ(Text("ToBox"), c.to);
    EXPECT_EQ(Text("Label7"), c.fromLabel);
    EXPECT_EQ(Text("FromBox"), c.from);
  }
  // Guards the comparison of dates above: if the conversion returned nothing, an empty box would
  // have matched an empty expectation.
  EXPECT_FALSE(mailDate.empty());
}

// Two limits apply to one directory of 38 characters. The path box keeps the last 37, so it drops
// the "C"; the panel keeps the last 30, so it drops "C:\CAB\F" and shows "***
// OLDER00.001\SUB\ABCDE\LEVEL12\". One level up the text is exactly 30 long and appears whole in
// both.
TEST_F(FileListWindowTest, LongDirectoriesShowTheirEndsInThePathBoxAndThePanel) {
  // The message is written before Start, so the first listing finds it and LEVEL12 exists as the
  // last directory. Otherwise the window would fall back to the drive's root.
  gui.Env().WriteFile("CAB/FOLDER00.001/SUB/ABCDE/LEVEL12/A.MSG",
                      listfixture::Mail("Deep", "X", "Y", fixture::MakeStamp(1995, 1, 1)));
  const std::string dir = "C:\\CAB\\FOLDER00.001\\SUB\\ABCDE\\LEVEL12\\";  // 38 characters
  ASSERT_EQ(dir.size(), 38u);
  Start(dir);
  EXPECT_EQ(Text("PathNameBox").toStdString(), "*** " + dir.substr(1));
  ClickLine("Deep");
  EXPECT_EQ(Text("Pathbox").toStdString(), "*** " + dir.substr(dir.size() - 30));
  // Going up leaves LEVEL12 as a line of its parent. Clicking it shows the directory that contains
  // it, which is why the panel then holds the 30-character path and not the 38-character one.
  DoubleClickLine("..");
  EXPECT_EQ(Text("PathNameBox").toStdString(), "C:\\CAB\\FOLDER00.001\\SUB\\ABCDE\\");
  ClickLine("LEVEL12");
  EXPECT_EQ(Text("Pathbox").toStdString(), "C:\\CAB\\FOLDER00.001\\SUB\\ABCDE\\") << "30 characters stay whole";
}

// The last clicked line follows the keyboard as well, despite its name: after a click on row 1 and
// one Down it has to be 2. The file name is compared with the earlier one to prove that the panel
// was refilled.
TEST_F(FileListWindowTest, KeyboardMovesShowTheLineInThePanelToo) {
  Start(kFolderOne);
  ClickRow(1);
  QString first = Text("FileBox");
  gui.PressKey(QKeySequence(Qt::Key_Down), list);
  EXPECT_EQ(CurrentLine(), 2);
  EXPECT_NE(Text("FileBox"), first);
  EXPECT_EQ(form->LastClickedLine(), 2);
}

// ---- Double clicks --------------------------------------------------------------------

TEST_F(FileListWindowTest, DoubleClicksStepIntoFoldersAndDirectoriesAndUpThroughTheParentLine) {
  // Each step starts where the one before it ended, so the rows cannot be reordered. The walk goes
  // two levels down, back up to the cabinet, through GENERAL, and ends with two steps that both
  // yield the root.
  Start();
  const std::pair<const char*, const char*> steps[] = {
      {"Travel - Folder 1", "C:\\CAB\\FOLDER00.001\\"},
      {"SUB", "C:\\CAB\\FOLDER00.001\\SUB\\"},
      {"..", "C:\\CAB\\FOLDER00.001\\"},
      {"..", "C:\\CAB\\"},
      {"GENERAL", "C:\\CAB\\GENERAL\\"},
      {"..", "C:\\CAB\\"},
      {"..", "C:\\"},
      {"..", "C:\\"},  // the root's parent is the root
  };
  for (const auto& [caption, dir] : steps) {
    DoubleClickLine(caption);
    EXPECT_EQ(Text("PathNameBox"), dir) << "after " << caption;
    EXPECT_EQ(LineText(0), "..");
    // Entering a directory disables the list while it is rebuilt. If it stayed disabled, the next
    // double click of the walk would have nothing to act on.
    EXPECT_TRUE(list->isEnabled());
  }
  // Eight double clicks on directories and parent lines must not have opened a viewer.
  EXPECT_EQ(Viewers(), 0);
}

// "Infoplex notes" is a readable message file, but its kind carries the error picture and opens no
// viewer, just like the plain text file. The path is compared too, since a double click on either
// must not change the directory.
TEST_F(FileListWindowTest, DoubleClickingMessagesOpensOneViewerEachAndOtherKindsNothing) {
  Start(kFolderOne);
  for (const char* nothing : {"Infoplex notes", "NOTES.TXT"}) {
    DoubleClickLine(nothing);
    EXPECT_EQ(Viewers(), 0) << nothing;
    EXPECT_EQ(Text("PathNameBox"), kFolderOne);
  }
  DoubleClickLine("Trip to Rome");
  EXPECT_EQ(Viewers(), 1);
  // The same message is opened a second time: the count has to reach 3 after "Lobby chat", so a
  // viewer already showing the message is not reused.
  DoubleClickLine("Trip to Rome");
  DoubleClickLine("Lobby chat");
  EXPECT_EQ(Viewers(), 3) << "every double click on a message opens a further viewer";
}

TEST_F(FileListWindowTest, TheViewerIsHandedTheMessagesPath) {
  Start(kFolderOne);
  DoubleClickLine("Quake news");
  DoubleClickLine("Modems explained");
  DoubleClickLine("Best TRIPS of 1994");
  std::vector<std::string> opened;
  // The area returns its subwindows in the order of their creation by default, so the paths come
  // out in the order of the double clicks. The cast leaves out the list window, which is a child
  // of the same area.
  for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
    if (auto* viewer = qobject_cast<FileViewForm*>(sub->widget())) opened.push_back(viewer->Record().Header.Path);
  // The viewer gets the full path, directory and file name joined, and not the caption that was
  // clicked. "Quake news", for example, must arrive as STORY.MSG in the first folder.
  EXPECT_EQ(opened, (std::vector<std::string>{"C:\\CAB\\FOLDER00.001\\STORY.MSG", "C:\\CAB\\FOLDER00.001\\ARTICLE.MSG",
                                              "C:\\CAB\\FOLDER00.001\\FORUM.MSG"}));
}

// ---- File menus and their shortcuts ---------------------------------------------------

TEST_F(FileListWindowTest, F3CopiesOnlyWhileTheListHasTheFocus) {
  // The file menus follow the focus: they are disabled as soon as it leaves the list, and their
  // shortcuts with them. The selected line stays selected throughout, so it is the focus alone
  // that makes the difference between the two halves.
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  Button("SortButton")->setFocus();
  // The menus react to the change of focus through events, so these have to be processed before
  // the enabled state is read.
  gui.ProcessEvents();
  for (const char* menu : {"CopyMenu", "DeleteMenu", "ExportMenu"})
    EXPECT_FALSE(FormAction(menu)->isEnabled()) << menu << " with the focus on a button";
  gui.PressKey(QKeySequence(Qt::Key_F3));
  EXPECT_TRUE(gui.Boxes().Shown().empty()) << "F3 started a copy with the focus on a button";

  list->setFocus();
  gui.ProcessEvents();
  for (const char* menu : {"CopyMenu", "DeleteMenu", "ExportMenu"})
    EXPECT_TRUE(FormAction(menu)->isEnabled()) << menu << " with the focus in the list";
  // The answer No keeps the copy from running. The question itself is proof enough that F3 got
  // through, and its count shows that the selection survived the trip to the button.
  gui.Boxes().QueueAnswer(Answer::No);
  gui.PressKey(QKeySequence(Qt::Key_F3));
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"Are you sure you want to copy 1 files?"});
}

// Here the copy really runs. The busy state disables the list, and Qt takes the focus from a
// disabled widget; unless it is given back, the menus stay disabled and the next F3 does nothing.
TEST_F(FileListWindowTest, AfterACopyTheListKeepsTheFocusSoItsShortcutsStillAct) {
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  gui.Boxes().QueueAnswer(Answer::Yes);
  gui.PressKey(QKeySequence(Qt::Key_F3), list);
  ASSERT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"Are you sure you want to copy 1 files?"});
  EXPECT_TRUE(gui.Env().Exists("OUT/MAIL.MSG"));
  EXPECT_TRUE(list->hasFocus()) << "the busy state handed the focus elsewhere";
  EXPECT_TRUE(FormAction("CopySelectedMenu")->isEnabled());
  EXPECT_EQ(frame->MdiArea()->activeSubWindow()->widget(), form);
  gui.Find<QWidget>("CrierForm")->hide();
}

// The progress box takes the keyboard while it shows its Stop button; once it is gone the keys
// act on the list again, after a copy as after a move.
TEST_F(FileListWindowTest, OnceTheProgressBoxIsClosedTheListHasTheKeyboardAgain) {
  Start(kFolderOne);
  // The copy comes first and leaves its line in place; the move then works on another message, so
  // neither operation depends on what the other did to the list.
  const std::pair<QKeySequence, const char*> operations[] = {{QKeySequence(Qt::Key_F3), "Trip to Rome"},
                                                             {QKeySequence(Qt::Key_F2), "Quake news"}};
  for (const auto& [key, line] : operations) {
    ClickLine(line);
    // The activation is asked for and then waited for, because the window system grants it through
    // events. A key sent before that could reach no focused widget.
    frame->activateWindow();
    ASSERT_TRUE(gui.WaitUntil([&] { return QApplication::activeWindow() == frame; }));
    gui.Boxes().QueueAnswer(Answer::Yes);
    gui.PressKey(key, list);
    EXPECT_FALSE(gui.Find<QWidget>("CrierForm")->isVisible());
    // The focus may come back a few events after the box has gone, so up to 1000 milliseconds are
    // allowed instead of checking at once.
    EXPECT_TRUE(gui.WaitUntil([&] { return list->hasFocus(); }, 1000)) << key.toString().toStdString();
    // The row is read after the operation, since a move can shift the lines. From there one Down
    // has to lead exactly one line further; the key is sent without naming a widget, so it reaches
    // the list only through the focus.
    const int before = list->currentIndex().row();
    gui.PressKey(QKeySequence(Qt::Key_Down));
    EXPECT_EQ(list->currentIndex().row(), before + 1) << "Down did nothing after " << key.toString().toStdString();
  }
}

// Each row names the key or button and the first thing the user must see, either a question or a
// dialog. No operation is carried through, so one listing of nine lines serves the whole table.
TEST_F(FileListWindowTest, EachShortcutAndButtonStartsItsOperation) {
  Start(kFolderOne);
  struct Case {
    QKeySequence key;  // empty: the button
    const char* button;
    const char* question;  // the first message box, or null
    const char* dialog;    // the first dialog, or null
  };
  // With one line selected the plain commands speak of 1 file, while the Ctrl variants speak of
  // the 6 messages of the folder whatever is selected. The copy question names no target
  // directory, the move question does.
  const Case cases[] = {
      {QKeySequence(Qt::Key_F3), nullptr, "Are you sure you want to copy 1 files?", nullptr},
      {QKeySequence(Qt::CTRL | Qt::Key_F3), nullptr, "Are you sure you want to copy 6 files?", nullptr},
      {QKeySequence(Qt::Key_F2), nullptr, "Are you sure you want to move these 1 files to C:\\OUT\\?", nullptr},
      {QKeySequence(Qt::CTRL | Qt::Key_F2), nullptr, "Are you sure you want to move these 6 files to C:\\OUT\\?",
       nullptr},
      {QKeySequence(Qt::Key_Delete), nullptr, "Are you sure you want to delete these 1 files?", nullptr},
      {QKeySequence(Qt::Key_F5), nullptr, nullptr, "ExportForm"},
      {QKeySequence(Qt::CTRL | Qt::Key_F5), nullptr, nullptr, "ExportForm"},
      {QKeySequence(Qt::Key_F4), nullptr, nullptr, "RenameForm"},
      {{}, "CopyButton", "Are you sure you want to copy 1 files?", nullptr},
      {{}, "MoveButton", "Are you sure you want to move these 1 files to C:\\OUT\\?", nullptr},
      {{}, "ExportButton", nullptr, "ExportForm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button ? c.button : c.key.toString().toStdString());
    // The selection is made afresh in every round, because the "All" commands leave six lines
    // selected and the following command would then ask about 6 files and not 1.
    ClickLine("Trip to Rome");
    // The record of boxes is emptied per round so that it can be compared as a whole: a second,
    // unexpected box would fail the comparison as well.
    gui.Boxes().Clear();
    if (c.question) gui.Boxes().QueueAnswer(Answer::No);
    // The handler is registered before the key is pressed, as the dialog is answered while it is
    // open. Rejecting it leaves the files as they are.
    if (c.dialog) gui.QueueDialog(c.dialog, [](QDialog& dialog) { dialog.reject(); });
    // The record of dialogs keeps growing over the rounds, unlike the boxes, so a new dialog is
    // recognised by the count going up by one and then by the last name.
    qsizetype dialogsBefore = gui.ShownDialogs().size();
    // A hidden dialog does not hand the activation back on the offscreen platform.
    frame->activateWindow();
    ASSERT_TRUE(gui.WaitUntil([&] { return QApplication::activeWindow() == frame; }));
    if (c.button) {
      gui.Click(Button(c.button));
    } else {
      gui.PressKey(c.key, list);
    }
    if (c.question) {
      EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{c.question});
    }
    if (c.dialog) {
      ASSERT_EQ(gui.ShownDialogs().size(), dialogsBefore + 1);
      EXPECT_EQ(gui.ShownDialogs().back(), c.dialog);
    }
  }
  EXPECT_EQ(Count(), 9) << "nothing was confirmed, so nothing changed";
}

// "Delete All" is confined to messages: the subdirectory and the plain file stay in the list, and
// the question counts 6 files, not 8. Only the first question is compared, so the test leaves open
// whether others follow.
TEST_F(FileListWindowTest, DeleteAllFromTheMenuEmptiesTheListOfMessages) {
  Start(kFolderOne);
  list->setFocus();
  gui.Boxes().QueueAnswer(Answer::Yes);
  ASSERT_TRUE(gui.PickMenu({"Delete", "Delete All"}));
  EXPECT_EQ(gui.Boxes().ShownTexts().front(), "Are you sure you want to delete the whole directory of 6 files?");
  EXPECT_EQ(Lines(), Captions({"..", "SUB", "NOTES.TXT"}));
  EXPECT_FALSE(gui.Env().Exists("CAB/FOLDER00.001/MAIL.MSG"));
}

// ---- Date style, hints ----------------------------------------------------------------

TEST_F(FileListWindowTest, EuropeanInThisMenuMovesTheFramesCheckMarkAndTheNextClickShowsIt) {
  // The frame and the list window own separate pairs of check marks for one date style in the run.
  // Choosing a style in either menu has to update both pairs, while the text already in the detail
  // panel waits for the next click.
  Start(kFolderOne);
  QAction* frameEuropean = nullptr;
  QAction* frameAmerican = nullptr;
  // The search goes through the frame's descendants and so also meets this window's actions of the
  // same names. Those below or directly on the form are skipped, which leaves the frame's own
  // pair.
  for (QAction* action : frame->findChildren<QAction*>()) {
    if (form->isAncestorOf(qobject_cast<QWidget*>(action->parent()))) continue;
    if (action->parent() == form) continue;
    if (action->objectName() == "EuropeanCheck") frameEuropean = action;
    if (action->objectName() == "AmericanCheck") frameAmerican = action;
  }
  ASSERT_NE(frameEuropean, nullptr);
  ASSERT_NE(frameAmerican, nullptr);
  // Confirms that the filter worked: with the same action on both sides, the checks that one menu
  // moves the other's mark would prove nothing.
  ASSERT_NE(frameEuropean, FormAction("EuropeanCheck"));
  EXPECT_TRUE(FormAction("AmericanCheck")->isChecked());
  ClickLine("Trip to Rome");
  QString american = Text("DateBox");

  ASSERT_TRUE(gui.PickMenu({"Options", "Date Style", "European"}));
  EXPECT_EQ(gui.Run().GetDateStyle(), EuropeanStyle);
  EXPECT_TRUE(frameEuropean->isChecked());
  EXPECT_FALSE(frameAmerican->isChecked());
  EXPECT_TRUE(FormAction("EuropeanCheck")->isChecked());
  EXPECT_FALSE(FormAction("AmericanCheck")->isChecked());
  EXPECT_EQ(Text("DateBox"), american) << "the panel is not redrawn by the menu";
  // Another line is clicked in between, so that the return to "Trip to Rome" is a real change of
  // line and the panel is filled again in the new style.
  ClickLine("Lobby chat");
  ClickLine("Trip to Rome");
  EXPECT_EQ(Text("DateBox").toStdString(), DateOnlyForDisplay("12:00:00   3-14-1995", gui.Run().GetDateStyle()));
  // Makes sure the two styles really differ for this date. Were both texts equal, the earlier
  // check that the panel is not redrawn could not fail.
  EXPECT_NE(Text("DateBox"), american);

  frameAmerican->trigger();  // the frame's own menu moves this window's check marks back
  EXPECT_TRUE(FormAction("AmericanCheck")->isChecked());
  EXPECT_FALSE(FormAction("EuropeanCheck")->isChecked());
  EXPECT_EQ(gui.Run().GetDateStyle(), AmericanStyle);
}

TEST_F(FileListWindowTest, EuropeanFromTheSettingsChecksThisMenuOnOpening) {
  // The settings are written before the frame starts, since the style is read on opening. The test
  // does not go through Start, so it sets the fixture's frame and form itself before they are
  // used.
  gui.WriteSettings({"CabinetDir=C:\\CAB\\", "LastDir=C:\\CAB\\", "DateStyle=1"});
  frame = &gui.StartFrame();
  form = gui.Find<FileListForm>("FileListForm");
  EXPECT_TRUE(FormAction("EuropeanCheck")->isChecked());
  EXPECT_FALSE(FormAction("AmericanCheck")->isChecked());
}

// Hints belong to the widget under the pointer. The label of the panel has to give the panel's own
// hint, which works only if it passes the mouse move on to its parent.
TEST_F(FileListWindowTest, HintsFollowThePointerAndTheBareWindowClearsThem) {
  Start(kFolderOne);
  const std::pair<const char*, const char*> hints[] = {
      {"ChangeDirButton", "Change which directory's files are displayed in the list box."},
      {"SortButton", "Sort the files displayed in the list box according to subject, date, etc."},
      {"SearchButton", "Search the files in the list box by subject, date etc."},
      {"CabButton", "Go directly to your file cabinet directory."},
      {"UnsearchButton", "Restore all the files from this directory to the list box."},
      {"CopyButton",
       "Copy the selected files to the target directory.  To copy ALL the files, use the Copy All menu command or hit "
       "Ctl-F3."},
      {"MoveButton",
       "Move the selected files to the target directory.  To Move ALL the files, use the Move All menu command or hit "
       "Ctl-F2."},
      {"ExportButton",
       "Export the selected files to text files.  To export ALL the files, use the Export All menu command or hit "
       "Ctl-F5."},
      {"PathNameBox", "This is the directory whose files are displayed below."},
      {"DetailFrame", "Data on last file clicked."},
      {"Label3", "Data on last file clicked."},  // a label of the panel passes the move on
  };
  for (const auto& [name, hint] : hints) {
    // The pointer returns to the bare window before each widget. DetailFrame and Label3 share one
    // hint, so without clearing it a label that did nothing would still pass. The point 1,1 is
    // free because the first controls begin at 60 twips, four pixels at 96 dpi.
    gui.MoveMouse(form, {1, 1});
    EXPECT_EQ(gui.Hint(), "") << "the bare window clears the hint";
    gui.MoveMouse(gui.Find(name, form), {3, 3});
    EXPECT_EQ(gui.Hint(), hint) << name;
  }
  // A Qt scroll area receives mouse moves on its viewport, not on the outer widget, so the list's
  // hint has to be tried there.
  gui.MoveMouse(list->viewport(), {5, 5});
  EXPECT_EQ(gui.Hint(),
            "Click to select. Dbl-Click to see file or move to a subdirectory. Ctl-Click for multiple select. "
            "Shift-Click to select range.");
  gui.MoveMouse(form, {1, 1});
  EXPECT_EQ(gui.Hint(), "");
}

// ---- Settings, closing ----------------------------------------------------------------

TEST_F(FileListWindowTest, AfterARunTheSettingsHoldTheLastDirectoryAndTheSortInForce) {
  // Directory and sort are both changed during the run, so the settings must hold the new values
  // and not those read at the start. The folder is entered first, then the sort is chosen, then
  // Exit writes the file.
  Start();
  DoubleClickLine("Travel - Folder 1");
  // The handler runs while the sort dialog is open and works its real controls. The cast relies on
  // the dialog queued under this name being a SortForm.
  gui.QueueDialog("SortForm", [](QDialog& dialog) {
    auto& sort = static_cast<SortForm&>(dialog);
    sort.KeyOption(SORT_TYPE)->click();
    sort.OkButton()->click();
  });
  gui.Click(Button("SortButton"));
  ASSERT_TRUE(gui.PickMenu({"Exit"}));  // this window's Exit ends the program
  EXPECT_EQ(gui.ProgramEnds(), 1);
  std::string settings = gui.SettingsText();
  EXPECT_NE(settings.find("LastDir=C:\\CAB\\FOLDER00.001\\"), std::string::npos) << settings;
  // Choosing SORT_TYPE is stored as 5, and confirming the dialog switches the sort on, which the
  // settings write as -1 and not as 1.
  EXPECT_NE(settings.find("SortPriority=5"), std::string::npos) << settings;
  EXPECT_NE(settings.find("SortOn=-1"), std::string::npos) << settings;
}

// Both items are carried out by the frame although they hang in this window's menu. The font
// dialog is cancelled, so the font stays as it was, and the record must show the two dialogs in
// the order they were asked for.
TEST_F(FileListWindowTest, SelectFontAndAboutRunTheFramesDialogs) {
  Start();
  gui.QueueFontCancel();
  ASSERT_TRUE(gui.PickMenu({"Options", "Select Font"}));
  gui.QueueDialog("AboutForm", [](QDialog& dialog) { dialog.accept(); });
  ASSERT_TRUE(gui.PickMenu({"About"}));
  EXPECT_EQ(gui.ShownDialogs(), QStringList({"FontDialog", "AboutForm"}));
}

// The window has no close button, and a close() from code must be refused too. The directory is
// changed before that, so that settings written too early would contain the new LastDir and be
// noticed.
TEST_F(FileListWindowTest, TheListWindowClosesOnlyTogetherWithTheFrame) {
  Start();
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
  DoubleClickLine("Travel - Folder 1");
  sub->close();
  gui.ProcessEvents();
  ASSERT_NE(gui.Find<FileListForm>("FileListForm"), nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(gui.SettingsText().find("LastDir=C:\\CAB\\FOLDER00.001\\"), std::string::npos)
      << "the settings are written when the frame closes, not before";
}

// ---- Busy state -----------------------------------------------------------------------

TEST_F(FileListWindowTest, WhileTheListIsBuiltTheListAndButtonsAreDisabledAndTheMenusUsable) {
  // The state is sampled from inside the refill, because before and after the click everything is
  // enabled again. List and buttons must be off during it, while Exit and the options stay usable.
  Start(kFolderOne);
  struct Snapshot {
    bool listEnabled, anyButtonEnabled, hourglass, exitEnabled, optionsEnabled, copyEnabled;
  };
  std::vector<Snapshot> seen;
  const char* const buttons[] = {"ChangeDirButton", "SortButton", "SearchButton", "CabButton",
                                 "CopyButton",      "MoveButton", "UnsearchButton", "ExportButton"};
  // The hook runs whenever the refill gives the event loop a turn. It holds references to locals
  // of this test, so it has to be removed before they go out of scope, which happens right after
  // the click.
  gui.Run().SetEventTurnHook([&] {
    bool anyButton = false;
    // Collapses the eight buttons into one flag that is true as soon as one of them is enabled, so
    // a single forgotten button fails the snapshot.
    for (const char* name : buttons) anyButton = anyButton || Button(name)->isEnabled();
    seen.push_back({list->isEnabled(), anyButton, form->cursor().shape() == Qt::WaitCursor,
                    FormAction("ExitMenu")->isEnabled(), FormAction("OptionMenu")->isEnabled(),
                    FormAction("CopySelectedMenu")->isEnabled()});
  });
  gui.Click(Button("UnsearchButton"));
  gui.Run().SetEventTurnHook({});
  // Without this the loop over the snapshots would pass untouched if the refill never gave the
  // event loop a turn.
  ASSERT_FALSE(seen.empty());
  for (const Snapshot& s : seen) {
    EXPECT_FALSE(s.listEnabled);
    EXPECT_FALSE(s.anyButtonEnabled);
    EXPECT_TRUE(s.hourglass);
    EXPECT_TRUE(s.exitEnabled);
    EXPECT_TRUE(s.optionsEnabled);
    // The list has handed its focus to the window meanwhile, so no second list operation
    // can start from a shortcut either.
    EXPECT_FALSE(s.copyEnabled);
  }
  EXPECT_TRUE(list->isEnabled());
  for (const char* name : buttons) EXPECT_TRUE(Button(name)->isEnabled()) << name;
  EXPECT_NE(form->cursor().shape(), Qt::WaitCursor);
  EXPECT_TRUE(list->hasFocus()) << "the refill gives the list the focus";
  EXPECT_TRUE(FormAction("CopyMenu")->isEnabled());
  EXPECT_EQ(frame->MdiArea()->activeSubWindow()->widget(), form) << "no other child took over meanwhile";
}

namespace listwin {
namespace {

// ---- The list at its size -------------------------------------------------------------

// "Copy All" selects every message line in one step of the view, before its question.
TEST_F(FileListWindowTest, AnAllCommandSelectsTheMessageLinesInOneStep) {
  // Selecting six lines one by one would send six selectionChanged signals; one signal shows that
  // the view got a single combined selection. The number of steps matters with thousands of lines,
  // where each one costs a repaint.
  Start(kFolderOne);
  int steps = 0;
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, [&] { ++steps; });
  gui.Boxes().QueueAnswer(platform::Answer::No);
  // The focus goes to the list first, because the file menus are enabled only while it is there.
  list->setFocus();
  FormAction("CopyAllMenu")->trigger();
  gui.ProcessEvents();
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"Are you sure you want to copy 6 files?"});
  EXPECT_EQ(steps, 1);
  std::vector<std::string> selected;
  for (int row = 0; row < Count(); ++row)
    if (LineSelected(row)) selected.push_back(LineText(row).toStdString());
  EXPECT_EQ(selected.size(), 6u);
  // Six selected lines alone could include a wrong one, so the parent line and the subdirectory
  // are checked to be left out.
  EXPECT_FALSE(LineSelected(0));
  EXPECT_FALSE(LineSelected(Row("SUB")));
}

// A refill of as many lines as the list shows (a sort of them, a rename) does not lay the list
// out anew, yet leaves the window as a new list leaves it: the lines of the entries as they are
// now, no line selected and none current, the list scrolled as far as before.
TEST_F(FileListWindowTest, ARefillOfAsManyLinesLeavesTheWindowAsANewListDoes) {
  // Three hundred lines are far more than the window can show, so there is a scroll position to
  // lose. The From texts are all "Ann", while the subjects differ and so give the first sort
  // something to reorder.
  for (int i = 0; i < 300; ++i)
    gui.Env().WriteFile("MANY/M" + std::to_string(i) + ".MSG", listfixture::Mail("Subject " + std::to_string(i), "Ann", "Bob"));
  Start("C:\\MANY\\");
  auto* model = qobject_cast<FileListModel*>(list->model());
  ASSERT_NE(model, nullptr);
  struct Seen {
    Captions lines;
    bool anySelected;
    bool current;
    int scrolled;
    // The defaulted comparison covers every field of the struct, so a field added later is
    // compared without further work.
    bool operator==(const Seen&) const = default;
  };
  // Brings the window into the same used state before each of the two refills: a selection, a
  // current line and a list scrolled to its end. Without the second call the refill would start
  // from the cleaned-up window and prove nothing.
  auto prepare = [&] {
    form->Core().SetSortOrder(SORT_SUBJECT, -1);
    SortFileList(form->Core());
    list->selectionModel()->select(LineIndex(5), QItemSelectionModel::Select);
    list->setCurrentIndex(LineIndex(7));
    list->scrollToBottom();
    gui.ProcessEvents();
    form->Core().SetSortOrder(SORT_FROM, 0);  // the groups alone: the listing's order comes back
    SortFileList(form->Core());
  };
  // Events are processed before anything is read, because the scroll bar's value depends on a
  // layout that Qt may put off.
  auto seen = [&] {
    gui.ProcessEvents();
    return Seen{Lines(), !NoLineSelected(), list->currentIndex().isValid(), list->verticalScrollBar()->value()};
  };
  prepare();
  model->Show(form->Core().Entries());  // a new list: the model reset
  const Seen reset = seen();
  prepare();
  // The other way to the same result: the core fills the list box with as many lines as it shows
  // already, where the reference above came from handing the entries straight to the model.
  form->Core().FillListBox();
  const Seen refilled = seen();
  // These values are checked on their own as well, since equality with the reference would also
  // hold if both ways kept the selection or both jumped to the top.
  EXPECT_FALSE(refilled.anySelected);
  EXPECT_FALSE(refilled.current);
  EXPECT_GT(refilled.scrolled, 0);
  EXPECT_TRUE(refilled == reset) << "scrolled " << refilled.scrolled << " against " << reset.scrolled;
}

// One name more than the list holds: the first 32,767 are shown, and the window says why the
// others are not.
TEST_F(FileListWindowTest, ADirectoryOfMoreNamesThanTheListHoldsShowsTheFirstAndSaysSo) {
  // One file too many is made: 32,768 names, of which 32,767 are kept. With the parent line that
  // gives 32,768 lines. The list stays enabled, unlike after a failed listing, because what it
  // shows can be used.
  gui.Env().MakeDir("FULL");
  for (int i = 0; i < 32768; ++i) std::ofstream(gui.Env().Host("FULL/F" + std::to_string(i)));
  Start("C:\\FULL\\");
  QLabel* problem = gui.Find<QLabel>("ListProblemBox", form);
  ASSERT_NE(problem, nullptr);
  EXPECT_TRUE(problem->isVisible());
  EXPECT_EQ(problem->text(), "This directory holds more than 32,767 entries; Quire shows at most 32,767");
  EXPECT_EQ(Count(), 32768);
  EXPECT_TRUE(list->isEnabled());
  // The notice has to fit between the list and the detail panel, so both of its edges are compared
  // with its neighbours.
  EXPECT_GT(problem->geometry().top(), list->geometry().bottom()) << "the panel lies below the list";
  EXPECT_LT(problem->geometry().bottom(), gui.Find<QWidget>("DetailFrame", form)->geometry().top());

  // Takes the directory to exactly 32,767 names, the edge where nothing is left out. The line
  // count stays 32,768 as before, so the vanished notice is the only visible difference.
  std::remove(gui.Env().Host("FULL/F0").c_str());
  gui.Click(Button("UnsearchButton"));
  EXPECT_FALSE(problem->isVisible()) << "32,767 names fit";
  EXPECT_EQ(Count(), 32768);
}

}  // namespace
}  // namespace listwin

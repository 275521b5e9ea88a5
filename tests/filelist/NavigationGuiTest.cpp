// Changing the directory from the file-list window's buttons, and the folder window.
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "filelist/FileListWindowFixture.h"
#include "filelist/FolderForm.h"
#include "support/RecordingPrinterSurface.h"
#include "viewer/FileViewForm.h"
#include "viewer/Printing.h"
#include "widgets/QtTwips.h"

using listwin::FileListWindowTest;

namespace {

// Each helper looks its window up anew at every call, so a test reads the state after a directory
// change or a close and not a remembered pointer.
class NavigationTest : public FileListWindowTest {
 protected:
  FolderForm* Folders() const { return gui.Find<FolderForm>("FolderForm"); }
  // Reads the rows out of the list widget itself, top to bottom, so the comparisons cover what the
  // window displays and its order.
  std::vector<std::string> FolderLines() const {
    std::vector<std::string> lines;
    QListWidget* folderList = gui.Find<QListWidget>("FolderList", Folders());
    for (int i = 0; i < folderList->count(); ++i) lines.push_back(folderList->item(i)->text().toStdString());
    return lines;
  }
  // The MDI area wraps each form in a subwindow, which is then the form's parent and holds its
  // position. The result is null for a widget whose parent is of another kind; the widget itself
  // must not be null.
  QMdiSubWindow* SubOf(QWidget* widget) const { return qobject_cast<QMdiSubWindow*>(widget->parentWidget()); }
};

// ---- Path and To Cabinet ---------------------------------------------------------------

TEST_F(NavigationTest, ThePathButtonStartsTheDialogAtTheDirectoryShownAndCancelChangesNothing) {
  Start("C:\\CAB\\FOLDER00.001\\");
  // The selection is the witness here: a rebuild drops it, as the next test shows, so a line still
  // selected after the cancel means the list was left alone.
  ClickLine("Trip to Rome");
  gui.QueueDirectoryCancel();
  gui.Click(Button("ChangeDirButton"));
  EXPECT_EQ(gui.DirectoryStarts(), QStringList({"C:\\CAB\\FOLDER00.001\\"}));
  EXPECT_EQ(Text("PathNameBox"), "C:\\CAB\\FOLDER00.001\\");
  EXPECT_TRUE(LineSelected(Row("Trip to Rome"))) << "the list was not rebuilt";
}

TEST_F(NavigationTest, OkInTheDirectoryDialogRebuildsTheListOfTheDirectoryChosen) {
  Start("C:\\CAB\\FOLDER00.001\\");
  ClickLine("Trip to Rome");
  // The answer is queued before the click that opens the dialog, since the checks follow straight
  // after that click.
  gui.QueueDirectoryOk();
  gui.Click(Button("ChangeDirButton"));
  EXPECT_EQ(Text("PathNameBox"), "C:\\CAB\\FOLDER00.001\\");
  EXPECT_TRUE(NoLineSelected()) << "Ok without a change builds the same list anew";
  // The choice has no closing backslash but the path box shows one. The directory has nothing to
  // list, so the parent line stands alone.
  gui.QueueDirectoryChoice("C:\\CAB\\OTHER");
  gui.Click(Button("ChangeDirButton"));
  EXPECT_EQ(Text("PathNameBox"), "C:\\CAB\\OTHER\\");
  EXPECT_EQ(Lines(), Captions({".."}));
}

TEST_F(NavigationTest, ToCabinetGoesToTheCabinetDirectory) {
  // Starts two levels below the cabinet, so a mere step up would end in FOLDER00.001 and fail the
  // check.
  Start("C:\\CAB\\FOLDER00.001\\SUB\\");
  gui.Click(Button("CabButton"));
  EXPECT_EQ(Text("PathNameBox"), "C:\\CAB\\");
  EXPECT_NE(Row("Travel - Folder 1"), -1);
}

// ---- The folder window -----------------------------------------------------------------

// The frame, the file list, the folder window and a viewer all show the program's icon.
TEST_F(NavigationTest, EveryWindowShowsTheProgramsIcon) {
  // The window icon belongs to the whole application, so the old one is kept here to be put back
  // at the end.
  const QIcon saved = QApplication::windowIcon();
  QPixmap picture(16, 16);
  picture.fill(Qt::darkCyan);
  QApplication::setWindowIcon(QIcon(picture));
  // Copies of an icon share its cache key, so equal keys mean the very icon set above and not one
  // that looks alike.
  const qint64 program = QApplication::windowIcon().cacheKey();
  Start();
  ASSERT_NE(Folders(), nullptr);
  ASSERT_NE(FileViewForm::Open(*frame, frame->Run(), gui.Env().Dos("CAB/FOLDER00.001/MAIL.MSG")), nullptr);
  gui.ProcessEvents();
  ASSERT_EQ(Viewers(), 1);
  EXPECT_EQ(frame->windowIcon().cacheKey(), program);
  const auto subs = frame->MdiArea()->subWindowList();
  // The three are the file list, the folder window and the viewer; the frame is no subwindow of
  // its own area and is checked apart.
  EXPECT_EQ(subs.size(), 3);
  for (QMdiSubWindow* sub : subs) {
    EXPECT_EQ(sub->windowIcon().cacheKey(), program) << sub->widget()->objectName().toStdString();
    EXPECT_EQ(sub->widget()->windowIcon().cacheKey(), program) << sub->widget()->objectName().toStdString();
  }
  QApplication::setWindowIcon(saved);
}


TEST_F(NavigationTest, ACabinetDirectoryFillsAndShowsTheFolderWindowNearTheFramesLowerRight) {
  Start();
  FolderForm* folders = Folders();
  ASSERT_NE(folders, nullptr);
  EXPECT_TRUE(folders->isVisible());
  EXPECT_EQ(folders->windowTitle(), "Folders");
  EXPECT_EQ(FolderLines(), (std::vector<std::string>{"Folder 1 - Travel", "Folder 2 - Work"}));
  EXPECT_EQ(gui.Find<QPushButton>("RosterPrintButton", folders)->text(), "Print ");
  QMdiSubWindow* sub = SubOf(folders);
  ASSERT_NE(sub, nullptr) << "a child of the frame";
  // ToPixelsX(1440) is the pixels in one inch, so this turns the frame's pixels into twips: at 96
  // pixels to the inch, a width of 960 gives 14400.
  const int frameWidth = frame->width() * 1440 / twips::ToPixelsX(1440);
  const int frameHeight = frame->height() * 1440 / twips::ToPixelsY(1440);
  // The window starts 4000 twips left of the frame's right edge and is 3100 wide, which leaves 900
  // free beside it. The position went through two roundings, pixels to twips and back, hence the
  // tolerance of one pixel; the size comes from fixed twips and must match exactly.
  QRect expected = twips::Rect(frameWidth - 4000, frameHeight - 6000, 3100, 3700);
  EXPECT_NEAR(sub->x(), expected.x(), 1);
  EXPECT_NEAR(sub->y(), expected.y(), 1);
  EXPECT_EQ(sub->size(), expected.size());
  EXPECT_EQ(frame->MdiArea()->activeSubWindow(), SubOf(form)) << "the list window keeps the frame's attention";
}

TEST_F(NavigationTest, ADirectoryWithoutCabinetIndexLeavesTheFolderWindowUnmade) {
  Start("C:\\CAB\\FOLDER00.001\\");
  // A folder window placed in the frame has its subwindow as parent and no longer the list window,
  // so both places are searched.
  EXPECT_EQ(form->findChild<FolderForm*>(), nullptr);
  for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
    EXPECT_FALSE(sub->widget()->inherits("FolderForm"));
}

TEST_F(NavigationTest, ASecondCabinetLeavesTheFoldersOfTheFirst) {
  // The second cabinet's only title does not occur in the first, so each line tells which index it
  // came from.
  gui.MakeCabinet("CAB2", {"Recipes"});
  gui.Env().MakeDir("CAB2/FOLDER00.001");
  Start();
  gui.QueueDirectoryChoice("C:\\CAB2");
  gui.Click(Button("ChangeDirButton"));
  EXPECT_NE(Row("Recipes - Folder 1"), -1) << "the list shows the second cabinet's own titles";
  EXPECT_EQ(FolderLines(), (std::vector<std::string>{"Folder 1 - Travel", "Folder 2 - Work"}));
}

// Counterpart of the test above: there the window stays open and keeps its lines, here it was
// closed first, and the next cabinet replaces Travel and Work with Recipes.
TEST_F(NavigationTest, AClosedFolderWindowIsFilledAndShownAgainByTheNextCabinet) {
  gui.MakeCabinet("CAB2", {"Recipes"});
  Start();
  FolderForm* folders = Folders();
  SubOf(folders)->close();
  gui.ProcessEvents();
  EXPECT_FALSE(folders->isVisible());
  gui.QueueDirectoryChoice("C:\\CAB2");
  gui.Click(Button("ChangeDirButton"));
  EXPECT_EQ(Folders(), folders) << "hidden, not destroyed";
  EXPECT_TRUE(folders->isVisible());
  EXPECT_EQ(FolderLines(), (std::vector<std::string>{"Folder 1 - Recipes"}));
}

TEST_F(NavigationTest, PrintPutsTwoEmptyLinesAndEveryFolderLineUnderTheCabinetsTitle) {
  RecordingPrinters printers(gui.Run());
  Start();
  gui.Click(gui.Find<QPushButton>("RosterPrintButton", Folders()));
  ASSERT_EQ(printers.Jobs().size(), 1u);
  const PrintJobRecord& job = *printers.Jobs().front();
  EXPECT_EQ(job.endDocs, 1);
  ASSERT_FALSE(job.texts.empty());
  // The title is the first text of the page, in the top band.
  std::string title;
  // The title may be recorded as several pieces of text, so those above the top margin are joined
  // with spaces before the search.
  for (const PrintedText& text : job.texts)
    if (text.y < PRINT_TOP_MARGIN) title += (title.empty() ? "" : " ") + text.text;
  EXPECT_NE(title.find("Folders in C:\\CAB\\"), std::string::npos) << title;
  EXPECT_EQ(RecordingPrinters::BodyText(job, 15840), "Folder 1 - Travel\nFolder 2 - Work");
  std::vector<PrintedText> body = job.Body(15840);
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(body.front().y, PRINT_TOP_MARGIN + 2 * RecordingPrinterSurface::kLineHeight) << "after two empty lines";
  EXPECT_EQ(body.back().y, PRINT_TOP_MARGIN + 3 * RecordingPrinterSurface::kLineHeight) << "one line per folder";
}

// No printer installed: the print dialog is offered instead (cancelling it prints nothing);
// a printer that then fails is shown in a message box.
TEST_F(NavigationTest, WithoutAPrinterTheDialogIsOfferedAndAPrinterFailureIsShown) {
  // Which way the print button goes depends on the machine, so the test skips itself where a
  // default printer exists.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed here";
  Start();  // the run has no printer
  gui.QueueDialog("PrintDlg", [](QDialog& dialog) { dialog.reject(); });
  gui.Click(gui.Find<QPushButton>("RosterPrintButton", Folders()));
  EXPECT_TRUE(gui.Boxes().Shown().empty());
  gui.QueueDialog("PrintDlg", [this](QDialog& dialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
    // Output to a PDF file in a directory that does not exist makes the printing fail without any
    // printer hardware. Both settings must be made before the dialog is accepted.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(gui.Env().Host("no/such/dir/folders.pdf")));
    dialog.done(QDialog::Accepted);
  });
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  gui.Click(gui.Find<QPushButton>("RosterPrintButton", Folders()));
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"Printer error"});
}

}  // namespace

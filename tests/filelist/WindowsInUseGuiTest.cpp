// The windows as a user meets them: Exit while a copy asks its question in a real modal box,
// the keyboard (Enter, Ctrl+F4, the progress box's keys), the detail panel after a delete,
// the target box after its directory vanished, viewers beside a maximized child and in a
// small frame, and printing where no printer is installed.
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "filelist/FileListWindowFixture.h"
#include "filelist/ChangeDirForm.h"
#include "filelist/FolderForm.h"
#include "filelist/SearchForm.h"
#include "filelist/SortForm.h"
#include "fileops/ExportForm.h"
#include "fileops/RenameForm.h"
#include "shell/AboutForm.h"
#include "platform/FileError.h"
#include "platform/Operations.h"
#include "shell/CrierForm.h"
#include "shell/QtMessageBoxes.h"
#include "support/RecordingPrinterSurface.h"
#include "support/gui/AnsweredBoxes.h"
#include "viewer/FileViewForm.h"
#include "viewer/Printing.h"
#include "widgets/QtModal.h"
#include "widgets/QtTwips.h"

using listwin::FileListWindowTest;
using platform::Answer;

namespace {

const char* const kFolderOne = "C:\\CAB\\FOLDER00.001\\";

struct EndState {
  int runningOperations;
  std::string target;
};

// Samples the program's state in the program-end callback, then hands on to the harness's own;
// the harness's callback is back in place when the probe goes.
class ProgramEndProbe {
 public:
  ProgramEndProbe(GuiHarness& gui, std::function<EndState()> sample) : gui_(gui), saved_(gui.ProgramEnd()) {
    gui_.ProgramEnd() = [this, sample = std::move(sample)] {
      state_ = sample();
      if (saved_) saved_();
    };
  }
  ~ProgramEndProbe() { gui_.ProgramEnd() = saved_; }
  // Empty until the program has ended.
  const std::optional<EndState>& State() const { return state_; }

 private:
  GuiHarness& gui_;
  std::function<void()> saved_;
  std::optional<EndState> state_;
};

class WindowsInUseTest : public FileListWindowTest {
 protected:
  QMdiSubWindow* ActiveSub() const { return frame->MdiArea()->activeSubWindow(); }
  std::vector<QMdiSubWindow*> ViewerSubs() const {
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
      if (qobject_cast<FileViewForm*>(sub->widget())) subs.push_back(sub);
    return subs;
  }
};

// Exit taken in the copy's first event turn used to run the frame's end inside the overwrite
// question's own loop and destroy the list under the copy. Now the end waits for the copy and
// comes right after it. The Exit is heard: the hint bar says so, and the questions after it
// are answered No without being asked, so the old file stays.
TEST_F(WindowsInUseTest, ExitDuringACopysOverwriteQuestionEndsTheProgramRightAfterTheCopy) {
  gui.Env().WriteFile("OUT/MAIL.MSG", "old copy");
  Start(kFolderOne);
  AnsweredBoxes answerer(gui);
  bool endedWhileAsking = false;
  answerer.OnShown([&](QMessageBox&) {
    endedWhileAsking = endedWhileAsking || frame->Ended();
    if (answerer.Asked().size() == 1) QTimer::singleShot(0, frame, [this] { frame->Exit(); });
  });
  // What stood when the program ended. The harness's event turns after the copy may run the
  // put-off close at once, so it is sampled at the end itself, not after the menu command.
  ProgramEndProbe probe(gui, [&] {
    return EndState{platform::RunningOperations(), gui.Env().ReadFile("OUT/MAIL.MSG")};
  });
  list->setFocus();
  gui.Trigger("CopyAllMenu", form);
  ASSERT_EQ(answerer.Asked().size(), 1u) << "the overwrite question was asked after the Exit";
  EXPECT_EQ(gui.Hint(), "Quire will close when the current operation has ended");
  EXPECT_FALSE(endedWhileAsking);
  EXPECT_TRUE(gui.WaitUntil([&] { return frame->Ended(); }, 2000)) << "the Exit was lost";
  EXPECT_EQ(gui.ProgramEnds(), 1);
  ASSERT_TRUE(probe.State().has_value());
  EXPECT_EQ(probe.State()->runningOperations, 0) << "the frame ended while the copy was still running";
  EXPECT_EQ(probe.State()->target, "old copy") << "No to all after the Exit";
  EXPECT_NE(gui.SettingsText().find("LastDir=C:\\CAB\\FOLDER00.001\\"), std::string::npos);
}

// A first start: no settings file, no cabinet in "c:\". The directory picked in the prompt
// is where the list opens, not the default last directory "c:\".
TEST_F(WindowsInUseTest, OnTheFirstStartTheListOpensOnTheCabinetChosenInThePrompt) {
  gui.Boxes().QueueAnswer(Answer::Ok);  // the prompt's message
  gui.QueueDirectoryChoice("C:\\CAB");
  frame = &gui.StartFrame();
  form = gui.Find<FileListForm>("FileListForm");
  ASSERT_NE(form, nullptr);
  list = gui.Find<QListView>("FileListBox", form);
  EXPECT_EQ(Text("PathNameBox"), "C:\\CAB\\");
  EXPECT_EQ(LineText(1), "GENERAL");
}

TEST_F(WindowsInUseTest, EnterOnASelectedLineDoesWhatADoubleClickDoes) {
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  gui.PressKey(QKeySequence(Qt::Key_Return), list);
  EXPECT_EQ(Viewers(), 1);
  list->setFocus();
  ClickLine("SUB");
  gui.PressKey(QKeySequence(Qt::Key_Enter), list);
  EXPECT_EQ(Text("PathNameBox"), "C:\\CAB\\FOLDER00.001\\SUB\\");
}

TEST_F(WindowsInUseTest, CtrlF4ClosesTheActiveViewerAndLeavesTheListWindow) {
  Start(kFolderOne);
  DoubleClickLine("Trip to Rome");
  DoubleClickLine("Lobby chat");
  ASSERT_EQ(Viewers(), 2);
  QWidget* text = gui.Find<QWidget>("Text1", ActiveSub()->widget());
  text->setFocus();
  gui.PressKey(QKeySequence(Qt::CTRL | Qt::Key_F4), text);
  gui.ProcessEvents();
  EXPECT_EQ(Viewers(), 1);
  frame->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
  gui.PressKey(QKeySequence(Qt::CTRL | Qt::Key_F4), list);
  gui.ProcessEvents();
  EXPECT_TRUE(form->isVisible()) << "the list window lives as long as the frame";
}

TEST_F(WindowsInUseTest, EnterOrEscapeClosesTheProgressBoxOnceItsOkShows) {
  Start(kFolderOne);
  CrierForm& crier = frame->Crier();
  EXPECT_FALSE(crier.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    crier.SetText("1 files copied out of 2");
    crier.Show();
    gui.PressKey(QKeySequence(key), &crier);
    EXPECT_TRUE(crier.isVisible()) << key << ": without its Ok the operation still runs";
    crier.ShowOkButton();
    crier.Show();
    // Asked to be the active window, with the focus on its button (where the window system
    // lets it: offscreen there is no activation to look at).
    EXPECT_EQ(crier.focusWidget(), crier.OkButton()) << "the keys would go elsewhere";
    gui.PressKey(QKeySequence(key), &crier);
    EXPECT_FALSE(crier.isVisible()) << key;
    EXPECT_FALSE(crier.OkButton()->isVisible()) << key;
  }
}

// Qt asks the window manager for exactly the buttons named once CustomizeWindowHint is set;
// without it the manager decorates a dialog as it likes, minimize and maximize included.
TEST_F(WindowsInUseTest, DialogsAndTheProgressBoxHaveNoMinimizeOrMaximizeButton) {
  Start(kFolderOne);
  SortForm sort;
  SearchForm search;
  ExportForm exporter;
  RenameForm renamer;
  AboutForm about(gui.Run());
  for (QWidget* window : std::initializer_list<QWidget*>{&sort, &search, &exporter, &renamer, &about,
                                                         &ChangeDirForm::Instance(), &frame->Crier()}) {
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << window->objectName().toStdString();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
        << window->objectName().toStdString();
  }
}

// At a large system font every line of the about box, the support address included, is shown
// on one line and whole: the box is as wide as its text needs.
TEST_F(WindowsInUseTest, TheAboutBoxShowsEachLineWholeAtALargeFont) {
  const QFont saved = QApplication::font();
  QFont large = saved;
  large.setPointSizeF(saved.pointSizeF() * 1.6);
  QApplication::setFont(large);
  {
    AboutForm about(gui.Run());
    about.show();
    gui.ProcessEvents();
    QPlainTextEdit* text = about.Text1();
    ASSERT_EQ(text->document()->blockCount(), 4);
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
      EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString() << " is broken";
      EXPECT_LE(text->fontMetrics().horizontalAdvance(block.text()), text->viewport()->width())
          << block.text().toStdString();
    }
    EXPECT_GE(about.width(), twips::ToPixelsX(2760));
  }
  QApplication::setFont(saved);
}

// A title wider than its window would be cut by the window manager: dialogs and the progress
// box grow to hold it at the font in force; a short title leaves the design size.
TEST_F(WindowsInUseTest, DialogTitlesAndTheProgressCaptionAreNotCutOff) {
  Start(kFolderOne);
  QFont bold = QApplication::font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  QDialog dialog;
  dialog.setObjectName("TitledDialog");
  dialog.setWindowTitle("A dialog title a good deal wider than its dialog");
  dialog.setFixedSize(100, 60);
  int shownWidth = 0;
  gui.QueueDialog("TitledDialog", [&](QDialog& shown) {
    shownWidth = shown.width();
    shown.reject();
  });
  modal::Exec(dialog);
  EXPECT_GT(shownWidth, metrics.horizontalAdvance(dialog.windowTitle()));
  EXPECT_EQ(dialog.minimumWidth(), dialog.maximumWidth()) << "still of a fixed size";
  CrierForm& crier = frame->Crier();
  const int designWidth = crier.width();
  crier.SetCaption("X");
  EXPECT_EQ(crier.width(), designWidth);
  crier.SetCaption("Exporting a great many files to a mailbox");
  EXPECT_GT(crier.width(), metrics.horizontalAdvance(crier.windowTitle()));
  crier.SetCaption("X");
  EXPECT_EQ(crier.width(), designWidth) << "back to its design width";
}

// Where the platform names a title bar font, titles are measured with that one.
TEST_F(WindowsInUseTest, TitlesAreMeasuredWithTheTitleBarFontOfThePlatform) {
  Start(kFolderOne);
  const QFont saved = QApplication::font("QTitleBar");
  QFont large = QApplication::font();
  large.setPointSize(large.pointSize() * 3);
  QApplication::setFont(large, "QTitleBar");
  const QFontMetrics metrics(large);
  CrierForm& crier = frame->Crier();
  crier.SetCaption("Exporting Files");
  EXPECT_GT(crier.width(), metrics.horizontalAdvance(crier.windowTitle()));
  QDialog dialog;
  dialog.setObjectName("TitledDialog");
  dialog.setWindowTitle("Export");
  dialog.setFixedSize(100, 60);
  gui.QueueDialog("TitledDialog", [](QDialog& shown) { shown.reject(); });
  modal::Exec(dialog);
  EXPECT_GT(dialog.width(), metrics.horizontalAdvance(dialog.windowTitle()));
  QApplication::setFont(saved, "QTitleBar");
  crier.SetCaption("X");
}

TEST_F(WindowsInUseTest, DeletingTheLineThePanelShowsClearsThePanel) {
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  ASSERT_EQ(Text("FileBox"), "MAIL.MSG");
  gui.Boxes().QueueAnswer(Answer::Yes);
  gui.Trigger("DeleteSelectedMenu", form);
  EXPECT_FALSE(gui.Env().Exists("CAB/FOLDER00.001/MAIL.MSG"));
  for (const char* value : {"Pathbox", "FileBox", "SubjectBox", "TypeBox", "DateBox", "ToBox", "FromBox"})
    EXPECT_EQ(Text(value), "") << value;
  EXPECT_EQ(Text("Label3"), "Subj:");
}

TEST_F(WindowsInUseTest, AVanishedTargetShowsTheDirectoryReallyUsedInTheTargetBox) {
  Start(kFolderOne);
  ASSERT_EQ(gui.Find<QLabel>("TargetDirectoryBox")->text(), "C:\\OUT\\");
  std::filesystem::remove_all(gui.Env().Host("OUT"));
  ClickLine("Trip to Rome");
  gui.Boxes().QueueAnswer(Answer::Yes);  // the fallback
  gui.Boxes().QueueAnswer(Answer::Yes);
  gui.PressKey(QKeySequence(Qt::Key_F3), list);
  EXPECT_EQ(gui.Find<QLabel>("TargetDirectoryBox")->text(), "C:\\");
  EXPECT_TRUE(gui.Env().Exists("MAIL.MSG"));
}

// Sized after it was shown, a viewer beside a maximized child used to keep the maximized
// state at its small size, and Restore left a bare title bar.
TEST_F(WindowsInUseTest, AViewerOpenedWhileAChildIsMaximizedFillsTheAreaAndRestoresToItsSize) {
  Start(kFolderOne);
  ActiveSub()->showMaximized();
  gui.ProcessEvents();
  DoubleClickLine("Trip to Rome");
  ASSERT_EQ(ViewerSubs().size(), 1u);
  QMdiSubWindow* viewer = ViewerSubs().front();
  EXPECT_EQ(ActiveSub(), viewer);
  EXPECT_TRUE(viewer->isMaximized());
  EXPECT_EQ(viewer->size(), frame->MdiArea()->viewport()->size());
  viewer->showNormal();
  gui.ProcessEvents();
  EXPECT_EQ(viewer->size(), twips::Size(7700, 4560));
}

TEST_F(WindowsInUseTest, NewViewersStayInsideTheVisibleArea) {
  Start(kFolderOne);
  frame->resize(700, 560);
  gui.ProcessEvents();
  const QRect visible = frame->MdiArea()->viewport()->rect();
  for (int i = 0; i < 8; ++i) DoubleClickLine("Trip to Rome");
  ASSERT_EQ(ViewerSubs().size(), 8u);
  for (QMdiSubWindow* viewer : ViewerSubs())
    EXPECT_TRUE(visible.contains(viewer->geometry()))
        << viewer->geometry().x() << "," << viewer->geometry().y() << " " << viewer->width() << "x"
        << viewer->height() << " in " << visible.width() << "x" << visible.height();
}

// A printer that cannot print, as where none is installed: the folder window's Print offers
// the print dialog, which can print into a PDF file; all copies go into that one file.
TEST_F(WindowsInUseTest, FolderPrintWithoutAPrinterOffersTheDialogAndPrintsEveryCopyIntoTheFile) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed here";
  gui.Run().SetPrinterFactory([]() -> std::unique_ptr<platform::PrinterSurface> { return nullptr; });
  Start("C:\\CAB\\");
  const std::string pdf = gui.Env().Host("folders.pdf");
  gui.QueueDialog("PrintDlg", [&](QDialog& dialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    printer->setCopyCount(3);
    dialog.done(QDialog::Accepted);  // as its Print button, with the choices made above
  });
  gui.Click(gui.Find<QPushButton>("RosterPrintButton", gui.Find<FolderForm>("FolderForm")));
  EXPECT_TRUE(gui.Boxes().Shown().empty()) << gui.Boxes().ShownTexts().front();
  const std::string bytes = gui.Env().ReadFile("folders.pdf");
  ASSERT_EQ(bytes.substr(0, 4), "%PDF");
  EXPECT_NE(bytes.find("/Count 3\n"), std::string::npos) << "three copies of one page in the one file";
}

TEST_F(WindowsInUseTest, ViewerCopiesPrintedIntoAPdfFileAreAllInIt) {
  Start(kFolderOne);
  DoubleClickLine("Trip to Rome");
  ASSERT_EQ(ViewerSubs().size(), 1u);
  const std::string pdf = gui.Env().Host("mail.pdf");
  gui.QueueDialog("PrintDlg", [&](QDialog& dialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    printer->setCopyCount(2);
    dialog.done(QDialog::Accepted);
  });
  gui.Click(gui.Find<QPushButton>("PrintButton", ViewerSubs().front()->widget()));
  const std::string bytes = gui.Env().ReadFile("mail.pdf");
  ASSERT_EQ(bytes.substr(0, 4), "%PDF");
  EXPECT_NE(bytes.find("/Count 2\n"), std::string::npos) << "two copies of one page in the one file";
}

}  // namespace

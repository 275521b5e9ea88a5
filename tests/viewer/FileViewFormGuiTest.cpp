/*
 * Drives the message viewer through the running GUI: it writes message files into a temporary
 * cabinet, opens them through the main frame, and checks the labels, the layout, the hints and
 * what copying, saving and printing hand on. A base fixture starts the frame and offers helpers
 * that open, select and type; the save and print fixtures derive from it and add hooks that stand
 * in for the dialogs. Expected output is put together from the viewer's own record, the date style
 * in force and the body given to the test. Answers to message boxes, dialog handlers and hooks
 * have to be set before the click that needs them. A second thread running through the tests is
 * the overflow file: when it is used instead of the text shown, and when it must be gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <filesystem>
#include <string>
#include <vector>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageText.h"
#include "platform/Drives.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/SystemServices.h"
#include "shell/MainForm.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/RecordingPrinterSurface.h"
#include "support/gui/GuiHarness.h"
#include "util/RunContext.h"
#include "viewer/FileViewForm.h"
#include "viewer/ViewerOutput.h"
#include "widgets/QtCodePage1252.h"
#include "widgets/QtTwips.h"

using platform::Answer;

namespace {

// The day is above 12, so an exchange of day and month shows in the label. The hour, minute and
// second are single digits, which shows the padding: 9:05:07, no zero before the hour.
const fixture::Stamp kDate = fixture::MakeStamp(1995, 3, 14, 9, 5, 7);

// The default subject matters: several tests expect "Lunch" in the subject label, and the
// truncated-file test works out a header length from it.
std::string Mail(const std::string& body, const std::string& subject = "Lunch") {
  return fixture::MakeMail(sample::PlainMail(subject, "Alice Smith", "Bob Jones", kDate, body));
}

// A body of more than 30,000 bytes: it overflows, and its end ("THE END") is only in the
// overflow file.
std::string LongBody() {
  std::string body;
  // The loop stops at the first line that reaches 40,000 bytes, so the size is well past the
  // 30,000 limit whatever the last line's length. Numbered lines make a lost or repeated piece
  // visible in a comparison.
  for (int line = 0; body.size() < 40000; ++line) body += "Line " + std::to_string(line) + " of a long letter\r\n";
  return body + "THE END\r\n";
}

// The body lines as RecordingPrinters::BodyText joins them (empty lines leave no trace).
std::string PrintedLines(const std::string& text) {
  // Turns expected text into the form the recorded print jobs are compared in. For example
  // "a\r\n\r\nb" becomes "a\nb": the empty line is dropped and no line end follows the last line.
  std::string lines, line;
  // The separator goes in front of a line and only if one is already there, so neither a leading
  // nor a trailing line end can arise.
  auto flush = [&] {
    if (line.empty()) return;
    if (!lines.empty()) lines += "\n";
    lines += line;
    line.clear();
  };
  // Only the line feed ends a line; carriage returns are dropped wherever they stand.
  for (char c : text) {
    if (c == '\n') flush();
    else if (c != '\r') line += c;
  }
  // A text need not end in a line feed, as with the typed "Alice" in the print test; without this
  // call its last line would be lost.
  flush();
  return lines;
}

QString Clipboard() { return QApplication::clipboard()->text(); }

// Each test gets its own cabinet, settings and frame. The save and print fixtures build on the
// same start and the same cleanup.
class ViewerTest : public ::testing::Test {
 protected:
  // The directories and settings come before StartFrame, so that the frame starts with them in
  // place. DateStyle=2 is what gives the month-day-year order the label tests expect.
  void SetUp() override {
    gui.MakeCabinet("CAB");
    gui.Env().MakeDir("OUT");
    gui.WriteSettings({"CabinetDir=C:\\CAB\\", "LastTargetDir=C:\\OUT\\", "DateStyle=2"});
    frame = &gui.StartFrame();
    platform::SetShortDateOverride("3/14/1995");
  }
  // The hooks are static members and the short date override is set by a free function, so all
  // three would outlast the test. A hook left behind would also keep the real dialogs from opening
  // in the tests that look at them.
  void TearDown() override {
    FileViewForm::SaveFileNameHook = {};
    FileViewForm::PrintDialogHook = {};
    platform::SetShortDateOverride("");
  }

  // Writes the file, opens it through the frame and returns the viewer that appeared. The frame
  // also holds the file list and perhaps other viewers, so the new one is found by comparing the
  // subwindows before and after. The result is null if no subwindow was added.
  FileViewForm* OpenFile(const std::string& relative, const std::string& bytes) {
    gui.Env().WriteFile(relative, bytes);
    const QList<QMdiSubWindow*> before = frame->MdiArea()->subWindowList();
    frame->OpenViewer(gui.Env().Dos(relative));
    gui.ProcessEvents();
    // If the added subwindow holds something other than a viewer, the cast yields null, and the
    // caller's ASSERT_NE stops the test there.
    for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
      if (!before.contains(sub)) return qobject_cast<FileViewForm*>(sub->widget());
    return nullptr;
  }
  // The path is the same on every call, so a second call in one test overwrites the first file. A
  // test that needs two viewers gives the other file its own name through OpenFile.
  FileViewForm* OpenMail(const std::string& body) { return OpenFile("CAB/GENERAL/MAIL.MSG", Mail(body)); }

  template <typename T = QWidget>
  T* Control(FileViewForm* viewer, const char* name) {
    return gui.Find<T>(name, viewer);
  }
  QString Caption(FileViewForm* viewer, const char* name) { return Control<QLabel>(viewer, name)->text(); }
  QPlainTextEdit* Text1(FileViewForm* viewer) { return Control<QPlainTextEdit>(viewer, "Text1"); }
  // The anchor is set at from and the cursor is dragged to to. Positions count characters of the
  // document, in which a line end is one position although the file holds CR LF. Equal positions
  // leave nothing selected.
  void Select(FileViewForm* viewer, int from, int to) {
    QTextCursor cursor = Text1(viewer)->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    Text1(viewer)->setTextCursor(cursor);
  }
  // Types at the end of the text, Return starting a new line.
  void TypeAtEnd(FileViewForm* viewer, const QStringList& lines) {
    Text1(viewer)->moveCursor(QTextCursor::End);
    // Return is pressed before each line but the first, so the first joins whatever ends the text.
    // An empty last entry therefore leaves a line end behind the line before it.
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) gui.PressKey(QKeySequence(Qt::Key_Return), Text1(viewer));
      gui.Type(Text1(viewer), lines[i]);
    }
  }
  // The list gathers over the whole test and is not emptied between steps, so later checks count
  // the earlier boxes too or look at the last one.
  std::vector<std::string> Boxes() { return gui.Boxes().ShownTexts(); }
  // The file list is a subwindow as well; the cast leaves it out of the count.
  int Viewers() const {
    int count = 0;
    for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
      if (qobject_cast<FileViewForm*>(sub->widget())) ++count;
    return count;
  }

  // The harness is declared before the pointer that SetUp takes from it. The frame comes from
  // StartFrame, and the fixture doesn't delete it.
  GuiHarness gui;
  MainForm* frame = nullptr;
};

// --- opening ---

TEST_F(ViewerTest, LabelsFollowTheKindOfMessage) {
  fixture::MailSpec forum;
  forum.header.kind = 2;
  forum.header.subject = "Plot help";
  forum.header.date = kDate;
  forum.from = "Carol";
  forum.to = "All";
  forum.section = "Mysteries";
  forum.forum = "Writers Forum";
  forum.body = "Who did it?\r\n";

  // The thread's own subject differs from the one in its header, so the expected "Sonnets" shows
  // which of the two reaches the label.
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.header.subject = "header subject";
  thread.header.date = kDate;
  thread.section = "Poetry";
  thread.forum = "Literary";
  thread.subject = "Sonnets";
  for (int i = 0; i < 12; ++i)
    thread.entries.push_back({1, kDate, kDate, "Dan", "7000,1", "Eve", "7000,2", "Entry " + std::to_string(i)});
  // The thread now holds thirteen entries, yet the label must say "12 messages.": the closing
  // entry is not counted.
  fixture::ThreadEntrySpec empty;
  empty.tag = 0;  // the empty entry that ends a thread
  thread.entries.push_back(empty);

  // The story has its own date and subject besides those in the header. The label must show
  // 18:30:00 on 7-4-1996 and "Fireworks", not the header's values.
  fixture::StorySpec story;
  story.header.kind = 6;
  story.header.subject = "header subject";
  story.header.date = kDate;
  story.storyNumber = 4711;
  story.storyDate = fixture::MakeStamp(1996, 7, 4, 18, 30, 0);
  story.service = "AP Online";
  story.subject = "Fireworks";
  story.body = "Story text\r\n";

  // Serves the kinds that are tested with little more than a header; kind, subject and date are
  // the fields these cases check.
  auto plain = [](uint8_t kind, const std::string& subject) {
    fixture::HeaderSpec header;
    header.kind = kind;
    header.subject = subject;
    header.date = kDate;
    return header;
  };

  struct Case {
    std::string name, bytes;
    QString type, subject, date;
    QStringList pairs;  // ToLabel, ToBox, FromLabel, FromBox, ForumLabel, ForumBox, SectionLabel, SectionBox
  };
  // kDate in the style set by SetUp. Three spaces part time and date here, while the European
  // style test expects two.
  const QString date = "9:05:07   3-14-1995";
  // Pairs that a kind doesn't use must be empty strings. This matters for the plain text file too,
  // which has neither subject nor date to show.
  const std::vector<Case> cases = {
      {"e-mail", Mail("Hi\r\n"), "E-Mail Message", "Lunch", date,
       {"To:", "Bob Jones", "From:", "Alice Smith", "", "", "", ""}},
      {"forum message", fixture::MakeMail(forum), "Forum Message", "Plot help", date,
       {"To:", "All", "From:", "Carol", "Forum:", "Writers Forum", "Section:", "Mysteries"}},
      {"thread", fixture::MakeThread(thread), "Forum Thread", "Sonnets", date,
       {"", "", "Thread:", "12 messages.", "Forum:", "Literary", "Section:", "Poetry"}},
      {"ENS story", fixture::MakeEnsStory(story), "ENS Story", "Fireworks", "18:30:00   7-4-1996",
       {"Story #", "4711", "Service:", "AP Online", "", "", "", ""}},
      {"article", fixture::MakeArticle(plain(5, "Guide"), "Text\r\n"), "Display Article", "Guide", date,
       {"", "", "", "", "", "", "", ""}},
      {"infoplex", fixture::MakeHeader(plain(4, "Note")), "Infoplex Message", "Note", date,
       {"", "", "", "", "", "", "", ""}},
      {"kind 9", fixture::MakeHeader(plain(9, "Odd")), "Unknown", "Odd", date, {"", "", "", "", "", "", "", ""}},
      {"not a message file", "Plain text, no magic", "Non-cabinet file", "", "", {"", "", "", "", "", "", "", ""}},
  };
  // The order must match that of the pairs in the cases above, since both are read with the same
  // index.
  const char* const names[] = {"ToLabel",    "ToBox",    "FromLabel",    "FromBox",
                               "ForumLabel", "ForumBox", "SectionLabel", "SectionBox"};
  // The cases share one file name, so each viewer is closed and its events are processed before
  // the next case overwrites the file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileViewForm* viewer = OpenFile("CAB/GENERAL/FILE.MSG", c.bytes);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(Caption(viewer, "TypeBox"), c.type);
    EXPECT_EQ(Caption(viewer, "SubjectBox"), c.subject);
    EXPECT_EQ(Caption(viewer, "DateBox"), c.date);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Caption(viewer, names[i]), c.pairs[i]) << names[i];
    viewer->CloseViewer();
    gui.ProcessEvents();
  }
}

// Design places are the least: a text wider than its box at the font in force widens it,
// the labels after it in its row make room, and panel and window grow to hold them.
TEST_F(ViewerTest, LongPanelTextsAreShownWholeAtTheFontInForce) {
  // From, section and forum are chosen longer than their boxes' design widths, so the row has to
  // spread for the test to mean anything.
  fixture::MailSpec forum;
  forum.header.kind = 2;
  forum.header.subject = "Restoring an old machine";
  forum.header.date = fixture::MakeStamp(1995, 3, 14, 9, 5, 7);
  forum.from = "Somebody with a rather long name";
  forum.to = "All";
  forum.section = "Restoration and Repair";
  forum.forum = "Vintage Computing Forum";
  forum.body = "Text\r\n";
  FileViewForm* viewer = OpenFile("CAB/GENERAL/FORUM.MSG", fixture::MakeMail(forum));
  ASSERT_NE(viewer, nullptr);
  QWidget* panel = Control(viewer, "Panel3D1");
  auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
  // The names stand in order from left to right, as the overlap check compares each label only
  // with the one before it.
  const char* rows[][6] = {{"Label4", "TypeBox", "Label6", "DateBox", "ForumLabel", "ForumBox"},
                           {"FromLabel", "FromBox", "ToLabel", "ToBox", "SectionLabel", "SectionBox"}};
  for (const auto& row : rows) {
    // Holds the first free pixel after the labels checked so far; each row starts again at the
    // panel's left edge.
    int end = 0;
    for (const char* name : row) {
      auto* label = Control<QLabel>(viewer, name);
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name << " is cut";
      EXPECT_GE(label->x(), end) << name << " overlaps the label before it";
      // QRect::right() is the last pixel inside the rectangle, so one is added to get the first
      // pixel after it.
      end = label->geometry().right() + 1;
    }
    EXPECT_LE(end, panel->width()) << row[5] << " reaches out of the panel";
  }
  EXPECT_LE(panel->geometry().right(), viewer->width()) << "the window is narrower than its panel";
  // Growing is allowed, shrinking is not: 7700 twips is the design width, the lower limit even if
  // the texts would fit in less.
  EXPECT_GE(sub->width(), twips::ToPixelsX(7700));
}

TEST_F(ViewerTest, OpensAtItsDesignPlacesWithThePathAsCaption) {
  FileViewForm* viewer = OpenMail("Hello\r\n");
  ASSERT_NE(viewer, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->windowTitle().toStdString(), gui.Env().Dos("CAB/GENERAL/MAIL.MSG"));
  EXPECT_EQ(sub->size(), twips::Size(7700, 4560));

  struct Place {
    const char* name;
    QRect rect;
  };
  // These controls stand at fixed places, given in twips and converted to pixels by the same
  // helpers for expectation and design size. With short texts, as here, nothing needs to be
  // widened.
  const Place fixed[] = {
      {"Panel3D1", twips::Rect(60, 60, 7455, 915)},     {"Label3", twips::Rect(60, 60, 615, 195)},
      {"SubjectBox", twips::Rect(720, 60, 5955, 195)},  {"Label4", twips::Rect(60, 360, 435, 195)},
      {"TypeBox", twips::Rect(540, 360, 1815, 195)},    {"Label6", twips::Rect(2460, 360, 915, 195)},
      {"DateBox", twips::Rect(3420, 360, 1995, 195)},   {"ForumLabel", twips::Rect(5460, 360, 615, 195)},
      {"ForumBox", twips::Rect(6120, 360, 1275, 195)},  {"FromLabel", twips::Rect(60, 660, 855, 195)},
      {"FromBox", twips::Rect(960, 660, 1815, 195)},    {"ToLabel", twips::Rect(2820, 660, 735, 195)},
      {"ToBox", twips::Rect(3600, 660, 1755, 195)},     {"SectionLabel", twips::Rect(5460, 660, 615, 195)},
      {"SectionBox", twips::Rect(6120, 660, 1275, 195)},
  };
  for (const Place& p : fixed) EXPECT_EQ(Control(viewer, p.name)->geometry(), p.rect) << p.name;
  // The rest follow the window's height and width from the start.
  const int h = sub->height(), w = sub->width();
  // The margins are taken from the subwindow's outer size, not the form's. At the design size of
  // 7700 by 4560 twips the text box is 7700 - 245 = 7455 wide, like the panel, and 4560 - 1965 =
  // 2595 high. It ends at 1080 + 2595 = 3675, just above the buttons at 4560 - 840 = 3720.
  EXPECT_EQ(Text1(viewer)->geometry(),
            QRect(twips::ToPixelsX(60), twips::ToPixelsY(1080), w - twips::ToPixelsX(245), h - twips::ToPixelsY(1965)));
  const std::pair<const char*, QString> buttons[] = {
      {"ClipButton", "Copy to Clipboard"}, {"SaveAsButton", "Save As Text ..."},
      {"PrintButton", "Print"},            {"CloseButton", "Close"}};
  for (const auto& [name, caption] : buttons) {
    auto* button = Control<QPushButton>(viewer, name);
    EXPECT_EQ(QString(button->text()).remove('&'), caption);  // the access key marked
    EXPECT_EQ(button->y(), h - twips::ToPixelsY(840)) << name;
    EXPECT_TRUE(button->isVisible()) << name;
    // The button places follow from the outer height, which includes the title bar, so this checks
    // that they still fall inside the form itself.
    EXPECT_LE(button->geometry().bottom(), viewer->height()) << name << " lies outside the window";
  }
  // The caption is in place from the start; only its visibility depends on whether the body
  // overflowed.
  EXPECT_EQ(Caption(viewer, "TooLongLabel"), "File > 30K. Excess not displayed.");
  EXPECT_FALSE(Control(viewer, "TooLongLabel")->isVisible());
  EXPECT_FALSE(Text1(viewer)->isReadOnly());
  EXPECT_EQ(Text1(viewer)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(ViewerTest, ShowsTheDateInTheStyleInForceAndTheTextDecoded) {
  // The style has to be changed before the file is opened, because the label is checked without
  // any later refresh.
  gui.Run().SetDateStyle(EuropeanStyle);
  // The literals are split because a hex escape takes in all hex digits that follow: written in
  // one piece, "\x93Caf" would swallow the letters C, a and f.
  FileViewForm* viewer = OpenFile("CAB/GENERAL/MAIL.MSG", Mail("\x93" "Caf\xe9\x94 \x80 5\r\n", "<b>Menu</b> & more"));
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(Caption(viewer, "DateBox"), "9:05:07  14-3-1995");
  EXPECT_EQ(Caption(viewer, "SubjectBox"), "<b>Menu</b> & more");
  // In code page 1252 the bytes 93 and 94 are the curly quotes and 80 is the euro sign. CR LF
  // comes back from the text box as a single line feed.
  EXPECT_EQ(Text1(viewer)->toPlainText(), QString::fromUtf8("\u201CCaf\u00E9\u201D \u20AC 5\n"));
}

TEST_F(ViewerTest, AMissingOrEmptyPathClosesTheWindowAtOnce) {
  gui.Env().MakeDir("CAB/SUBDIR");
  // Four ways for a path to name no file: empty, no such file, a directory, and a drive that
  // doesn't exist.
  const std::string missing[] = {"", gui.Env().Dos("CAB/GENERAL/NONE.MSG"), gui.Env().Dos("CAB/SUBDIR"),
                                 "Q:\\NODRIVE\\A.MSG"};
  for (const std::string& path : missing) {
    gui.Run().SetViewFileName(path);
    EXPECT_EQ(FileViewForm::Open(*frame, gui.Run()), nullptr) << path;
    // The path must be used up even when opening fails, or the next viewer would find it waiting.
    EXPECT_EQ(gui.Run().TakeViewFileName(), "") << "the path was taken: " << path;
  }
  EXPECT_EQ(Viewers(), 0);

  // A caller that adds and shows it anyway sees it close on the next turn of the event loop.
  gui.Run().SetViewFileName(gui.Env().Dos("CAB/GENERAL/NONE.MSG"));
  // The constructor alone already settles that the viewer will close, before it has a subwindow.
  // The QPointer is needed because the form is deleted during the event processing below.
  QPointer<FileViewForm> viewer = new FileViewForm(*frame, gui.Run(), gui.Run().TakeViewFileName());
  EXPECT_TRUE(viewer->IsClosing());
  frame->AddChild(viewer)->show();
  gui.ProcessEvents();
  EXPECT_TRUE(viewer.isNull());
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1) << "only the file list is left";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewerTest, ALoadErrorIsShownAndTheWindowStaysWithWhatWasRead) {
  // The address block of this e-mail runs past the end of the file.
  fixture::HeaderSpec header{"VIS", 1, kDate, kDate, 0, "Lunch", 0};
  // Keeps the header and six more bytes. The header is built again only for its length, which
  // matches because it carries the same subject as Mail's default. The header fields can thus be
  // read in full, while the address block behind them is cut short.
  std::string truncated = Mail("Body\r\n").substr(0, fixture::MakeHeader(header).size() + 6);
  // The box appears while the file is being opened, so its answer has to be waiting before that
  // call.
  gui.Boxes().QueueAnswer(Answer::Ok);
  FileViewForm* viewer = OpenFile("CAB/GENERAL/CUT.MSG", truncated);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Input past end of file"});
  // Subject and type come from the header, which was read before the error.
  EXPECT_EQ(Caption(viewer, "SubjectBox"), "Lunch");
  EXPECT_EQ(Caption(viewer, "TypeBox"), "E-Mail Message");
  EXPECT_EQ(Viewers(), 1);
}

TEST_F(ViewerTest, CloseButtonClosesThisViewerOnly) {
  // QPointer turns null when its object is deleted, which lets the test ask after a viewer that
  // may be gone.
  QPointer<FileViewForm> first = OpenMail("One\r\n");
  QPointer<FileViewForm> second = OpenFile("CAB/GENERAL/TWO.MSG", Mail("Two\r\n"));
  ASSERT_EQ(Viewers(), 2);
  gui.Click("CloseButton", first);
  gui.ProcessEvents();
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(Viewers(), 1);
  // The two that remain are the file list and the second viewer.
  EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 2) << "no empty subwindow is left behind";
  EXPECT_FALSE(frame->Ended());
}

// --- size and hints ---

TEST_F(ViewerTest, ResizingMovesTheButtonsAndSizesTheTextAboveTheThresholds) {
  FileViewForm* viewer = OpenMail("Hello\r\n");
  ASSERT_NE(viewer, nullptr);
  QWidget* sub = viewer->parentWidget();
  // Larger than the design size and above both thresholds, so height and width rules apply
  // together.
  sub->resize(twips::Size(9000, 6000));
  gui.ProcessEvents();
  const int h = sub->height(), w = sub->width();
  EXPECT_EQ(Control(viewer, "PrintButton")->y(), h - twips::ToPixelsY(840));
  EXPECT_EQ(Control(viewer, "CloseButton")->pos(), QPoint(twips::ToPixelsX(4200), h - twips::ToPixelsY(840)));
  EXPECT_EQ(Control(viewer, "TooLongLabel")->pos(), QPoint(twips::ToPixelsX(4980), h - twips::ToPixelsY(780)));
  // The same margins as at the opening size: only the size changes, while the distance to the
  // right and bottom edges stays.
  EXPECT_EQ(Text1(viewer)->size(), QSize(w - twips::ToPixelsX(245), h - twips::ToPixelsY(1965)));

  // Below 2000 twips high and 1000 wide nothing moves (a window of its own can be that small).
  const QRect text = Text1(viewer)->geometry();
  // Place and size are noted before the form is taken out of its subwindow, as the values that
  // must survive the small size.
  const QPoint button = Control(viewer, "ClipButton")->pos();
  // Without a subwindow around it, the form's own width and height are what the rules work from.
  viewer->setParent(nullptr);
  viewer->show();
  // 990 is below the width threshold of 1000 and 1990 below the height threshold of 2000, so
  // neither rule may act.
  viewer->resize(twips::Size(990, 1990));
  gui.ProcessEvents();
  EXPECT_EQ(Text1(viewer)->geometry(), text);
  EXPECT_EQ(Control(viewer, "ClipButton")->pos(), button);
  viewer->resize(twips::Size(3000, 1990));  // only the width rule applies
  gui.ProcessEvents();
  // The width follows the form's own 3000 twips, less 245, while position and height keep their
  // old values because 1990 is still too low.
  EXPECT_EQ(Text1(viewer)->geometry(), QRect(text.topLeft(), QSize(viewer->width() - twips::ToPixelsX(245), text.height())));
  viewer->close();
}

TEST_F(ViewerTest, MouseMovesShowEachControlsHintAndTheBareWindowClearsIt) {
  FileViewForm* viewer = OpenMail("Hello\r\n");
  ASSERT_NE(viewer, nullptr);
  struct Case {
    QWidget* over;
    QString hint;
  };
  // For the text box the mouse goes to its viewport, the inner widget that receives the mouse
  // events of a scroll area.
  const Case cases[] = {
      {Control(viewer, "ClipButton"),
       "Copy selected text to clipboard.  If no text is selected, the thing is copied with a header."},
      {Control(viewer, "PrintButton"), "Print the text plus a header."},
      {Control(viewer, "SaveAsButton"), "Save the text in the window as a text file."},
      {Text1(viewer)->viewport(), "You can change the text, but the changes will not be saved to the file cabinet file."},
      {Control(viewer, "Panel3D1"), "Data on displayed file."},
  };
  for (const Case& c : cases) {
    // Starting from an empty hint proves that the text comes from this move and not from the
    // control before.
    frame->SetHint("");
    gui.MoveMouse(c.over, {3, 3});
    EXPECT_EQ(gui.Hint(), c.hint) << c.over->objectName().toStdString();
    // Between the panel and the text box lies the bare window.
    gui.MoveMouse(viewer, twips::Rect(30, 1030, 1, 1).topLeft());
    // The point used is 1030 twips down. The panel ends at 60 + 915 = 975 and the text box begins
    // at 1080, so it touches neither.
    EXPECT_EQ(gui.Hint(), "") << "after " << c.over->objectName().toStdString();
  }
  // Controls without a hint of their own leave the hint bar alone.
  for (const char* name : {"CloseButton", "SubjectBox", "TooLongLabel"}) {
    // A marker text tells "left alone" apart from "cleared", which an empty hint could not.
    frame->SetHint("kept");
    gui.MoveMouse(Control(viewer, name), {3, 3});
    EXPECT_EQ(gui.Hint(), "kept") << name;
  }
}

// --- copy to clipboard ---

TEST_F(ViewerTest, CopiesTheSelectionAloneWithoutHeader) {
  FileViewForm* viewer = OpenMail("Hello caf\xe9 world\r\nSecond line\r\n");
  ASSERT_NE(viewer, nullptr);
  // "Hello " fills positions 0 to 5, "café world" ends at 16, the line end takes one position, and
  // "Second" runs from 17 to 23.
  Select(viewer, 6, 23);  // "café world", the line end, "Second"
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("ClipButton", viewer);
  EXPECT_EQ(Clipboard(), QString::fromUtf8("caf\u00E9 world\nSecond")) << "the platform's line end";
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Copied!"});
}

TEST_F(ViewerTest, CopiesTheHeaderAndTheEditedTextWithoutSelection) {
  FileViewForm* viewer = OpenMail("Hello\r\n");
  ASSERT_NE(viewer, nullptr);
  // Mixes a character outside code page 1252, one inside it and a typed line end, so one copy
  // shows all three conversions.
  TypeAtEnd(viewer, {QString::fromUtf8("Added \u2713 \u00E9"), "last"});
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("ClipButton", viewer);
  const std::string header = BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle());
  // rfind with position 0 matches only at the very start. This pins how the header begins, which
  // comparing against BuildHeaderText alone would not do.
  ASSERT_EQ(header.rfind(std::string(kRule) + "\r\nFrom file " + gui.Env().Dos("CAB/GENERAL/MAIL.MSG"), 0), 0u);
  // The edit leaves as code page 1252: the check mark is outside it.
  EXPECT_EQ(cp1252::Encode(Clipboard()), WithClipboardLineEnds(header + "Hello\r\nAdded ? \xe9\r\nlast"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Copied!"});
}

TEST_F(ViewerTest, CopiesTheWholeOverflowFileAfterTheHeader) {
  const std::string body = LongBody();
  FileViewForm* viewer = OpenMail(body);
  ASSERT_NE(viewer, nullptr);
  // Without an overflow the rest of the test would prove nothing, so the precondition is asserted
  // first.
  ASSERT_EQ(viewer->Record().Overflowed, 1);
  EXPECT_TRUE(Control(viewer, "TooLongLabel")->isVisible());
  EXPECT_FALSE(Text1(viewer)->toPlainText().contains("THE END"));
  // The copy is taken from the overflow file, so an edit made in the window must not appear in it.
  TypeAtEnd(viewer, {"not copied"});
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("ClipButton", viewer);
  EXPECT_EQ(cp1252::Encode(Clipboard()), WithClipboardLineEnds(BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle()) + body));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Copied!"});
}

TEST_F(ViewerTest, ACopyErrorShowsItsTextAndLeavesTheClipboard) {
  FileViewForm* viewer = OpenMail(LongBody());
  ASSERT_NE(viewer, nullptr);
  // With the overflow file gone, the copy has nothing to read after the header, which brings about
  // the error.
  platform::DeleteFile(gui.Env().Drives(), viewer->Record().OverflowFile);
  // The marker must still be there afterwards: the header alone must not reach the clipboard when
  // the body fails.
  QApplication::clipboard()->setText("before");
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("ClipButton", viewer);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"File not found"});
  EXPECT_EQ(Clipboard(), "before");
}

// --- the overflow file ---

// The overflow files in the program's directory.
std::vector<std::string> OverflowFiles(const TestEnvironment& env) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(env.Host("QUIRE"))) {
    const std::string name = entry.path().filename().string();
    // Accepts names that start with "ovf" and end in ".tmp". The length is tested before substr,
    // since for a name shorter than four characters size() - 4 would wrap around and substr would
    // throw.
    if (name.rfind("ovf", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") names.push_back(name);
  }
  return names;
}

TEST_F(ViewerTest, EveryWayOutOfTheViewerRemovesItsOverflowFile) {
  struct Case {
    const char* how;
    std::function<void(FileViewForm*)> leave;
  };
  // The third way deletes the subwindow outright, so no close request comes first; cleaning up
  // only on closing would miss it.
  const Case cases[] = {
      {"the Close button", [this](FileViewForm* v) { gui.Click("CloseButton", v); }},
      {"the subwindow's close", [](FileViewForm* v) { qobject_cast<QMdiSubWindow*>(v->parentWidget())->close(); }},
      {"the subwindow deleted", [](FileViewForm* v) { delete v->parentWidget(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QPointer<FileViewForm> viewer = OpenMail(LongBody());
    ASSERT_FALSE(viewer.isNull());
    ASSERT_EQ(viewer->Record().Overflowed, 1);
    // Exactly one file also proves that the earlier rounds left none behind.
    ASSERT_EQ(OverflowFiles(gui.Env()).size(), 1u) << "the viewer keeps it while it is open";
    c.leave(viewer);
    gui.ProcessEvents();
    EXPECT_TRUE(viewer.isNull());
    EXPECT_EQ(OverflowFiles(gui.Env()), std::vector<std::string>{});
  }
  EXPECT_EQ(Viewers(), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewerTest, AFailedLoadOfAnOverflowingBodyKeepsNoOverflowFile) {
  // A long story whose file ends before its stored length: the read fails after it overflowed.
  fixture::StorySpec story;
  story.header.kind = 6;
  story.header.date = kDate;
  story.service = "AP Online";
  story.subject = "Markets";
  story.body = LongBody();
  const std::string whole = fixture::MakeEnsStory(story);
  gui.Boxes().QueueAnswer(Answer::Ok);
  // The last 50 bytes are missing from a body of over 40,000, so the 30,000 limit is passed long
  // before the read fails.
  FileViewForm* viewer = OpenFile("CAB/GENERAL/CUT.MSG", whole.substr(0, whole.size() - 50));
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Input past end of file"});
  EXPECT_EQ(OverflowFiles(gui.Env()), std::vector<std::string>{});
  // The flag has to go back along with the file; otherwise copying would look for an overflow file
  // that is no longer there.
  EXPECT_EQ(viewer->Record().Overflowed, 0) << "what leaves the viewer now is the text shown";
  EXPECT_TRUE(Text1(viewer)->toPlainText().startsWith("Line 0 of a long letter"));
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("ClipButton", viewer);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of some 30,000 bytes.
  EXPECT_TRUE(cp1252::Encode(Clipboard()) == WithClipboardLineEnds(BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle()) + viewer->ShownText()))
      << "the copy is the header and the text shown";
  EXPECT_EQ(Boxes().back(), "Copied!");
}

TEST_F(ViewerTest, AnOverflowFileThatCannotBeRemovedIsReported) {
  QPointer<FileViewForm> viewer = OpenMail(LongBody());
  ASSERT_FALSE(viewer.isNull());
  // The name is copied now because the viewer and its record are gone by the time it is compared.
  const std::string overflow = viewer->Record().OverflowFile;
  // Armed only after opening, so that the failure hits the removal at closing and nothing the
  // viewer does while loading.
  platform::faults::ArmFor(platform::FsCall::Unlink, 1, EACCES);
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("CloseButton", viewer);
  gui.ProcessEvents();
  // Reset before the checks, so that an assertion that ends the test early cannot leave the fault
  // armed for later tests.
  platform::faults::Reset();
  EXPECT_TRUE(viewer.isNull()) << "the viewer closes all the same";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind(overflow + " could not be removed: ", 0), 0u) << Boxes()[0];
}

// --- save as text ---

class SaveTest : public ViewerTest {
 protected:
  // The save dialog answers with this file of C:\OUT ("" cancels).
  void ChooseFile(const std::string& name) {
    // The name is captured by value, as the hook runs long after this call has returned. It
    // answers with a host path, as the real dialog would, and with a null string for a cancelled
    // dialog.
    FileViewForm::SaveFileNameHook = [this, name] {
      return name.empty() ? QString() : QString::fromStdString(gui.Env().Host("OUT/" + name));
    };
  }
  std::string Saved(const std::string& name) { return gui.Env().ReadFile("OUT/" + name); }
  std::vector<std::string> OutFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(gui.Env().Host("OUT")))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so they are sorted before being
    // compared with a list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SaveTest, SavesTheHeaderAndTheTextAsShownOrEdited) {
  // The literal is split before "break" because b is a hex digit and would become part of the
  // escape.
  FileViewForm* viewer = OpenMail("Caf\xe9\r\nNo\xa0" "break\r\n");
  ASSERT_NE(viewer, nullptr);
  const std::string header = BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle());
  ChooseFile("plain.txt");
  gui.Click("SaveAsButton", viewer);
  EXPECT_EQ(Saved("plain.txt"), header + "Caf\xe9\r\nNo\xa0" "break\r\n");

  // The empty second entry presses Return once more, which gives the CR LF after "done".
  TypeAtEnd(viewer, {QString::fromUtf8("\u2713 done"), ""});
  ChooseFile("edited.txt");
  gui.Click("SaveAsButton", viewer);
  // The no-break space stays one; the typed line ends are CR LF; the check mark becomes "?".
  EXPECT_EQ(Saved("edited.txt"), header + "Caf\xe9\r\nNo\xa0" "break\r\n? done\r\n");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"edited.txt", "plain.txt"}));
}

TEST_F(SaveTest, AnUneditedTextKeepsItsOwnLineEnds) {
  // ENS stories are not decoded: lone line feeds and carriage returns come as they are.
  fixture::StorySpec story;
  story.header.kind = 6;
  story.service = "AP";
  story.subject = "Wire";
  story.body = "one\ntwo\rthree\r\n";
  FileViewForm* viewer = OpenFile("CAB/GENERAL/STORY.MSG", fixture::MakeEnsStory(story));
  ASSERT_NE(viewer, nullptr);
  ChooseFile("story.txt");
  gui.Click("SaveAsButton", viewer);
  // The stored body must come out byte for byte. Had it been read back from the text box, the lone
  // CR and the lone LF would both have turned into the same line end.
  EXPECT_EQ(Saved("story.txt"), BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle()) + story.body);
}

TEST_F(SaveTest, SavesTheWholeOverflowFileButNotTheEdits) {
  const std::string body = LongBody();
  FileViewForm* viewer = OpenMail(body);
  ASSERT_NE(viewer, nullptr);
  // As with copying, an overflowed message is taken from its file, so what is typed here must not
  // be saved.
  TypeAtEnd(viewer, {"not saved"});
  ChooseFile("long.txt");
  gui.Click("SaveAsButton", viewer);
  EXPECT_EQ(Saved("long.txt"), BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle()) + body);
}

TEST_F(SaveTest, AnExistingFileIsKeptOnNoAndReplacedOnYes) {
  FileViewForm* viewer = OpenMail("New text\r\n");
  ASSERT_NE(viewer, nullptr);
  gui.Env().WriteFile("OUT/old.txt", "old content");
  ChooseFile("old.txt");

  // The first round answers No, and the same viewer then saves again, which shows that a refusal
  // leaves it usable.
  gui.Boxes().QueueAnswer(Answer::No);
  gui.Click("SaveAsButton", viewer);
  ASSERT_EQ(gui.Boxes().Shown().size(), 1u);
  const platform::MessageBoxRequest& question = gui.Boxes().Shown()[0];
  EXPECT_EQ(question.text, "File already exists. Overwrite?");
  EXPECT_EQ(question.title, "File Exists");
  EXPECT_EQ(question.buttons, platform::Buttons::YesNo);
  EXPECT_EQ(Saved("old.txt"), "old content");

  gui.Boxes().QueueAnswer(Answer::Yes);
  gui.Click("SaveAsButton", viewer);
  EXPECT_EQ(Saved("old.txt"), BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle()) + "New text\r\n");
  EXPECT_EQ(gui.Boxes().Shown().size(), 2u);
  // A single name in the directory shows that replacing the file left no helper file behind.
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"old.txt"});
}

TEST_F(SaveTest, AFailedOverwriteKeepsTheOldFileAndShowsTheNumber) {
  FileViewForm* viewer = OpenMail(LongBody());
  ASSERT_NE(viewer, nullptr);
  gui.Env().WriteFile("OUT/old.txt", "old content");
  platform::DeleteFile(gui.Env().Drives(), viewer->Record().OverflowFile);  // fails after the header was written
  ChooseFile("old.txt");
  // The answers are used in order: Yes for the overwrite question, Ok for the error box that
  // follows it.
  gui.Boxes().QueueAnswer(Answer::Yes);
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("SaveAsButton", viewer);
  // The same missing overflow file that gives "File not found" on copying is shown here as the
  // bare number 53.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"File already exists. Overwrite?", "53"}));
  EXPECT_EQ(Saved("old.txt"), "old content");
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"old.txt"}) << "the half-written file is removed";
}

TEST_F(SaveTest, ErrorsShowTheirNumberAndCancelDoesNothing) {
  FileViewForm* viewer = OpenMail("Text\r\n");
  ASSERT_NE(viewer, nullptr);
  ChooseFile("");
  gui.Click("SaveAsButton", viewer);
  EXPECT_TRUE(Boxes().empty());

  // The directory MISSING doesn't exist under OUT, so the file cannot be created; the name itself
  // is new, so no overwrite question comes first.
  ChooseFile("MISSING/x.txt");
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("SaveAsButton", viewer);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"76"});
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(SaveTest, TheSaveDialogOffersTextFilesInTheTargetDirectory) {
  FileViewForm* viewer = OpenMail("Text\r\n");
  ASSERT_NE(viewer, nullptr);
  gui.Env().WriteFile("OUT/report.txt", "old");
  const QString out = QString::fromStdString(gui.Env().Host("OUT"));
  // No hook is set, so the real dialog opens. Its handler is queued before the click because the
  // click does not return until the dialog is done.
  gui.QueueDialog("SaveAsDlg", [out](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(files.nameFilters(), QStringList{"Text Files (*.txt)"});
    EXPECT_EQ(files.defaultSuffix(), "txt");
    // Canonical paths resolve symbolic links, so two spellings of the same directory compare
    // equal.
    EXPECT_EQ(QDir(files.directory()).canonicalPath(), QDir(out).canonicalPath());
    EXPECT_TRUE(files.testOption(QFileDialog::DontConfirmOverwrite)) << "the viewer asks its own question";
    // Selected without a suffix: the default suffix makes it report.txt, which exists already, and
    // so the question must be asked.
    files.selectFile(out + "/report");
    dialog.accept();
  });
  gui.Boxes().QueueAnswer(Answer::Yes);
  gui.Click("SaveAsButton", viewer);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"File already exists. Overwrite?"});
  EXPECT_EQ(Saved("report.txt"), BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle()) + "Text\r\n");
}

// --- print ---

class PrintTest : public ViewerTest {
 protected:
  void Choose(bool accepted, int copies, bool selectionOnly) {
    // All three values are captured by copy, and the hook gives the same choice each time the
    // button is clicked.
    FileViewForm::PrintDialogHook = [=] { return FileViewForm::PrintChoice{accepted, copies, selectionOnly}; };
  }
  std::string Body(const PrintJobRecord& job) { return RecordingPrinters::BodyText(job, 15840); }
  static bool HasTitle(const PrintJobRecord& job, const std::string& title) {
    // Only a text on the first page that equals the title in full and stands above 1440 counts; a
    // line that merely contains the path does not.
    for (const PrintedText& t : job.OnPage(1))
      if (t.text == title && t.y < 1440) return true;
    return false;
  }
};

TEST_F(PrintTest, EveryCopyIsAJobOfTheHeaderAndTheWholeText) {
  FileViewForm* viewer = OpenMail("Dear Bob,\r\nsee you.\r\n");
  ASSERT_NE(viewer, nullptr);
  TypeAtEnd(viewer, {"Alice"});
  Select(viewer, 0, 4);  // a selection does not count unless the dialog says so
  // The recording printers are in force for as long as this object lives, so it has to exist
  // before the click.
  RecordingPrinters printers(gui.Run());
  Choose(true, 3, false);
  gui.Click("PrintButton", viewer);
  ASSERT_EQ(printers.Jobs().size(), 3u);
  // The edit counts when printing, and the expected text goes through PrintedLines because the
  // recorded jobs carry no empty lines.
  const std::string expected = PrintedLines(BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle()) + "Dear Bob,\r\nsee you.\r\nAlice");
  for (const auto& job : printers.Jobs()) {
    EXPECT_EQ(Body(*job), expected);
    EXPECT_TRUE(HasTitle(*job, gui.Env().Dos("CAB/GENERAL/MAIL.MSG")));
    EXPECT_EQ(job->endDocs, 1);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PrintTest, TheSelectionChoicePrintsTheHeaderAndTheSelectedText) {
  FileViewForm* viewer = OpenMail("Dear Bob,\r\nsee you.\r\n");
  ASSERT_NE(viewer, nullptr);
  const std::string header = BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle());
  RecordingPrinters printers(gui.Run());
  Choose(true, 2, true);
  // "Dear " fills positions 0 to 4, "Bob," 5 to 8, the line end is at 9, and "see" ends at 13.
  Select(viewer, 5, 13);  // "Bob,", the line end, "see"
  gui.Click("PrintButton", viewer);
  Select(viewer, 3, 3);   // nothing selected: the header alone
  gui.Click("PrintButton", viewer);
  // Two clicks with two copies each make four jobs: the first two with the selection, the last two
  // with the header alone.
  ASSERT_EQ(printers.Jobs().size(), 4u);
  EXPECT_EQ(Body(*printers.Jobs()[0]), PrintedLines(header + "Bob,\r\nsee"));
  EXPECT_EQ(Body(*printers.Jobs()[1]), PrintedLines(header + "Bob,\r\nsee"));
  EXPECT_EQ(Body(*printers.Jobs()[2]), PrintedLines(header));
  EXPECT_EQ(Body(*printers.Jobs()[3]), PrintedLines(header));
}

TEST_F(PrintTest, AnOverflowedMessagePrintsOnlyTheTextShown) {
  FileViewForm* viewer = OpenMail(LongBody());
  ASSERT_NE(viewer, nullptr);
  RecordingPrinters printers(gui.Run());
  Choose(true, 1, false);
  gui.Click("PrintButton", viewer);
  ASSERT_EQ(printers.Jobs().size(), 1u);
  // Unlike copying and saving, printing uses the part of the body held in the record and leaves
  // the overflow file aside.
  EXPECT_EQ(Body(*printers.Jobs()[0]), PrintedLines(BuildHeaderText(viewer->Record(), gui.Run().GetDateStyle()) + viewer->Record().Body));
  EXPECT_EQ(Body(*printers.Jobs()[0]).find("THE END"), std::string::npos);
}

TEST_F(PrintTest, CancelPrintsNothingAndAPrinterErrorShowsItsNumber) {
  FileViewForm* viewer = OpenMail("Text\r\n");
  ASSERT_NE(viewer, nullptr);
  {
    // The inner block ends the life of the recording printers, which leaves no printer in force
    // for the second half of the test.
    RecordingPrinters printers(gui.Run());
    Choose(false, 1, false);
    gui.Click("PrintButton", viewer);
    EXPECT_TRUE(printers.Jobs().empty());
    EXPECT_TRUE(Boxes().empty());
  }
  Choose(true, 2, false);  // no printer in force
  // One answer for two copies: an attempt at the second copy would bring up a box that nobody has
  // answered.
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("PrintButton", viewer);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"482"}) << "one box: the copies stop at the first error";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is restored";
}

TEST_F(PrintTest, ThePrintDialogOffersTheSelectionButNoPageRange) {
  FileViewForm* viewer = OpenMail("Text\r\n");
  ASSERT_NE(viewer, nullptr);
  RecordingPrinters printers(gui.Run());
  // With no hook set, the real print dialog opens. The handler only looks at its options and
  // rejects it, so no job may follow.
  gui.QueueDialog("PrintDlg", [](QDialog& dialog) {
    auto& print = static_cast<QPrintDialog&>(dialog);
    EXPECT_FALSE(print.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(print.testOption(QAbstractPrintDialog::PrintSelection));
    print.reject();
  });
  gui.Click("PrintButton", viewer);
  EXPECT_TRUE(printers.Jobs().empty());
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace

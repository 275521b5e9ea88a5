// The viewer from the keyboard: no Alt combination types into the text, Tab leaves it, the
// buttons' access keys, Escape, Find (Ctrl+F, F3), the next and previous message of the list
// (Ctrl+PgDn, Ctrl+PgUp), and Exit asking before edited text is thrown away.
#include <QClipboard>
#include <QInputDialog>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "platform/Drives.h"
#include "widgets/QtTwips.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "filelist/FileListWindowFixture.h"
#include "support/gui/AnsweredBoxes.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "viewer/FileViewForm.h"

using listwin::FileListWindowTest;
using platform::Answer;

namespace {

const char* const kFolderOne = "C:\\CAB\\FOLDER00.001\\";

class ViewerKeysTest : public FileListWindowTest {
 protected:
  // The list on folder one, sorted by subject, and a viewer of the line captioned subject.
  FileViewForm* OpenViewer(const QString& subject) {
    Start(kFolderOne);
    DoubleClickLine(subject);
    QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
    auto* viewer = sub ? qobject_cast<FileViewForm*>(sub->widget()) : nullptr;
    if (viewer) Text1(viewer)->setFocus();
    return viewer;
  }
  QPlainTextEdit* Text1(FileViewForm* viewer) const { return gui.Find<QPlainTextEdit>("Text1", viewer); }
  QString Subject(FileViewForm* viewer) const { return gui.Find<QLabel>("SubjectBox", viewer)->text(); }
};

TEST_F(ViewerKeysTest, NoAltCombinationTypesIntoTheText) {
  FileViewForm* viewer = OpenViewer("Trip to Rome");
  ASSERT_NE(viewer, nullptr);
  QPlainTextEdit* text = Text1(viewer);
  const QString before = text->toPlainText();
  const QKeyCombination keys[] = {Qt::ALT | Qt::Key_X, Qt::ALT | Qt::Key_Q, Qt::ALT | Qt::SHIFT | Qt::Key_Z,
                                  Qt::ALT | Qt::Key_5};
  for (QKeyCombination key : keys) {
    QTest::keyClick(text, key.key(), key.keyboardModifiers());
    EXPECT_EQ(text->toPlainText(), before) << key.toCombined();
  }
  EXPECT_FALSE(text->document()->isModified());
  EXPECT_EQ(Viewers(), 1);
  // The plain letter still types.
  QTest::keyClick(text, Qt::Key_X);
  EXPECT_NE(text->toPlainText(), before);
}

TEST_F(ViewerKeysTest, TabLeavesTheTextAndTheButtonsHaveAccessKeys) {
  FileViewForm* viewer = OpenViewer("Trip to Rome");
  ASSERT_NE(viewer, nullptr);
  QPlainTextEdit* text = Text1(viewer);
  const QString before = text->toPlainText();
  QTest::keyClick(text, Qt::Key_Tab);
  EXPECT_EQ(text->toPlainText(), before) << "Tab was typed into the text";
  EXPECT_FALSE(text->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_TRUE(text->hasFocus());
  // Each button's caption names its key, and none takes a letter of the frame's menus.
  const std::pair<const char*, Qt::Key> buttons[] = {
      {"ClipButton", Qt::Key_C}, {"SaveAsButton", Qt::Key_S}, {"PrintButton", Qt::Key_P}, {"CloseButton", Qt::Key_L}};
  for (const auto& [name, key] : buttons) {
    QKeySequence mnemonic = QKeySequence::mnemonic(gui.Find<QPushButton>(name, viewer)->text());
    EXPECT_EQ(mnemonic, QKeySequence(Qt::ALT | key)) << name;
  }
  gui.Boxes().QueueAnswer(Answer::Ok);  // "Copied!"
  QTest::keyClick(text, Qt::Key_C, Qt::AltModifier);
  // A button's key presses it as a click does, after its short press animation.
  EXPECT_TRUE(gui.WaitUntil([&] { return !gui.Boxes().ShownTexts().empty(); }, 2000));
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"Copied!"});
  EXPECT_TRUE(QApplication::clipboard()->text().contains("Trip to Rome"));
  QTest::keyClick(text, Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(gui.WaitUntil([&] { return Viewers() == 0; }, 2000));
}

TEST_F(ViewerKeysTest, EscapeClosesTheViewerWithTheFocusAndNoOther) {
  Start(kFolderOne);
  DoubleClickLine("Trip to Rome");
  DoubleClickLine("Lobby chat");
  ASSERT_EQ(Viewers(), 2);
  auto* active = qobject_cast<FileViewForm*>(frame->MdiArea()->activeSubWindow()->widget());
  Text1(active)->setFocus();
  QTest::keyClick(Text1(active), Qt::Key_Escape);
  gui.ProcessEvents();
  EXPECT_EQ(Viewers(), 1);
  // Escape in the list closes nothing.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Escape);
  gui.ProcessEvents();
  EXPECT_EQ(Viewers(), 1);
}

// Exit with an edited viewer asks in a real box; No keeps the program and the edits.
TEST_F(ViewerKeysTest, ExitAsksBeforeEditedTextIsThrownAway) {
  FileViewForm* viewer = OpenViewer("Trip to Rome");
  ASSERT_NE(viewer, nullptr);
  QTest::keyClicks(Text1(viewer), "my note");
  {
    AnsweredBoxes boxes(gui, {QMessageBox::No});
    gui.Trigger("ExitMenu");
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_NE(boxes.Asked()[0].find(gui.Env().Dos("CAB/FOLDER00.001/MAIL.MSG") + " was changed"), std::string::npos)
        << boxes.Asked()[0];
    EXPECT_FALSE(frame->Ended());
    EXPECT_EQ(Viewers(), 1);
    EXPECT_TRUE(Text1(viewer)->toPlainText().contains("my note"));
  }
  AnsweredBoxes boxes(gui, {QMessageBox::Yes});
  gui.Trigger("ExitMenu");
  EXPECT_EQ(boxes.Asked().size(), 1u);
  EXPECT_TRUE(frame->Ended());
}

TEST_F(ViewerKeysTest, ExitWithUneditedViewersAsksNothing) {
  OpenViewer("Trip to Rome");
  DoubleClickLine("Lobby chat");
  AnsweredBoxes boxes(gui);
  gui.Trigger("ExitMenu");
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_TRUE(frame->Ended());
}

TEST_F(ViewerKeysTest, CtrlFFindsAndF3FindsAgainRoundTheText) {
  gui.Env().WriteFile("CAB/FOLDER00.001/MAIL.MSG",
                      fixture::MakeMail(sample::PlainMail("Trip to Rome", "Alice", "Bob", fixture::MakeStamp(1995, 3, 14),
                                                          "one Rome two rome three\r\n")));
  FileViewForm* viewer = OpenViewer("Trip to Rome");
  ASSERT_NE(viewer, nullptr);
  QPlainTextEdit* text = Text1(viewer);
  text->moveCursor(QTextCursor::Start);
  gui.QueueDialog("FindDialog", [](QDialog& dialog) {
    static_cast<QInputDialog&>(dialog).setTextValue("rome");
    dialog.accept();
  });
  QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
  const int first = text->toPlainText().indexOf("Rome");
  EXPECT_EQ(text->textCursor().selectionStart(), first);
  EXPECT_EQ(text->textCursor().selectedText(), "Rome");
  QTest::keyClick(text, Qt::Key_F3);
  EXPECT_EQ(text->textCursor().selectionStart(), text->toPlainText().indexOf("rome", first + 1));
  QTest::keyClick(text, Qt::Key_F3);  // past the last hit: round to the first
  EXPECT_EQ(text->textCursor().selectionStart(), first);
  QTest::keyClick(text, Qt::Key_F3, Qt::ShiftModifier);  // backwards: round to the last
  EXPECT_EQ(text->textCursor().selectionStart(), text->toPlainText().lastIndexOf("rome"));
  // A text the message does not hold is said in the hint bar; the cursor stays.
  const int at = text->textCursor().selectionStart();
  gui.QueueDialog("FindDialog", [](QDialog& dialog) {
    static_cast<QInputDialog&>(dialog).setTextValue("Paris");
    dialog.accept();
  });
  QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(gui.Hint(), "\"Paris\" is not in this message.");
  EXPECT_EQ(text->textCursor().selectionStart(), at);
}

TEST_F(ViewerKeysTest, CtrlPageDownAndUpStepThroughTheMessagesOfTheList) {
  FileViewForm* viewer = OpenViewer("Best TRIPS of 1994");
  ASSERT_NE(viewer, nullptr);
  // The viewable messages in the list's order (sorted by subject; Infoplex has no viewer).
  std::vector<QString> order;
  for (const std::string& line : Lines())
    for (const char* subject : {"Best TRIPS of 1994", "Lobby chat", "Modems explained", "Quake news", "Trip to Rome"})
      if (line == subject) order.push_back(subject);
  ASSERT_EQ(order.size(), 5u);
  ASSERT_EQ(order.front(), "Best TRIPS of 1994");
  for (size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(Text1(viewer), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Subject(viewer), order[i]);
  }
  QTest::keyClick(Text1(viewer), Qt::Key_PageDown, Qt::ControlModifier);  // the last stays
  EXPECT_EQ(Subject(viewer), order.back());
  QTest::keyClick(Text1(viewer), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Subject(viewer), order[order.size() - 2]);
  EXPECT_EQ(frame->MdiArea()->activeSubWindow()->windowTitle().toStdString(),
            viewer->Record().Header.Path);
  EXPECT_EQ(Viewers(), 1);
}

// An edited text is not dropped by a step without a Yes.
TEST_F(ViewerKeysTest, SteppingAwayFromEditedTextAsksFirst) {
  FileViewForm* viewer = OpenViewer("Lobby chat");
  ASSERT_NE(viewer, nullptr);
  QTest::keyClicks(Text1(viewer), "edit");
  gui.Boxes().QueueAnswer(Answer::No);
  QTest::keyClick(Text1(viewer), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Subject(viewer), "Lobby chat");
  EXPECT_TRUE(Text1(viewer)->toPlainText().contains("edit"));
}

// --- where the text goes ---

class ViewerOutputTest : public ViewerKeysTest {
 protected:
  FileViewForm* OpenLongMail() {
    std::string body;
    for (int line = 1; line <= 600; ++line) body += "Line " + std::to_string(line) + " of a long letter\r\n";
    gui.Env().WriteFile("CAB/FOLDER00.001/MAIL.MSG",
                        fixture::MakeMail(sample::PlainMail("Trip to Rome", "Alice", "Bob",
                                                            fixture::MakeStamp(1995, 3, 14), body)));
    return OpenViewer("Trip to Rome");
  }
  void TearDown() override { FileViewForm::SaveFileNameHook = {}; }
};

int PdfPages(const std::string& pdf) {
  int pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  return pages;
}

// "From 2 to 3" in the print dialog prints those two pages, not the whole letter.
TEST_F(ViewerOutputTest, ThePageRangeOfThePrintDialogIsHonoured) {
  FileViewForm* viewer = OpenLongMail();
  ASSERT_NE(viewer, nullptr);
  const std::string pdf = gui.Env().Host("OUT/range.pdf");
  const auto printTo = [&](int first, int last) {
    gui.QueueDialog("PrintDlg", [&, first, last](QDialog& dialog) {
      QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(pdf));
      if (first > 0) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(first, last);
      }
      dialog.done(QDialog::Accepted);  // as the dialog's Print leaves the printer
    });
    gui.Click("PrintButton", viewer);
    return gui.Env().ReadFile("OUT/range.pdf");
  };
  const int all = PdfPages(printTo(0, 0));
  ASSERT_GE(all, 5) << "the letter is long enough for a range";
  EXPECT_EQ(PdfPages(printTo(2, 3)), 2);
  EXPECT_EQ(PdfPages(printTo(all, all + 3)), 1) << "a range past the end keeps what there is";
  EXPECT_TRUE(gui.Boxes().ShownTexts().empty());
}

// The save dialog browses anywhere: a directory on no drive is written to, under its own drive.
TEST_F(ViewerOutputTest, SaveAsWritesToADirectoryOnNoDrive) {
  FileViewForm* viewer = OpenViewer("Trip to Rome");
  ASSERT_NE(viewer, nullptr);
  const std::filesystem::path outside = std::filesystem::path(gui.Env().Host("")).parent_path() /
                                        ("outside-" + std::to_string(::getpid()));
  std::filesystem::create_directories(outside);
  ASSERT_FALSE(gui.Env().Drives().HostToDos(outside.string()).has_value());
  const std::filesystem::path saved = outside / "Trip notes.txt";
  FileViewForm::SaveFileNameHook = [&] { return QString::fromStdString(saved.string()); };
  gui.Click("SaveAsButton", viewer);
  EXPECT_TRUE(gui.Boxes().ShownTexts().empty());
  ASSERT_TRUE(std::filesystem::exists(saved));
  std::ifstream in(saved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("Trip to Rome"), std::string::npos);
  // A path that cannot be used says which one and why, under the error's number.
  FileViewForm::SaveFileNameHook = [&] { return QString::fromStdString((outside / "missing" / "x.txt").string()); };
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.Click("SaveAsButton", viewer);
  ASSERT_EQ(gui.Boxes().Shown().size(), 1u);
  EXPECT_EQ(gui.Boxes().Shown()[0].text, "76");
  EXPECT_NE(gui.Boxes().Shown()[0].detail.find((outside / "missing" / "x.txt").string() + ": Path not found"),
            std::string::npos)
      << gui.Boxes().Shown()[0].detail;
  std::filesystem::remove_all(outside);
}

// --- long texts ---

// Long names end in "…" inside their boxes, whole in the tooltip; the viewer stays inside the frame.
TEST_F(ViewerKeysTest, LongNamesAreElidedWithTheirWholeTextInATooltip) {
  const std::string subject(100, 'S');
  const std::string from = "Somebody with a very long name indeed, " + std::string(40, 'x');
  const std::string to = "Another person whose name will not fit either";
  gui.Env().WriteFile("CAB/FOLDER00.001/MAIL.MSG",
                      fixture::MakeMail(sample::PlainMail(subject, from, to, fixture::MakeStamp(1995, 3, 14), "Hi\r\n")));
  Start(kFolderOne);
  ClickLine(QString::fromStdString(subject));
  const std::pair<const char*, std::string> detail[] = {{"SubjectBox", subject}, {"FromBox", from}, {"ToBox", to}};
  for (const auto& [name, whole] : detail) {
    auto* box = gui.Find<QLabel>(name, form);
    EXPECT_TRUE(box->text().endsWith(QChar(0x2026))) << name;
    EXPECT_EQ(box->toolTip().toStdString(), whole) << name;
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->contentsRect().width()) << name;
  }
  // A name that fits has no tooltip.
  ClickLine("Lobby chat");
  EXPECT_EQ(gui.Find<QLabel>("SubjectBox", form)->text(), "Lobby chat");
  EXPECT_TRUE(gui.Find<QLabel>("SubjectBox", form)->toolTip().isEmpty());

  DoubleClickLine(QString::fromStdString(subject));
  QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
  auto* viewer = qobject_cast<FileViewForm*>(sub->widget());
  ASSERT_NE(viewer, nullptr);
  auto* subjectBox = gui.Find<QLabel>("SubjectBox", viewer);
  EXPECT_TRUE(subjectBox->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(subjectBox->toolTip().toStdString(), subject);
  EXPECT_EQ(sub->width(), twips::ToPixelsX(7700)) << "the long subject widened the viewer";
  EXPECT_TRUE(frame->MdiArea()->viewport()->rect().contains(sub->geometry())) << "the viewer reaches out of the frame";
}

}  // namespace


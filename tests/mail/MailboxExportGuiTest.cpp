// The file-list window's "Export as Mailbox...": its menu item, its dialog and its hint.
#include <QAction>
#include <QDialog>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <filesystem>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include "filelist/FileListWindowFixture.h"

using listwin::FileListWindowTest;
using platform::Answer;

namespace {

// Drives the export through the file-list window and then checks what reached the disk and the
// screen. Handlers for the dialogs are queued before the menu item is picked, because the dialogs
// open and are answered while the pick runs. The tests then read the files under OUT, the texts
// taken from the dialogs and the message boxes shown. The last test needs no window: it builds the
// summary form from hand-filled data and saves its report.
const char* const kFolderOne = "C:\\CAB\\FOLDER00.001\\";

class MailboxExportGuiTest : public FileListWindowTest {
 protected:
  // The dialog is answered with a name and Ok, and the proposed name is kept.
  void AnswerName(const QString& name) {
    // The name is captured by value because the handler runs only later, when the dialog opens and
    // this method has already returned.
    gui.QueueDialog("MailboxNameForm", [this, name](QDialog& dialog) {
      auto* box = dialog.findChild<QLineEdit*>("NewNameBox");
      // Read before setText below, which would overwrite the proposal.
      proposed = box->text();
      box->setText(name);
      dialog.findChild<QPushButton*>("OkButton")->click();
    });
  }
  // Counts the "From " lines that start a message: one at the very start of the file, and each
  // later one that follows a blank line. "From a\n\nHi\n\nFrom b\n" gives 1 + 1 = 2, and an empty
  // file gives 0.
  size_t MessagesIn(const std::string& relative) {
    const std::string mbox = gui.Env().ReadFile(relative);
    size_t count = mbox.rfind("From ", 0) == 0 ? 1 : 0;
    for (size_t at = mbox.find("\n\nFrom "); at != std::string::npos; at = mbox.find("\n\nFrom ", at + 1)) ++count;
    return count;
  }
  // Stays empty until the queued handler has run, so comparing it with the expected proposal also
  // shows that the dialog opened.
  QString proposed;
};

TEST_F(MailboxExportGuiTest, TheExportMenuItemWritesTheSelectedLinesIntoANamedMbox) {
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  // The Ctrl click adds this row to the selection instead of replacing the first line; the two
  // messages expected below depend on it.
  ClickRow(Row("Lobby chat"), Qt::ControlModifier);
  // The menu item is enabled only while the list has the focus, so the pick needs this first.
  list->setFocus();
  AnswerName("Old mail");
  QString heading;
  gui.QueueDialog("MailboxSummaryForm", [&heading](QDialog& dialog) {
    heading = dialog.findChild<QLabel*>("SummaryHeading")->text();
    dialog.accept();
  });
  ASSERT_TRUE(gui.PickMenu({"Export", "Export as Mailbox..."}));
  EXPECT_EQ(proposed, "Quire Export");
  EXPECT_EQ(gui.ShownDialogs().back(), "MailboxSummaryForm");
  ASSERT_TRUE(gui.Env().Exists("OUT/Old mail"));
  EXPECT_EQ(MessagesIn("OUT/Old mail"), 2u);  // the e-mail and the thread's one entry
  EXPECT_EQ(heading, "2 messages exported into 1 mailboxes.");
  EXPECT_TRUE(gui.Boxes().Shown().empty());
}

// The dialog's options reach the export: the whole cabinet as Maildirs, left unread.
TEST_F(MailboxExportGuiTest, TheWholeCabinetAsUnreadMaildirs) {
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  list->setFocus();
  gui.QueueDialog("MailboxNameForm", [](QDialog& dialog) {
    dialog.findChild<QRadioButton*>("CabinetOption")->setChecked(true);
    dialog.findChild<QRadioButton*>("MaildirOption")->setChecked(true);
    dialog.findChild<QCheckBox*>("ReadBox")->setChecked(false);
    // Checked after the options are set: with the whole cabinet chosen there is no single name to
    // type, so the test later takes the mailbox names from OUT itself.
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("NewNameBox")->isEnabled());
    dialog.findChild<QPushButton*>("OkButton")->click();
  });
  gui.QueueDialog("MailboxSummaryForm", [](QDialog& dialog) { dialog.accept(); });
  ASSERT_TRUE(gui.PickMenu({"Export", "Export as Mailbox..."}));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(gui.Env().Host("OUT"))) names.push_back(entry.path().filename());
  // Without this an export that wrote nothing would pass, since the loop below would have nothing
  // to check.
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    ASSERT_TRUE(gui.Env().Exists("OUT/" + name + "/cur")) << name;
    // In a Maildir file name the flags follow ":2,", and a read message carries an S there. A name
    // that ends right at the comma has no flags, which is what clearing ReadBox asks for.
    for (const auto& file : std::filesystem::directory_iterator(gui.Env().Host("OUT/" + name + "/cur")))
      EXPECT_EQ(file.path().filename().string().substr(file.path().filename().string().size() - 3), ":2,") << name;
  }
  EXPECT_TRUE(gui.Boxes().Shown().empty());
}

TEST_F(MailboxExportGuiTest, ItsItemHasAnAccessKeyOfItsOwnIsEnabledLikeExportAndGivesItsHint) {
  Start(kFolderOne);
  QAction* item = FormAction("ExportMailboxMenu");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Export as &Mailbox...");
  QStringList keys;
  // Collects the access keys of the Export submenu in lower case, as "&M" and "&m" would clash. In
  // "Export as &Mailbox..." the ampersand is at index 10, so the character at 11 gives "m".
  // Entries without an ampersand add nothing.
  for (QAction* other : FormAction("ExportMenu")->menu()->actions()) {
    const QString text = other->text();
    const qsizetype amp = text.indexOf('&');
    if (amp >= 0) keys << text.mid(amp + 1, 1).toLower();
  }
  // Counted before removeDuplicates, which changes the list and would hide a second "m".
  EXPECT_EQ(keys.count("m"), 1) << keys.join(",").toStdString();
  EXPECT_EQ(keys.removeDuplicates(), 0) << keys.join(",").toStdString();
  Button("SortButton")->setFocus();
  gui.ProcessEvents();
  EXPECT_FALSE(item->isEnabled());
  list->setFocus();
  gui.ProcessEvents();
  EXPECT_TRUE(item->isEnabled());
  item->hover();
  EXPECT_EQ(gui.Hint(), "Export the selected messages to a mailbox file that any mail program can open");
}

TEST_F(MailboxExportGuiTest, ANameThatExistsIsRefusedAndCancelWritesNothing) {
  // The content serves as a marker: if it still reads "theirs" at the end, the export neither
  // replaced nor appended to the file.
  gui.Env().WriteFile("OUT/Quire Export", "theirs");
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  list->setFocus();
  AnswerName("Quire Export");
  gui.Boxes().QueueAnswer(Answer::Ok);
  // The box returns to the dialog, with the name that was refused.
  QString again;
  // Second handler for the same form: the first enters the taken name, this one meets the dialog
  // when it comes back and cancels it.
  gui.QueueDialog("MailboxNameForm", [&again](QDialog& dialog) {
    again = dialog.findChild<QLineEdit*>("NewNameBox")->text();
    dialog.reject();
  });
  ASSERT_TRUE(gui.PickMenu({"Export", "Export as Mailbox..."}));
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"A file by that name already exists."});
  EXPECT_EQ(again, "Quire Export");
  EXPECT_EQ(gui.Env().ReadFile("OUT/Quire Export"), "theirs");
  gui.QueueDialog("MailboxNameForm", [](QDialog& dialog) { dialog.reject(); });
  // A hidden dialog does not hand the activation back on the offscreen platform.
  frame->activateWindow();
  ASSERT_TRUE(gui.WaitUntil([&] { return QApplication::activeWindow() == frame; }));
  list->setFocus();
  gui.ProcessEvents();
  ASSERT_TRUE(gui.PickMenu({"Export", "Export as Mailbox..."}));
  // The count includes the box from the first attempt, so 1 means that cancelling straight away
  // showed no further box.
  EXPECT_EQ(gui.Boxes().ShownTexts().size(), 1u);
  EXPECT_EQ(gui.Env().ReadFile("OUT/Quire Export"), "theirs");
}

}  // namespace
#include <QListWidget>
#include <QTemporaryDir>

#include "mail/MailboxSummaryForm.h"
#include "util/RunContext.h"

namespace {

// The summary lists what was written and what is doubtful, and its button saves the report.
TEST(MailboxSummaryGuiTest, ListsTheMailboxesAndDoubtfulItemsAndSavesTheReport) {
  mail::MailboxExportSummary summary;
  summary.mailboxes = {{"General", 9}, {"Travel", 4}};
  summary.messages = 13;
  summary.doubtful = {"C:\\CAB\\H.MSG: date from second stamp"};
  summary.errors = {"Vintage: Disk full"};
  summary.reportText = "Source\tMailbox\tNumber\tMessage-ID\tNotes\nC:\\CAB\\H.MSG\tGeneral\t1\t<a@b>\tdate\n";
  RunContext run;  // a report that saves: no box
  MailboxSummaryForm form(summary, run);
  EXPECT_EQ(form.findChild<QLabel*>("SummaryHeading")->text(), "13 messages exported into 2 mailboxes.");
  auto* mailboxes = form.findChild<QListWidget*>("MailboxList");
  ASSERT_EQ(mailboxes->count(), 2);
  EXPECT_EQ(mailboxes->item(1)->text(), "Travel: 4 messages");
  auto* doubtful = form.findChild<QListWidget*>("DoubtfulList");
  // Errors share this list with the doubtful items and come first: one error and one doubtful item
  // make 2 rows, with the error in row 0.
  ASSERT_EQ(doubtful->count(), 2);
  EXPECT_EQ(doubtful->item(0)->text(), "Vintage: Disk full");
  QTemporaryDir dir;
  const QString path = dir.filePath("report.tsv");
  // Supplies the path for the save, so no file dialog has to be answered.
  form.SaveFileNameHook = [&] { return path; };
  form.findChild<QPushButton*>("SaveReportButton")->click();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The file is opened without text translation, so tabs and line ends are compared byte for byte.
  EXPECT_EQ(saved.readAll().toStdString(), summary.reportText);
  // Heading works from the summary passed to it, so the change shows without building a new form.
  summary.stopped = true;
  EXPECT_EQ(MailboxSummaryForm::Heading(summary),
            "13 messages exported into 2 mailboxes. Stopped: the mailbox being written was left out.");
}

}  // namespace

// The file-list window's "Export as Mailbox...": its menu item, its dialog and its hint.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include "filelist/FileListWindowFixture.h"

using listwin::FileListWindowTest;
using platform::Answer;

namespace {

const char* const kFolderOne = "C:\\CAB\\FOLDER00.001\\";

class MailboxExportGuiTest : public FileListWindowTest {
 protected:
  // The dialog is answered with a name and Ok, and the proposed name is kept.
  void AnswerName(const QString& name) {
    gui.QueueDialog("MailboxNameForm", [this, name](QDialog& dialog) {
      auto* box = dialog.findChild<QLineEdit*>("NewNameBox");
      proposed = box->text();
      box->setText(name);
      dialog.findChild<QPushButton*>("OkButton")->click();
    });
  }
  size_t MessagesIn(const std::string& relative) {
    const std::string mbox = gui.Env().ReadFile(relative);
    size_t count = mbox.rfind("From ", 0) == 0 ? 1 : 0;
    for (size_t at = mbox.find("\n\nFrom "); at != std::string::npos; at = mbox.find("\n\nFrom ", at + 1)) ++count;
    return count;
  }
  QString proposed;
};

TEST_F(MailboxExportGuiTest, TheExportMenuItemWritesTheSelectedLinesIntoANamedMbox) {
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  ClickRow(Row("Lobby chat"), Qt::ControlModifier);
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

TEST_F(MailboxExportGuiTest, ItsItemHasAnAccessKeyOfItsOwnIsEnabledLikeExportAndGivesItsHint) {
  Start(kFolderOne);
  QAction* item = FormAction("ExportMailboxMenu");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Export as &Mailbox...");
  QStringList keys;
  for (QAction* other : FormAction("ExportMenu")->menu()->actions()) {
    const QString text = other->text();
    const qsizetype amp = text.indexOf('&');
    if (amp >= 0) keys << text.mid(amp + 1, 1).toLower();
  }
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
  gui.Env().WriteFile("OUT/Quire Export", "theirs");
  Start(kFolderOne);
  ClickLine("Trip to Rome");
  list->setFocus();
  AnswerName("Quire Export");
  gui.Boxes().QueueAnswer(Answer::Ok);
  // The box returns to the dialog, with the name that was refused.
  QString again;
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
  EXPECT_EQ(gui.Boxes().ShownTexts().size(), 1u);
  EXPECT_EQ(gui.Env().ReadFile("OUT/Quire Export"), "theirs");
}

}  // namespace

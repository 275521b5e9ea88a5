// The "IMAP account" panel and the window's upload against a Dovecot of the test's own: the
// connection test and the upload wait off the window's thread, the progress box counts the
// messages, Stop ends cleanly and the next upload completes.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "filelist/FileList.h"
#include "filelist/HeadlessFileListView.h"
#include "mail/ImapAccountPanel.h"
#include "mail/MailboxNameForm.h"
#include "mail/SelectionMailbox.h"
#include "mail/ImapUploadRunner.h"
#include "support/DovecotServer.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/gui/GuiHarness.h"
#include "util/IniAccess.h"

namespace {

class ImapAccountGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DovecotServer::Available()) GTEST_SKIP() << "dovecot is not installed";
    server_ = std::make_unique<DovecotServer>();
    ASSERT_EQ(server_->Problem(), "");
    gui_.WriteSettings({});
    RegisterIniFile("Quire20", gui_.Env().Dos("WINDOWS/Quire20.ini"), gui_.Env().Drives());
    WriteMessages(40);
    Fill(server_->Password());
  }
  void WriteMessages(int count) {
    for (int i = 0; i < count; ++i) {
      fixture::MailSpec mail = sample::Email("Text " + std::to_string(i) + "\r\n");
      mail.header.subject = "Message " + std::to_string(i);
      gui_.Env().WriteFile("CAB/Inbox/M" + std::to_string(i) + ".MSG", fixture::MakeMail(mail));
    }
  }
  template <typename T>
  T* Child(const char* name) {
    return panel_.findChild<T*>(name);
  }
  void Fill(const std::string& password, QWidget* panel = nullptr) {
    QWidget& in = panel ? *panel : panel_;
    in.findChild<QLineEdit*>("ServerBox")->setText("127.0.0.1");
    in.findChild<QSpinBox*>("PortBox")->setValue(server_->ImapsPort());
    in.findChild<QLineEdit*>("UserBox")->setText(QString::fromStdString(server_->User()));
    in.findChild<QLineEdit*>("PasswordBox")->setText(QString::fromStdString(password));
    in.findChild<QLineEdit*>("CaFileBox")->setText(QString::fromStdString(server_->CaFile()));
  }
  // Clicks "Test connection" and counts the window's timer ticks until the answer is there.
  int TestConnection() {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    bool finished = false;
    QObject::connect(&panel_, &ImapAccountPanel::TestFinished, [&] { finished = true; });
    Child<QPushButton>("TestButton")->click();
    while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return ticks;
  }
  ImapUploadSummary Upload() {
    return UploadToImapAccount(mail::PlanMailboxes(gui_.Env().Drives(), {gui_.Env().Dos("CAB/Inbox")}, problems_), panel_, gui_.Run());
  }

  GuiHarness gui_;
  std::unique_ptr<DovecotServer> server_;
  ImapAccountPanel panel_;
  std::vector<mail::PlanProblem> problems_;
};

// The "Export as Mailbox..." dialog with the account as its destination: the panel shows, the
// target directory is not asked for, and the directory's messages reach the server.
TEST_F(ImapAccountGuiTest, TheExportDialogPutsTheDirectoryIntoTheAccount) {
  MailboxNameForm form(gui_.Run());
  HeadlessFileListView view;
  FileListCore list(view, gui_.Run());
  list.SetCurrentDir(gui_.Env().DosDir("CAB/Inbox"));
  list.BuildFileList();
  bool panelShown = false, targetEnabled = true;
  gui_.QueueDialog("MailboxNameForm", [&](QDialog& dialog) {
    dialog.findChild<QRadioButton*>("DirectoryOption")->setChecked(true);
    dialog.findChild<QRadioButton*>("ImapOption")->setChecked(true);
    panelShown = form.AccountPanel()->isVisible();
    targetEnabled = dialog.findChild<QLineEdit*>("TargetDirBox")->isEnabled();
    Fill(server_->Password(), form.AccountPanel());
    dialog.findChild<QPushButton*>("OkButton")->click();
  });
  mail::RunExportMailboxCommand(list, 0, form);
  EXPECT_TRUE(panelShown);
  EXPECT_FALSE(targetEnabled);
  EXPECT_EQ(server_->StoredMessages(), 40);
  EXPECT_TRUE(gui_.Boxes().ShownTexts().empty());
}

TEST_F(ImapAccountGuiTest, TestConnectionListsTheFoldersWhileTheWindowGoesOn) {
  EXPECT_GT(TestConnection(), 0);
  EXPECT_EQ(Child<QLabel>("StatusLabel")->text(), "Connected: 1 folders");
  ASSERT_EQ(Child<QListWidget>("FolderList")->count(), 1);
  EXPECT_EQ(Child<QListWidget>("FolderList")->item(0)->text(), "INBOX");

  Child<QLineEdit>("PasswordBox")->setText("wrong");
  TestConnection();
  EXPECT_TRUE(Child<QLabel>("StatusLabel")->text().startsWith("login refused for tester")) << Child<QLabel>("StatusLabel")->text().toStdString();
  EXPECT_EQ(Child<QListWidget>("FolderList")->count(), 0);
}

TEST_F(ImapAccountGuiTest, UploadCountsMessagesInTheProgressBoxAndARerunFindsThemThere) {
  platform::RecordingProgressBox& box = gui_.Env().Progress();
  ImapUploadSummary first = Upload();
  EXPECT_EQ(ImapSummaryText(first), "40 messages appended, 0 already there.");
  EXPECT_EQ(box.Caption(), "Export as Mailbox");
  EXPECT_TRUE(box.OkButtonVisible());
  EXPECT_EQ(box.Text(), "40 messages appended, 0 already there.");
  bool counted = false;
  for (const std::string& text : box.Texts()) counted = counted || text == "Uploading 40 of 40";
  EXPECT_TRUE(counted);
  EXPECT_EQ(ImapSummaryText(Upload()), "0 messages appended, 40 already there.");
  EXPECT_EQ(server_->StoredMessages(), 40);
  EXPECT_NE(gui_.Env().ReadFile("WINDOWS/Quire20.ini").find("ImapServer=127.0.0.1"), std::string::npos);
  EXPECT_EQ(gui_.Env().ReadFile("WINDOWS/Quire20.ini").find(server_->Password()), std::string::npos);
}

TEST_F(ImapAccountGuiTest, StopEndsBetweenMessagesAndTheNextUploadSendsTheRest) {
  WriteMessages(400);
  platform::RecordingProgressBox& box = gui_.Env().Progress();
  // Stop once the box counts uploaded messages.
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    const std::string& text = box.Text();
    if (text.rfind("Uploading ", 0) == 0 && text.rfind("Uploading 0 ", 0) != 0) box.PressStop();
  });
  stopper.start(1);
  ImapUploadSummary stopped = Upload();
  stopper.stop();
  EXPECT_TRUE(stopped.stopped);
  EXPECT_FALSE(stopped.failure);
  EXPECT_GT(stopped.appended, 0);
  EXPECT_LT(stopped.appended, 400);
  EXPECT_NE(box.Text().find("Stopped: upload again to send the rest."), std::string::npos) << box.Text();
  ImapUploadSummary rest = Upload();
  EXPECT_FALSE(rest.stopped);
  EXPECT_EQ(rest.appended, 400 - stopped.appended);
  EXPECT_EQ(rest.alreadyThere, stopped.appended);
  EXPECT_EQ(server_->StoredMessages(), 400);
}

TEST_F(ImapAccountGuiTest, MissingFieldIsSaidAndNothingIsSent) {
  Child<QLineEdit>("PasswordBox")->clear();
  gui_.Boxes().QueueAnswer(platform::Answer::Ok);
  Upload();
  ASSERT_EQ(gui_.Boxes().ShownTexts().size(), 1u);
  EXPECT_EQ(gui_.Boxes().ShownTexts()[0], "Enter your password.");
  EXPECT_EQ(server_->StoredMessages(), 0);
}

}  // namespace

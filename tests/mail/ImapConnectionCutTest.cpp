// The upload in process, its connection cut by the transport's fault hook at points across
// the run: each time the upload reconnects, asks the folder again and ends with every
// message there exactly once.
#include "mail/ImapFixtures.h"
#include "mail/ImapTransport.h"
#include "mail/ImapUpload.h"

using namespace imaptest;

namespace {

class CountingReport : public mail::UploadRunReport {
 public:
  void Progress(const std::string&, int, int) override {}
  void Refused(const mail::UploadMessage&, const std::string& text) override { problems += text + "\n"; }
  void Retrying(const std::string&, int, std::chrono::milliseconds) override { ++retries; }
  void LoadFailed(const std::string&, const std::string& text) override { problems += text + "\n"; }
  void FolderDone(const mail::FolderOutcome& outcome) override {
    appended += outcome.appended;
    alreadyThere += outcome.alreadyThere;
  }
  bool StopRequested() override { return stopAfter >= 0 && appended + alreadyThere >= stopAfter; }
  int retries = 0, appended = 0, alreadyThere = 0, stopAfter = -1;
  std::string problems;
};

class ImapConnectionCutTest : public ImapTest {
 protected:
  void SetUp() override {
    ImapTest::SetUp();
    if (IsSkipped()) return;
    for (int i = 0; i < 30; ++i) env_.WriteFile("CAB/Inbox/M" + std::to_string(i) + ".MSG", Mail("cut " + std::to_string(i), i));
    ExportMbox(Path("CAB/Inbox"));
    account_.host = "127.0.0.1";
    account_.port = server_->ImapsPort();
    account_.user = server_->User();
    account_.caFile = server_->CaFile();
    options_.firstWait = std::chrono::milliseconds(10);
  }
  mail::UploadRun Run(CountingReport& report) {
    return mail::UploadMailboxes(env_.Drives(), mail::PlanMailboxes(env_.Drives(), {env_.Dos("CAB/Inbox")}, problems_), account_, server_->Password(), options_,
                                 report);
  }
  mail::ImapAccount account_;
  mail::UploadOptions options_;
  std::vector<mail::PlanProblem> problems_;
};

TEST_F(ImapConnectionCutTest, CutAnywhereTheUploadResumesWithoutDuplicates) {
  CountingReport measure;
  options_.folderPrefix = "Measure";
  mail::imapfaults::CutAfterBytes(-1);
  ASSERT_EQ(Run(measure).end, mail::UploadEnd::Complete);
  const int64_t total = mail::imapfaults::BytesWritten();
  // During the login, in the middle of a message, just before the logout.
  for (double fraction : {0.0005, 0.5, 0.97}) {
    options_.folderPrefix = "Cut" + std::to_string(static_cast<int>(fraction * 10000));
    CountingReport report;
    mail::imapfaults::CutAfterBytes(static_cast<int64_t>(static_cast<double>(total) * fraction));
    mail::UploadRun run = Run(report);
    EXPECT_EQ(run.end, mail::UploadEnd::Complete) << fraction << (run.failure ? run.failure->text : "");
    EXPECT_EQ(report.retries, 1) << fraction;
    EXPECT_EQ(report.appended + report.alreadyThere, 30) << fraction;
    EXPECT_EQ(report.problems, "");
    EXPECT_EQ(CheckAgainstMbox(options_.folderPrefix).out, "OK 1 30\n") << fraction;
  }
  mail::imapfaults::CutAfterBytes(-1);
}

TEST_F(ImapConnectionCutTest, StopEndsBetweenMessagesAndTheNextRunCompletes) {
  CountingReport stopped;
  stopped.stopAfter = 0;
  options_.folderPrefix = "Stop";
  mail::UploadRun first = Run(stopped);
  EXPECT_EQ(first.end, mail::UploadEnd::Stopped);
  CountingReport rest;
  ASSERT_EQ(Run(rest).end, mail::UploadEnd::Complete);
  EXPECT_EQ(rest.appended + rest.alreadyThere, 30);
  EXPECT_EQ(CheckAgainstMbox("Stop").out, "OK 1 30\n");
}

TEST_F(ImapConnectionCutTest, TestConnectionListsTheFoldersOrSaysWhyNot) {
  options_.folderPrefix = "Listed/K\xC3\xBC" "che";
  CountingReport report;
  ASSERT_EQ(Run(report).end, mail::UploadEnd::Complete);
  mail::FolderListing listing = mail::ListAccountFolders(account_, server_->Password());
  ASSERT_FALSE(listing.failure) << listing.failure->text;
  EXPECT_EQ(listing.folders, (std::vector<std::string>{"INBOX", "Listed", "Listed.K\xC3\xBC" "che",
                                                       "Listed.K\xC3\xBC" "che.Inbox"}));
  mail::FolderListing refused = mail::ListAccountFolders(account_, "wrong");
  ASSERT_TRUE(refused.failure);
  EXPECT_EQ(refused.failure->kind, mail::ImapFailureKind::Login);
}

}  // namespace

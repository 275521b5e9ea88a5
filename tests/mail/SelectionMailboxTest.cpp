// The file list's export of the selection into one mbox file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fileops/FileOpsFixtures.h"
#include "mail/SelectionMailbox.h"

using opsfixture::FileOpsTest;

namespace {

class ScriptedNameDialog : public mail::MailboxNameDialog {
 public:
  std::optional<std::string> AskName(const std::string& proposed) override {
    proposals.push_back(proposed);
    return answer;
  }
  std::optional<std::string> answer = std::string("Quire Export");
  std::vector<std::string> proposals;
};

size_t MessagesIn(const std::string& mbox) {
  size_t count = mbox.rfind("From ", 0) == 0 ? 1 : 0;
  for (size_t at = mbox.find("\n\nFrom "); at != std::string::npos; at = mbox.find("\n\nFrom ", at + 1)) ++count;
  return count;
}

class SelectionMailboxTest : public FileOpsTest {
 protected:
  ScriptedNameDialog dialog;
};

TEST_F(SelectionMailboxTest, SelectedMessageLinesGoIntoOneNewMbox) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  env.WriteFile("CAB/NOTES.TXT", "not a message");
  env.MakeDir("CAB/SUB");
  Open("CAB");
  Select({"A.MSG", "C.MSG", "NOTES.TXT", "SUB"});
  mail::RunExportMailboxCommand(list, 0, dialog);
  EXPECT_EQ(dialog.proposals, std::vector<std::string>{"Quire Export"});
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"Quire Export"});
  const std::string mbox = env.ReadFile("TARGET/Quire Export");
  EXPECT_EQ(MessagesIn(mbox), 2u);
  EXPECT_LT(mbox.find("Subject: Subject 1"), mbox.find("Subject: Subject 3"));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"A.MSG", "C.MSG"}));  // Export's selection rules
  EXPECT_EQ(env.Progress().Caption(), "Exporting Files");
  EXPECT_EQ(env.Progress().Texts(), (std::vector<std::string>{"0 files exported out of 2", "1 files exported out of 2",
                                                              "2 files exported out of 2"}));
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false}));
}

TEST_F(SelectionMailboxTest, TakenOrInvalidNamesAreRefusedAndCancelDoesNothing) {
  WriteMails({"A.MSG"});
  env.WriteFile("TARGET/quire export", "theirs");
  Open("CAB");
  const std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>> cases = {
      {std::string("Quire Export"), {"A file by that name already exists."}},
      {std::string("a/b"), {"Not a valid filename"}},
      {std::string(".hidden"), {"Not a valid filename"}},
      {std::string(""), {}},
      {std::nullopt, {}},
  };
  for (const auto& [answer, boxes] : cases) {
    env.Boxes().Clear();
    Answer(platform::Answer::Ok, static_cast<int>(boxes.size()));
    Select({"A.MSG"});
    dialog.answer = answer;
    mail::RunExportMailboxCommand(list, 0, dialog);
    EXPECT_EQ(Shown(), boxes) << answer.value_or("(cancelled)");
    EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"quire export"});
    EXPECT_FALSE(env.Progress().IsVisible());
  }
  EXPECT_EQ(env.ReadFile("TARGET/quire export"), "theirs");
}

TEST_F(SelectionMailboxTest, NothingSelectedAsksNothing) {
  WriteMails({"A.MSG"});
  Open("CAB");
  mail::RunExportMailboxCommand(list, 0, dialog);
  EXPECT_TRUE(dialog.proposals.empty());
  mail::RunExportMailboxCommand(list, 1, dialog);  // all message lines
  EXPECT_EQ(MessagesIn(env.ReadFile("TARGET/Quire Export")), 1u);
}

TEST_F(SelectionMailboxTest, FullTargetShowsTheErrorAndLeavesNoMailbox) {
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("TARGET"), "32k"));
  WriteMails({"A.MSG", "B.MSG"}, std::string(30000, 'x') + "\r\n");
  Open("CAB");
  Answer(platform::Answer::Ok);
  mail::RunExportMailboxCommand(list, 1, dialog);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Disk full"});
  EXPECT_TRUE(HostNames("TARGET").empty());
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false}));
}

}  // namespace

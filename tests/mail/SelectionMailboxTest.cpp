// The file list's "Export as Mailbox...": the selection into one mailbox, the directory or the
// whole cabinet into one per folder; progress, Stop and the summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "fileops/FileOpsFixtures.h"
#include "mail/SelectionMailbox.h"
#include "support/MessageFileWriter.h"
#include "support/ScriptedMailboxDialog.h"
#include "util/RunContext.h"

using opsfixture::FileOpsTest;
namespace fs = std::filesystem;

namespace {

size_t MessagesIn(const std::string& mbox) {
  size_t count = mbox.rfind("From ", 0) == 0 ? 1 : 0;
  for (size_t at = mbox.find("\n\nFrom "); at != std::string::npos; at = mbox.find("\n\nFrom ", at + 1)) ++count;
  return count;
}

class SelectionMailboxTest : public FileOpsTest {
 protected:
  ScriptedMailboxDialog dialog;
};

TEST_F(SelectionMailboxTest, SelectedMessageLinesGoIntoOneNewMbox) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  env.WriteFile("CAB/NOTES.TXT", "not a message");
  env.MakeDir("CAB/SUB");
  Open("CAB");
  Select({"A.MSG", "C.MSG", "NOTES.TXT", "SUB"});
  mail::RunExportMailboxCommand(list, 0, dialog);
  ASSERT_EQ(dialog.proposals.size(), 1u);
  EXPECT_EQ(dialog.proposals[0].name, "Quire Export");
  EXPECT_EQ(dialog.proposals[0].scope, mail::ExportScope::Selection);
  EXPECT_EQ(dialog.proposals[0].targetDir, env.DosDir("TARGET"));
  EXPECT_TRUE(dialog.proposals[0].markRead);
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"Quire Export"});
  const std::string mbox = env.ReadFile("TARGET/Quire Export");
  EXPECT_EQ(MessagesIn(mbox), 2u);
  EXPECT_LT(mbox.find("Subject: Subject 1"), mbox.find("Subject: Subject 3"));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"A.MSG", "C.MSG"}));  // Export's selection rules
  EXPECT_EQ(env.Progress().Caption(), "Exporting Mailboxes");
  EXPECT_EQ(env.Progress().Texts(), (std::vector<std::string>{"0 of 2 messages", "1 of 2 messages",
                                                              "2 of 2 messages"}));
  EXPECT_FALSE(env.Progress().IsVisible());
  // The summary counts the mail messages (a thread gives one per entry), not the files.
  ASSERT_EQ(dialog.summaries.size(), 1u);
  EXPECT_EQ(dialog.summaries[0].mailboxes, (std::vector<std::pair<std::string, int>>{{"Quire Export", 2}}));
  EXPECT_EQ(dialog.summaries[0].messages, 2);
  EXPECT_EQ(dialog.summaries[0].reportText.substr(0, 7), "Source\t");
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false}));
}

// A refused name returns to the dialog with what was chosen; Cancel there writes nothing.
TEST_F(SelectionMailboxTest, TakenOrInvalidNamesReturnToTheDialogAndCancelDoesNothing) {
  WriteMails({"A.MSG"});
  env.WriteFile("TARGET/quire export", "theirs");
  Open("CAB");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Quire Export", "A file by that name already exists."},
      {"a/b", "Not a valid filename"},
      {".hidden", "Not a valid filename"},
      {"a:b", "Not a valid filename"},
      {"", "Not a valid filename"},
  };
  for (const auto& [answer, box] : cases) {
    env.Boxes().Clear();
    Answer(platform::Answer::Ok, 1);
    Select({"A.MSG"});
    dialog.proposals.clear();
    dialog.answers = {answer, std::nullopt};
    mail::RunExportMailboxCommand(list, 0, dialog);
    EXPECT_EQ(Shown(), std::vector<std::string>{box}) << answer;
    ASSERT_EQ(dialog.proposals.size(), 2u) << answer;
    EXPECT_EQ(dialog.proposals[1].name, answer);  // the dialog comes back with the refused name
    EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"quire export"});
    EXPECT_FALSE(env.Progress().IsVisible());
  }
  EXPECT_TRUE(dialog.summaries.empty());
  EXPECT_EQ(env.ReadFile("TARGET/quire export"), "theirs");
}

// This directory and the whole cabinet: one mailbox per folder, named as the command line names them.
TEST_F(SelectionMailboxTest, TheDirectoryOrTheWholeCabinetInEachFormat) {
  env.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{1, "Travel"}}));
  WriteMails({"GENERAL/A.MSG", "GENERAL/B.MSG", "FOLDER00.001/C.MSG"});
  env.Run().SetCabinetDirectory(env.DosDir("CAB"));
  Open("CAB/GENERAL");
  const std::vector<std::tuple<mail::ExportScope, mail::MailFormat, std::vector<std::string>>> cases = {
      {mail::ExportScope::Directory, mail::MailFormat::Mbox, {"General"}},
      {mail::ExportScope::Cabinet, mail::MailFormat::Eml, {"General", "Travel"}},
      {mail::ExportScope::Cabinet, mail::MailFormat::Maildir, {"General", "Travel"}},
  };
  for (const auto& [scope, format, names] : cases) {
    fs::remove_all(env.Host("TARGET"));
    env.MakeDir("TARGET");
    dialog.answers = {std::string("ignored")};
    dialog.scope = scope;
    dialog.format = format;
    dialog.summaries.clear();
    mail::RunExportMailboxCommand(list, 0, dialog);
    EXPECT_EQ(HostNames("TARGET"), names);
    ASSERT_EQ(dialog.summaries.size(), 1u);
    EXPECT_EQ(dialog.summaries[0].mailboxes.front(), (std::pair<std::string, int>{"General", 2}));
  }
  EXPECT_TRUE(fs::is_directory(env.Host("TARGET/Travel/cur")));
}

// Stop ends the export between two message files: the mailboxes complete stay, the one being
// written is not left under its name.
TEST_F(SelectionMailboxTest, StopKeepsTheCompleteMailboxesAndNothingPartial) {
  env.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{1, "Travel"}}));
  WriteMails({"GENERAL/A.MSG", "FOLDER00.001/B.MSG", "FOLDER00.001/C.MSG"});
  env.Run().SetCabinetDirectory(env.DosDir("CAB"));
  Open("CAB");
  dialog.scope = mail::ExportScope::Cabinet;
  // General (one file), then Travel (two): at "2 of 3" Travel is half written.
  env.Progress().PressStopAt("2 of 3 messages");
  mail::RunExportMailboxCommand(list, 0, dialog);
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"General"});
  ASSERT_EQ(dialog.summaries.size(), 1u);
  EXPECT_TRUE(dialog.summaries[0].stopped);
  EXPECT_EQ(dialog.summaries[0].messages, 1);
  fs::remove_all(env.Host("TARGET/General"));
  env.Progress().PressStopAt("0 of 3 messages");  // before the first file: nothing is written
  mail::RunExportMailboxCommand(list, 0, dialog);
  EXPECT_TRUE(HostNames("TARGET").empty());
}

// The account takes the same plan as the files would: no target directory is asked for or
// written, a missing target does not stop it, and no summary of files is shown.
TEST_F(SelectionMailboxTest, TheMailAccountGetsThePlanAndNoFileIsWritten) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  Select({"B.MSG"});
  dialog.toAccount = true;
  mail::RunExportMailboxCommand(list, 0, dialog);
  ASSERT_EQ(dialog.uploads.size(), 1u);
  ASSERT_EQ(dialog.uploads[0].size(), 1u);
  EXPECT_EQ(dialog.uploads[0][0].name, "Quire Export");
  EXPECT_EQ(dialog.uploads[0][0].messagePaths, std::vector<std::string>{env.DosDir("CAB") + "B.MSG"});
  EXPECT_TRUE(HostNames("TARGET").empty());
  EXPECT_TRUE(dialog.summaries.empty());
  dialog.answers = {std::string(mail::kDefaultMailboxName)};
  dialog.scope = mail::ExportScope::Directory;
  fs::remove_all(env.Host("TARGET"));
  mail::RunExportMailboxCommand(list, 0, dialog);
  ASSERT_EQ(dialog.uploads.size(), 2u);
  ASSERT_EQ(dialog.uploads[1].size(), 1u);
  EXPECT_EQ(dialog.uploads[1][0].messagePaths.size(), 2u);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SelectionMailboxTest, NothingSelectedProposesTheDirectory) {
  WriteMails({"A.MSG"});
  Open("CAB");
  dialog.answers = {std::nullopt};
  mail::RunExportMailboxCommand(list, 0, dialog);
  ASSERT_EQ(dialog.proposals.size(), 1u);
  EXPECT_EQ(dialog.proposals[0].scope, mail::ExportScope::Directory);
  dialog.answers = {std::string("Quire Export")};
  mail::RunExportMailboxCommand(list, 1, dialog);  // all message lines
  EXPECT_EQ(MessagesIn(env.ReadFile("TARGET/Quire Export")), 1u);
}

TEST_F(SelectionMailboxTest, FullTargetShowsTheErrorAndLeavesNoMailbox) {
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("TARGET"), "32k"));
  WriteMails({"A.MSG", "B.MSG"}, std::string(30000, 'x') + "\r\n");
  Open("CAB");
  Answer(platform::Answer::Ok);
  mail::RunExportMailboxCommand(list, 1, dialog);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Quire Export: Disk full"});
  EXPECT_TRUE(HostNames("TARGET").empty());
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false}));
}

}  // namespace

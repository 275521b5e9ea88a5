/*
 * Runs DeleteFiles on files in a host directory and then compares what the boxes said, what is
 * left on disk and what the list still shows. A second argument of 1 takes all message files of
 * the open directory, 0 only the selected ones. The files must exist before Open reads the
 * directory, and answers are queued before the call because the boxes come up while it runs. A row
 * is expected to stay exactly when its file is still there, whether or not the attempt was
 * reported as failed.
 */
#include <unistd.h>

#include <algorithm>

#include "cabinet/MessageKinds.h"
#include "filelist/Navigation.h"
#include "fileops/Delete.h"
#include "fileops/FileOpsFixtures.h"

using opsfixture::FileOpsTest;
using platform::Answer;

namespace {

class DeleteTest : public FileOpsTest {};

TEST_F(DeleteTest, AFileThatCannotBeDeletedIsReportedAndKeepsItsRow) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  // The pin depends on a mount, so the test is skipped where none can be made.
  SKIP_UNLESS_MOUNTED(mounts.PinFile(env.Host("CAB/B.MSG")));
  Open("CAB");
  // Answers are used in the order the boxes appear: Yes for the question, then Ok for the report
  // about B.MSG.
  Answer(Answer::Yes);
  Answer(Answer::Ok);
  DeleteFiles(list, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Are you sure you want to delete the whole directory of 3 files?",
                                               "Couldn't delete B.MSG"}));
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"B.MSG"});
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"B.MSG"});
  // Subjects are numbered by position in WriteMails, so "Subject 2" is B.MSG, next to the row for
  // the parent directory.
  EXPECT_EQ(view.Captions(), (std::vector<std::string>{"..", "Subject 2"}));
  EXPECT_EQ(env.Progress().Caption(), "Deleting files");
  // The counter follows attempts, not successes: it starts at 0 and still reaches 3 although B.MSG
  // could not be deleted.
  EXPECT_EQ(env.Progress().Texts(), (std::vector<std::string>{"0 files out of 3", "1 files out of 3",
                                                              "2 files out of 3", "3 files out of 3"}));
  EXPECT_TRUE(env.Progress().OkButtonVisible());
}

// A file without the owner's write bit is read-only on a DOS drive; root, who may unlink
// anything, must not delete it either.
TEST_F(DeleteTest, OneReadOnlyFileAmongThreeIsReportedAndOnlyItsRowRemains) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  std::filesystem::permissions(env.Host("CAB/B.MSG"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  Open("CAB");
  Answer(Answer::Yes);
  Answer(Answer::Ok);
  DeleteFiles(list, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Are you sure you want to delete the whole directory of 3 files?",
                                               "Couldn't delete B.MSG"}))
      << "running as uid " << ::getuid();
  // The box says why, under its text.
  EXPECT_EQ(env.Boxes().Shown().back().detail,
            "Permission denied: the file is read-only, or its directory may not be written.");
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"B.MSG"});
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"B.MSG"});
  EXPECT_EQ(env.Progress().Text(), "3 files out of 3");
}

// The panel shows A.MSG. Deleting B.MSG must leave it alone; deleting A.MSG and C.MSG together
// must clear it once, not once per deleted file.
TEST_F(DeleteTest, TheDetailPanelIsClearedOnlyWhenItsFileIsDeleted) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  Open("CAB");
  DetailPanel panel;
  view.Click(Row("A.MSG"));
  // An ASSERT, because with no file in the panel the later counts would prove nothing.
  ASSERT_TRUE(ClickLastLine(list, panel));
  Select({"B.MSG"});
  Answer(Answer::Yes);
  DeleteFiles(list, 0);
  EXPECT_EQ(view.detailClears, 0) << "A.MSG is still there";
  Select({"A.MSG", "C.MSG"});
  Answer(Answer::Yes);
  DeleteFiles(list, 0);
  EXPECT_EQ(view.detailClears, 1);
  EXPECT_TRUE(list.DetailPath().empty());
}

TEST_F(DeleteTest, AFileGoneBeforeTheAttemptIsReportedAndLosesItsRow) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  // Removed after Open, so the list still has a row for a file that no longer exists.
  std::filesystem::remove(env.Host("CAB/A.MSG"));
  Select({"A.MSG"});
  Answer(Answer::Yes);
  Answer(Answer::Ok);
  DeleteFiles(list, 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Are you sure you want to delete these 1 files?", "Couldn't delete A.MSG"}));
  // The attempt fails as it does for a pinned file, but here the row goes, since nothing on disk
  // stands behind it.
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"B.MSG"});
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"B.MSG"});
}

TEST_F(DeleteTest, TheQuestionIsAWarningTitledDeleteFiles) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  Select({"B.MSG"});
  Answer(Answer::No);
  DeleteFiles(list, 0);
  // Checked with ASSERT because the next line indexes the first box.
  ASSERT_EQ(env.Boxes().Shown().size(), 1u);
  const platform::MessageBoxRequest& question = env.Boxes().Shown()[0];
  EXPECT_EQ(question.text, "Are you sure you want to delete these 1 files?");
  EXPECT_EQ(question.buttons, platform::Buttons::YesNo);
  EXPECT_EQ(question.icon, platform::Icon::Exclamation);
  EXPECT_EQ(question.title, "Delete Files");
  // No: nothing touched, no progress box.
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"A.MSG", "B.MSG"}));
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"A.MSG", "B.MSG"}));
  EXPECT_EQ(env.Progress().Shows(), 0);
}

TEST_F(DeleteTest, DeleteAllWithoutMessageFilesStillAsksAndRefillsTheList) {
  env.WriteFile("CAB/PLAIN.TXT", "not a message");
  env.MakeDir("CAB/SUB");
  Open("CAB");
  const std::vector<std::string> before = view.Captions();
  Answer(Answer::Yes);
  DeleteFiles(list, 1);
  // Neither the text file nor the directory counts as a message file, so the total is 0. Deleting
  // all asks even then, and after Yes the progress box runs through to its Ok button.
  EXPECT_EQ(Shown(), std::vector<std::string>{"Are you sure you want to delete the whole directory of 0 files?"});
  EXPECT_EQ(env.Progress().Text(), "0 files out of 0");
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_EQ(view.Captions(), before);
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"PLAIN.TXT", "SUB"}));
}

TEST_F(DeleteTest, DeleteSelectedWithoutMessageRowsDoesNothing) {
  WriteMails({"A.MSG"});
  env.WriteFile("CAB/PLAIN.TXT", "not a message");
  Open("CAB");
  DeleteFiles(list, 0);  // nothing selected
  // A selected row that is no message file leaves the same empty set as no selection, and with 0
  // as the argument an empty set ends the call before any question.
  Select({"PLAIN.TXT"});
  DeleteFiles(list, 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"A.MSG", "PLAIN.TXT"}));
  EXPECT_EQ(env.Progress().Shows(), 0);
}

}  // namespace

namespace {

// A host name with a backslash reads as a path through GENERAL: nothing may act on the file
// GENERAL/M1.MSG, which the list does not show, in its place.
TEST_F(DeleteTest, AllOfAListWithABackslashNameNeverTouchesAnotherFile) {
  WriteMails({"A.MSG"});
  // On the host a backslash is an ordinary character, so this is one file directly in CAB, while
  // the next line makes M1.MSG inside the directory GENERAL. As DOS paths the two would read the
  // same.
  env.WriteFile("CAB/GENERAL\\M1.MSG", opsfixture::Mail("listed", "the listed one"));
  env.WriteFile("CAB/GENERAL/M1.MSG", opsfixture::Mail("hidden", "not in the list"));
  Open("CAB");
  const FileEntry& entry = list.Entry(Row("GENERAL\\M1.MSG"));
  // Being classed as unreadable keeps the entry out of the message files, so deleting all takes
  // A.MSG alone.
  EXPECT_EQ(entry.Kind, KIND_UNREADABLE);
  EXPECT_EQ(entry.Group, GROUP_OTHER);
  Answer(Answer::Yes);
  DeleteFiles(list, 1);
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"GENERAL", "GENERAL\\M1.MSG"}));
  EXPECT_EQ(HostNames("CAB/GENERAL"), std::vector<std::string>{"M1.MSG"});
  std::vector<std::string> listed = ListedNames();
  // Sorted because the test is about which rows remain, not about their order.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"GENERAL", "GENERAL\\M1.MSG"}));
}

}  // namespace

/*
 * Runs the copy and move commands on a file list built over a scratch directory and checks what
 * the user sees and what is left on disk. Each test writes files first and then opens the list,
 * because the list keeps the rows it was built with and does not follow later changes on disk.
 * Answers to the message boxes are queued before the command and used up in the order the boxes
 * appear: the operation's question, the overwrite questions, then a failure text. The command's
 * second argument chooses the rows: 1 takes every message row, 0 only the selected ones.
 * Afterwards the tests compare the box texts, both directories, the listed and selected rows and
 * the progress box. The mapping from system errors to failure texts is also tested alone, without
 * a list.
 */
#include <cerrno>

#include "filelist/Navigation.h"
#include "fileops/CopyMove.h"
#include "fileops/FileOpErrors.h"
#include "fileops/FileOpsFixtures.h"
#include "platform/FileError.h"
#include "platform/HostCalls.h"

using opsfixture::FileOpsTest;
using platform::Answer;

namespace {

const char* kSameDirectory =
    "You can can't move or copy to and from the same directory.  Please change your target directory.";
const char* kDiskFull =
    "Your disk is full -- Please put in another and choose 'copy selected files' to complete your copying.";
const char* kCopyAccess =
    "Access to that drive or other device is not available.  Check to see if the target disk or file is write "
    "protected.";
// A move also has to take the file out of the source directory, so its text names the source disk
// and the individual file as well. A read-only source gives this text too.
const char* kMoveAccess =
    "Access to that drive or other device is not available.  Check to see if the source or target disk, or "
    "perhaps an individual file, is write protected.";

// Replaces the whole mode, so the owner loses the write bit too. On POSIX the directory's
// permissions decide whether a name may be removed or replaced, so this mode alone would not stop
// a rename over the file or its deletion.
void MakeReadOnly(const std::string& hostPath) {
  namespace fs = std::filesystem;
  fs::permissions(hostPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

class CopyMoveTest : public FileOpsTest {};

// The refusal comes before the operation's question and before the progress box: the one queued Ok
// is enough, and the progress box is never shown. The directories are compared as places on disk,
// not as strings, so the lower-case spelling is refused as well. Two spellings and two commands
// make four runs.
TEST_F(CopyMoveTest, SameDirectoryIsRefusedFirstEvenWithNothingSelected) {
  WriteMails({"A.MSG"});
  Open("CAB");
  // The exact spelling and another spelling of the same directory on disk.
  for (const std::string& target : {env.DosDir("CAB"), std::string("c:\\cab\\")}) {
    for (auto command : {RunCopyCommand, RunMoveCommand}) {
      env.Run().SetTargetDirectory(target);
      env.Boxes().Clear();
      Answer(Answer::Ok);
      command(list, 1);
      EXPECT_EQ(Shown(), std::vector<std::string>{kSameDirectory}) << target;
    }
  }
  EXPECT_EQ(env.Progress().Shows(), 0);
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"A.MSG"});
}

// The rows are selected, but one is a plain file and one a directory, so no message is left to
// work on. The command then ends without a question, and the selection is dropped all the same.
TEST_F(CopyMoveTest, NothingHappensWithoutSelectedMessageRows) {
  WriteMails({"A.MSG"});
  env.WriteFile("CAB/PLAIN.TXT", "not a message");
  env.MakeDir("CAB/SUB");
  Open("CAB");
  Select({"PLAIN.TXT", "SUB"});
  RunCopyCommand(list, 0);
  RunMoveCommand(list, 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(view.SelectedLines().empty());
  EXPECT_TRUE(HostNames("TARGET").empty());
}

TEST_F(CopyMoveTest, NoToEveryOverwriteCopiesNothingAndDeselectsEveryRow) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  for (const char* name : {"A.MSG", "B.MSG", "C.MSG"}) env.WriteFile(std::string("TARGET/") + name, "old");
  Open("CAB");
  // One Yes for the operation's question, then one No for each of the three names already in the
  // target.
  Answer(Answer::Yes);
  Answer(Answer::No, 3);
  RunCopyCommand(list, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Are you sure you want to copy 3 files?",
                                               "File A.MSG exists in target directory.  Overwrite?",
                                               "File B.MSG exists in target directory.  Overwrite?",
                                               "File C.MSG exists in target directory.  Overwrite?"}));
  for (const char* name : {"A.MSG", "B.MSG", "C.MSG"}) EXPECT_EQ(env.ReadFile(std::string("TARGET/") + name), "old");
  EXPECT_TRUE(view.SelectedLines().empty());
  EXPECT_EQ(env.Progress().Caption(), "Copying Files");
  // A refused file is not counted as copied, but it stays in the total.
  EXPECT_EQ(env.Progress().Text(), "0 files copied out of 3");
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_TRUE(env.Progress().IsVisible());
  // The whole history is compared: busy is set once and cleared once, not switched for each file.
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false}));
}

TEST_F(CopyMoveTest, YesReplacesTheExistingFileAndCountsEveryCopy) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  env.WriteFile("TARGET/B.MSG", "old");
  Open("CAB");
  Select({"A.MSG", "B.MSG", "C.MSG"});
  // The first Yes starts the copy, the second is for B.MSG, the only name already in the target.
  // That makes the overwrite question the second box, index 1.
  Answer(Answer::Yes, 2);
  RunCopyCommand(list, 0);
  EXPECT_EQ(Shown()[1], "File B.MSG exists in target directory.  Overwrite?");
  for (const char* name : {"A.MSG", "B.MSG", "C.MSG"})
    EXPECT_EQ(env.ReadFile(std::string("TARGET/") + name), env.ReadFile(std::string("CAB/") + name)) << name;
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"A.MSG", "B.MSG", "C.MSG"}));  // no temporary left
  // The text is set once before the first file and again after each copied one, so three files
  // give four texts.
  EXPECT_EQ(env.Progress().Texts(), (std::vector<std::string>{"0 files copied out of 3", "1 files copied out of 3",
                                                              "2 files copied out of 3", "3 files copied out of 3"}));
  EXPECT_TRUE(view.SelectedLines().empty());
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"A.MSG", "B.MSG", "C.MSG"}));  // copy keeps the list
}

// The boxes are not cleared between the two commands, so the shown list holds both questions in
// order. The copy question gives only the count, while the move question also names the target
// directory.
TEST_F(CopyMoveTest, NoToTheQuestionChangesNothing) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  for (auto command : {RunCopyCommand, RunMoveCommand}) {
    Answer(Answer::No);
    command(list, 1);
  }
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Are you sure you want to copy 2 files?",
                                               "Are you sure you want to move these 2 files to " +
                                                   env.DosDir("TARGET") + "?"}));
  EXPECT_TRUE(HostNames("TARGET").empty());
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"A.MSG", "B.MSG"}));
  EXPECT_EQ(env.Progress().Shows(), 0);
  EXPECT_FALSE(view.busy);
}

// A full disk stops the run at the file that failed. The files already copied lose their
// selection, while the failed one and those after it keep theirs, so a second run on the selected
// rows finishes the job without copying anything twice.
TEST_F(CopyMoveTest, DiskFullOnTheThirdOfFiveLeavesTheRestSelectedForCopySelected) {
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("TARGET"), "64k"));
  const std::string body(24000, 'x');  // two fit into 64k, the third does not
  WriteMails({"F1.MSG", "F2.MSG", "F3.MSG", "F4.MSG", "F5.MSG"}, body);
  Open("CAB");
  Answer(Answer::Yes);
  // Closes the box with the failure text; there is no overwrite question here, as the target
  // starts empty.
  Answer(Answer::Ok);
  RunCopyCommand(list, 1);
  EXPECT_EQ(Shown().back(), kDiskFull);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"F3.MSG", "F4.MSG", "F5.MSG"}));
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"F1.MSG", "F2.MSG"}));  // no partial third
  EXPECT_EQ(env.Progress().Text(), "2 files copied out of 5");
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_FALSE(view.busy);

  // Growing the mounted file system keeps F1.MSG and F2.MSG in it, so the second run has to add
  // only the other three.
  ASSERT_TRUE(mounts.Resize(env.Host("TARGET"), "1m"));  // another disk
  env.Boxes().Clear();
  // One answer is enough for the second run: the failed attempt left no F3.MSG behind that would
  // bring up an overwrite question.
  Answer(Answer::Yes);
  RunCopyCommand(list, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Are you sure you want to copy 3 files?"});
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"F1.MSG", "F2.MSG", "F3.MSG", "F4.MSG", "F5.MSG"}));
  EXPECT_EQ(env.ReadFile("TARGET/F5.MSG"), env.ReadFile("CAB/F5.MSG"));
}

// The old file must outlive a Yes to overwriting when the new content does not fit. Truncating it
// and writing in place would lose it, so the new content has to be complete before it takes the
// name.
TEST_F(CopyMoveTest, FailedOverwriteLeavesTheOldFile) {
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("TARGET"), "16k"));
  // Written after the mount, since a file put there earlier would be hidden beneath the mounted
  // file system. The 40000-byte body cannot fit into 16k, which is 16384 bytes.
  env.WriteFile("TARGET/A.MSG", "old copy");
  WriteMails({"A.MSG"}, std::string(40000, 'y'));
  Open("CAB");
  // Yes to the operation and Yes to overwriting A.MSG; the Ok then closes the failure text.
  Answer(Answer::Yes, 2);
  Answer(Answer::Ok);
  RunCopyCommand(list, 1);
  EXPECT_EQ(Shown().back(), kDiskFull);
  EXPECT_EQ(env.ReadFile("TARGET/A.MSG"), "old copy");
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"A.MSG"});
}

// Both commands fail on the first file and leave both sources and both rows in place. For the move
// this shows that a source is not removed until its copy exists.
TEST_F(CopyMoveTest, ReadOnlyTargetShowsTheAccessTextOfEachCommand) {
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("TARGET"), "64k", /*readOnly=*/true));
  WriteMails({"A.MSG", "B.MSG"});
  struct Case {
    void (*command)(FileListCore&, bool);
    const char* text;
  };
  const Case cases[] = {
      {RunCopyCommand,
       "Access to that drive or other device is not available.  Check to see if the target disk or file is write "
       "protected."},
      {RunMoveCommand,
       "Access to that drive or other device is not available.  Check to see if the source or target disk, or "
       "perhaps an individual file, is write protected."},
  };
  for (const Case& c : cases) {
    Open("CAB");
    env.Boxes().Clear();
    Answer(Answer::Yes);
    Answer(Answer::Ok);
    c.command(list, 1);
    EXPECT_EQ(Shown().back(), c.text);
    EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"A.MSG", "B.MSG"}));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"A.MSG", "B.MSG"}));
    // A failed run must still end properly: the Ok button shows, so the progress box can be
    // closed, and the busy state is cleared.
    EXPECT_TRUE(env.Progress().OkButtonVisible());
    EXPECT_FALSE(view.busy);
  }
}

// Failures outside the known kinds show the system's text and a support address. With no address
// source, or with one that returns an empty string, the built-in address is used; otherwise the
// source's own answer is.
TEST_F(CopyMoveTest, AnyOtherFailureNamesTheSystemTextAndTheSupportAddress) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  // The copy stops at A.MSG, so B.MSG is not tried although it could be copied: the target stays
  // empty and both rows stay selected.
  std::filesystem::remove(env.Host("CAB/A.MSG"));  // gone since the list was built
  const std::pair<std::function<std::string()>, std::string> sources[] = {
      {nullptr, "support@quire.example.org"},
      {[] { return std::string(); }, "support@quire.example.org"},
      {[] { return std::string("help@example.org"); }, "help@example.org"},
  };
  for (const auto& [source, address] : sources) {
    env.Run().SetSupportAddressSource(source);
    Select({"A.MSG", "B.MSG"});
    env.Boxes().Clear();
    Answer(Answer::Yes);
    Answer(Answer::Ok);
    RunCopyCommand(list, 0);
    EXPECT_EQ(Shown().back(), "File not found -- Please contact Velk Ltd. at " + address +
                                  " if there seems to be a bug.  Thanks.");
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"A.MSG", "B.MSG"}));
  }
  EXPECT_TRUE(HostNames("TARGET").empty());
}

// Feeds error numbers through the platform's own throwing function, so the text is chosen from the
// same exception type that file operations raise. This reaches conditions that are hard to bring
// about on a real disk.
TEST(TransferFailureTextTest, HostFailuresMapOntoTheThreeKindsAndTheRest) {
  const std::string access = "Access to that drive or other device is not available.  Check to see if the ";
  const std::string device = "Device is unavailable for some reason.  Is your diskette loaded properly?";
  struct Case {
    int err;
    std::string copyText, moveText;
  };
  // An exceeded quota and a file over the size limit count as a full disk, since the same advice
  // applies. Only the access group differs between copy and move. EIO belongs to none of the three
  // kinds and falls through to the system text with the support address.
  const Case cases[] = {
      {ENOSPC, kDiskFull, kDiskFull},
      {EDQUOT, kDiskFull, kDiskFull},
      {EFBIG, kDiskFull, kDiskFull},
      {EACCES, access + "target disk or file is write protected.",
       access + "source or target disk, or perhaps an individual file, is write protected."},
      {EPERM, access + "target disk or file is write protected.",
       access + "source or target disk, or perhaps an individual file, is write protected."},
      {EROFS, access + "target disk or file is write protected.",
       access + "source or target disk, or perhaps an individual file, is write protected."},
      {ENXIO, device, device},
      {ENODEV, device, device},
      {ENOMEDIUM, device, device},
      {EIO, "Device I/O error -- Please contact Velk Ltd. at support@quire.example.org if there seems to be a bug.  Thanks.",
       "Device I/O error -- Please contact Velk Ltd. at support@quire.example.org if there seems to be a bug.  Thanks."},
  };
  for (const Case& c : cases) {
    try {
      platform::ThrowErrno(c.err);
    } catch (const platform::FileError& error) {
      EXPECT_EQ(TransferFailureText(error, TransferKind::Copy, kDefaultSupportAddress), c.copyText) << c.err;
      EXPECT_EQ(TransferFailureText(error, TransferKind::Move, kDefaultSupportAddress), c.moveText) << c.err;
    }
  }
}

// The frame's target box shows what the watcher is told: it must name the fallback before
// the question is asked, and the files must go where it says.
TEST_F(CopyMoveTest, AMissingTargetFallsBackAndTheBoxAndTheQuestionNameTheFallback) {
  WriteMails({"A.MSG"});
  Open("CAB");
  // Pairs the directory reported to the watcher with the number of boxes shown at that moment,
  // which fixes the order of events. The comparison operator is needed to compare whole vectors of
  // these records.
  struct Told {
    std::string directory;
    size_t boxesShownBefore;
    bool operator==(const Told&) const = default;
  };
  std::vector<Told> told;
  env.Run().SetTargetDirectoryWatcher([&](const std::string& dir) { told.push_back({dir, env.Boxes().Shown().size()}); });
  // The copy has to come first: it leaves A.MSG in CAB for the move, which then takes it away.
  const std::pair<void (*)(FileListCore&, bool), std::string> commands[] = {
      {RunCopyCommand, "Are you sure you want to copy 1 files?"},
      {RunMoveCommand, "Are you sure you want to move these 1 files to C:\\?"},
  };
  for (const auto& [command, question] : commands) {
    // The target must exist while it is set and is removed only afterwards, so it is the command
    // that finds it missing.
    env.MakeDir("TARGET");
    env.Run().SetTargetDirectory(env.DosDir("TARGET"));
    std::filesystem::remove(env.Host("TARGET"));
    // The fallback directory is the drive's root, where the first round leaves its copy. Without
    // this removal the second round would meet an extra overwrite question. Removing a file that
    // is not there is no error, so the first round passes through here too.
    std::filesystem::remove(env.Host("A.MSG"));
    // Drops anything the set-up just above reported, so only the command's own reports are
    // compared.
    told.clear();
    env.Boxes().Clear();
    const std::string fallback = "The target directory " + env.DosDir("TARGET") + " no longer exists. Use C:\\ instead?";
    Answer(Answer::No);  // the fallback refused: nothing done, the stored target kept
    command(list, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{fallback});
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(env.Run().StoredTargetDirectory(), env.DosDir("TARGET"));
    EXPECT_FALSE(env.Exists("A.MSG"));
    env.Boxes().Clear();
    Answer(Answer::Yes, 2);  // the fallback, then the operation's own question
    command(list, 1);
    EXPECT_EQ(told, (std::vector<Told>{{"C:\\", 1}})) << question;
    EXPECT_EQ(Shown(), (std::vector<std::string>{fallback, question}));
    EXPECT_TRUE(env.Exists("A.MSG")) << question;
  }
  // The watcher holds a reference to the local vector, while the run object belongs to the fixture
  // and outlives this body, so it is taken out before the vector goes.
  env.Run().SetTargetDirectoryWatcher(nullptr);
  EXPECT_TRUE(HostNames("CAB").empty());  // moved at last
}

// A Yes to overwriting does not override the read-only mark. The mark has to be respected by the
// command itself, because POSIX would let a finished temporary file be renamed over a read-only
// one.
TEST_F(CopyMoveTest, YesToOverwritingAReadOnlyFileFailsWithAccessDeniedAndKeepsIt) {
  WriteMails({"A.MSG", "B.MSG"});
  const std::pair<void (*)(FileListCore&, bool), const char*> commands[] = {{RunCopyCommand, kCopyAccess},
                                                                              {RunMoveCommand, kMoveAccess}};
  for (const auto& [command, text] : commands) {
    env.WriteFile("TARGET/A.MSG", "read-only copy");
    MakeReadOnly(env.Host("TARGET/A.MSG"));
    Open("CAB");
    env.Boxes().Clear();
    Answer(Answer::Yes, 2);
    // Closes the access text that follows the two Yes answers.
    Answer(Answer::Ok);
    command(list, 1);
    EXPECT_EQ(Shown().back(), text);
    EXPECT_EQ(env.ReadFile("TARGET/A.MSG"), "read-only copy");
    EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"A.MSG"}) << "stopped before B.MSG, no temporary";
    EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"A.MSG", "B.MSG"}));
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"A.MSG", "B.MSG"}));
    // Lets the next round write its own copy, since opening the read-only file for writing could
    // fail. The removal works because the directory itself is writable.
    std::filesystem::remove(env.Host("TARGET/A.MSG"));
  }
}

// The read-only mark is respected before anything is written: the target stays empty, so no copy
// is left beside a source that could not be moved. The run also stops there, and B.MSG stays where
// it was.
TEST_F(CopyMoveTest, AReadOnlySourceIsNotMoved) {
  WriteMails({"A.MSG", "B.MSG"});
  MakeReadOnly(env.Host("CAB/A.MSG"));
  Open("CAB");
  Answer(Answer::Yes);
  Answer(Answer::Ok);
  RunMoveCommand(list, 1);
  EXPECT_EQ(Shown().back(), kMoveAccess);
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"A.MSG", "B.MSG"}));
  EXPECT_TRUE(HostNames("TARGET").empty());
}

// The failure's advice is "choose 'copy selected files' to complete": that needs the rows not
// moved to be selected after the list was refilled.
TEST_F(CopyMoveTest, AFailedMoveLeavesTheRowsNotMovedSelected) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG", "D.MSG"});
  env.WriteFile("CAB/PLAIN.TXT", "not a message");
  Open("CAB");
  std::filesystem::remove(env.Host("CAB/B.MSG"));  // gone since the list was built
  Select({"A.MSG", "B.MSG", "D.MSG"});
  Answer(Answer::Yes);
  Answer(Answer::Ok);
  // A.MSG is moved, B.MSG fails because it is gone, and D.MSG is not reached. C.MSG was never
  // selected and must not become so when the selection is put back.
  RunMoveCommand(list, 0);
  EXPECT_EQ(Shown().back(), "File not found -- Please contact Velk Ltd. at support@quire.example.org if there "
                            "seems to be a bug.  Thanks.");
  // B.MSG is still listed although it is no longer on disk: the refill drops the rows that were
  // moved and does not read the directory again.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"B.MSG", "C.MSG", "D.MSG", "PLAIN.TXT"}));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"B.MSG", "D.MSG"}));
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"A.MSG"});
}

// The panel is cleared only if the file it shows really left the directory. A refused overwrite
// keeps B.MSG and its details, so the count stays 0; moving A.MSG, which meets no file in the
// target, raises it to 1.
TEST_F(CopyMoveTest, TheDetailPanelIsClearedWhenItsFileIsMovedAway) {
  WriteMails({"A.MSG", "B.MSG"});
  env.WriteFile("TARGET/B.MSG", "old");
  Open("CAB");
  DetailPanel panel;
  view.Click(Row("B.MSG"));
  ASSERT_TRUE(ClickLastLine(list, panel));
  Answer(Answer::Yes);
  Answer(Answer::No);  // not overwritten: B.MSG stays
  RunMoveCommand(list, 0);
  EXPECT_EQ(view.detailClears, 0);
  view.Click(Row("A.MSG"));
  ASSERT_TRUE(ClickLastLine(list, panel));
  Answer(Answer::Yes);
  RunMoveCommand(list, 0);
  EXPECT_EQ(view.detailClears, 1);
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"B.MSG"});
}

// A refusal is not a failure: the run goes on to C.MSG, and the refused row stays in the list but
// loses its selection, unlike the rows left over by a failed move.
TEST_F(CopyMoveTest, MoveWithRefusedOverwritesKeepsThoseFilesAndRows) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  env.WriteFile("TARGET/B.MSG", "old");
  Open("CAB");
  // Read before the move, because afterwards there is no source left to compare with.
  const std::string sourceA = env.ReadFile("CAB/A.MSG");
  Answer(Answer::Yes);
  Answer(Answer::No);
  RunMoveCommand(list, 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Are you sure you want to move these 3 files to " + env.DosDir("TARGET") + "?",
                         "File B.MSG exists in target directory.  Overwrite?"}));
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"B.MSG"});
  // All three names are in the target, but B.MSG is the file that was there before, as its content
  // shows further down.
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"A.MSG", "B.MSG", "C.MSG"}));
  EXPECT_EQ(env.ReadFile("TARGET/A.MSG"), sourceA);
  EXPECT_EQ(env.ReadFile("TARGET/B.MSG"), "old");
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"B.MSG"});
  EXPECT_EQ(view.Captions(), (std::vector<std::string>{"..", "Subject 2"}));
  EXPECT_TRUE(view.SelectedLines().empty());
  EXPECT_EQ(env.Progress().Caption(), "Moving Files");
  EXPECT_EQ(env.Progress().Text(), "2 files moved out of 3");
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_FALSE(view.busy);
}

TEST_F(CopyMoveTest, MoveInterruptedByAFullDiskDropsTheMovedRowsAndKeepsTheRest) {
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("TARGET"), "64k"));
  // Two bodies take 48000 of the 65536 bytes, and the remaining 17536 cannot hold a third of
  // 24000.
  WriteMails({"F1.MSG", "F2.MSG", "F3.MSG", "F4.MSG"}, std::string(24000, 'z'));
  Open("CAB");
  const std::string third = env.ReadFile("CAB/F3.MSG");
  Answer(Answer::Yes);
  Answer(Answer::Ok);
  RunMoveCommand(list, 1);
  EXPECT_EQ(Shown().back(), kDiskFull);
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"F1.MSG", "F2.MSG"}));
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"F3.MSG", "F4.MSG"}));
  // The source of the interrupted file is still there with its full content, so the failed attempt
  // lost nothing.
  EXPECT_EQ(env.ReadFile("CAB/F3.MSG"), third);
  // Compacted and refilled: no blank rows of the moved files.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"F3.MSG", "F4.MSG"}));
  EXPECT_EQ(view.Captions(), (std::vector<std::string>{"..", "Subject 3", "Subject 4"}));
  EXPECT_EQ(env.Progress().Text(), "2 files moved out of 4");
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_FALSE(view.busy);
}

}  // namespace

namespace {

// The target is listed a bounded number of times however many files go into it, and what a
// copy made there counts at once for the names that follow, without regard to case.
TEST_F(CopyMoveTest, CopiesIntoAFullDirectoryListItABoundedNumberOfTimes) {
  for (int i = 0; i < 300; ++i) env.WriteFile("TARGET/OLD" + std::to_string(i) + ".MSG", "old");
  // Differs from B.MSG only in case. The host file system tells the two apart, so a plain check
  // for the exact name would miss it and copy a second file beside it.
  env.WriteFile("TARGET/b.msg", "old b");
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("NEW" + std::to_string(i) + ".MSG");
  names.push_back("B.MSG");
  names.push_back("nEw7.MsG");  // meets NEW7.MSG, copied before it
  for (size_t i = 0; i < names.size(); ++i) {
    // Starting at 100 keeps each number at three digits, so the order as text equals the order as
    // numbers; with 9 and 10 it would not. NEW7.MSG gets 107 and nEw7.MsG 131, so the first is
    // already in the target when the second is reached.
    std::string subject = std::to_string(100 + i);  // sorts in the order of the names
    env.WriteFile("CAB/" + names[i], opsfixture::Mail("Subject " + subject));
  }
  Open("CAB");
  Answer(Answer::Yes);
  // One No for B.MSG, which meets the old b.msg, and one for nEw7.MsG, which meets the copy made
  // earlier in the same run.
  Answer(Answer::No, 2);
  // Taken after the list was opened, so the difference covers only the command's own listings.
  // Listing the target afresh for each of the 32 files would go far beyond the limit of 3.
  const int64_t listings = platform::host::Counts().listings;
  RunCopyCommand(list, 1);
  EXPECT_LE(platform::host::Counts().listings - listings, 3);
  const std::vector<std::string> shown = Shown();
  EXPECT_EQ(shown, (std::vector<std::string>{"Are you sure you want to copy 32 files?",
                                             "File B.MSG exists in target directory.  Overwrite?",
                                             "File nEw7.MsG exists in target directory.  Overwrite?"}));
  EXPECT_EQ(env.ReadFile("TARGET/b.msg"), "old b");
  EXPECT_EQ(env.ReadFile("TARGET/NEW29.MSG"), env.ReadFile("CAB/NEW29.MSG"));
  EXPECT_FALSE(env.Exists("TARGET/nEw7.MsG"));
  // 300 old files and b.msg make 301, and the 30 new ones bring it to 331. The two refused names
  // add nothing.
  EXPECT_EQ(HostNames("TARGET").size(), 301u + 30u);  // no temporary left
}

}  // namespace

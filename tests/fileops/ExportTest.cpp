/*
 * Exports messages through RunExportFilesCommand with a scripted dialog in place of the form, then
 * checks the files in TARGET, the boxes, the progress box and the list's busy state. Run stores
 * the choice in the dialog and starts the command; Exported builds the expected text of one
 * message from the loader and the header builder. A long body does not stay in memory but passes
 * through an overflow file in QUIRE, and the second fixture follows those files through failed
 * loads, writes and removals by arming file system faults.
 */
#include <fstream>

#include "platform/DoEvents.h"
#include "cabinet/MessageText.h"
#include "fileops/Export.h"
#include "fileops/FileOpsFixtures.h"
#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "support/SampleMessages.h"

using opsfixture::FileOpsTest;
using platform::Answer;

namespace {

// Returns the prepared choice at once, with nullopt standing for Cancel, and counts its calls so a
// test can tell that no dialog was shown.
class ScriptedExportDialog : public ExportDialog {
 public:
  std::optional<ExportChoice> ShowModal() override {
    ++shows;
    return choice;
  }
  std::optional<ExportChoice> choice;
  int shows = 0;
};

// The first field selects numbered files, the second is the stub and the third the single name.
// The field of the other mode is left empty, as the real form leaves it.
ExportChoice Numbered(const std::string& stub) { return {true, stub, ""}; }
ExportChoice Single(const std::string& name) { return {false, "", name}; }

class ExportTest : public FileOpsTest {
 protected:
  // What an export writes for one message: its header text block, then its body.
  std::string Exported(const std::string& relative) {
    LoadedMessage record;
    LoadMessage(env.Drives(), record, env.Dos(relative), env.Boxes(), env.Run().GetDateStyle());
    std::string body = record.Body;
    // Once a body has overflowed, the record's own Body is not the whole text. OverflowFile is a
    // DOS path, so the part after the last backslash is taken and read from QUIRE on the host: a
    // path ending in \QUIRE\ovf1234.tmp gives ovf1234.tmp.
    if (record.Overflowed != 0) body = env.ReadFile("QUIRE/" + record.OverflowFile.substr(record.OverflowFile.rfind('\\') + 1));
    return BuildHeaderText(record, env.Run().GetDateStyle()) + body;
  }
  // As for deleting, 1 exports every message of the list and 0 the selected ones.
  void Run(int16_t all, const std::optional<ExportChoice>& choice) {
    dialog.choice = choice;
    RunExportFilesCommand(list, all, dialog);
  }
  ScriptedExportDialog dialog;
};

TEST_F(ExportTest, NumberedFilesTakeTheLowestFreeNumbersEachTime) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  env.WriteFile("TARGET/zorb0001.txt", "one");
  // Upper case on purpose: names are compared without regard to case, so this file occupies number
  // 3 for the stub "zorb".
  env.WriteFile("TARGET/ZORB0003.TXT", "three");
  Open("CAB");
  Run(1, Numbered("zorb"));
  // With 1 and 3 taken, the three messages get 2, 4 and 5. Gaps are filled and nothing is
  // overwritten.
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"ZORB0003.TXT", "zorb0001.txt", "zorb0002.txt",
                                                           "zorb0004.txt", "zorb0005.txt"}));
  EXPECT_EQ(env.ReadFile("TARGET/zorb0002.txt"), Exported("CAB/A.MSG"));
  EXPECT_EQ(env.ReadFile("TARGET/zorb0004.txt"), Exported("CAB/B.MSG"));
  EXPECT_EQ(env.ReadFile("TARGET/zorb0005.txt"), Exported("CAB/C.MSG"));
  EXPECT_EQ(env.ReadFile("TARGET/zorb0001.txt"), "one");
  EXPECT_EQ(env.ReadFile("TARGET/ZORB0003.TXT"), "three");
  EXPECT_EQ(env.Progress().Caption(), "Exporting Files");
  EXPECT_EQ(env.Progress().Texts(), (std::vector<std::string>{"0 files exported out of 3", "1 files exported out of 3",
                                                              "2 files exported out of 3", "3 files exported out of 3"}));
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  // Busy goes on once and off once for the whole export, not for each file.
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Shown().empty());
}

// Stop between two numbered files: those written are whole, the count says how many.
TEST_F(ExportTest, StopEndsANumberedExportBetweenTwoFiles) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG", "D.MSG"});
  Open("CAB");
  // Stop is pressed from an event turn, at the moment the text reports two files. The export has
  // to notice it before it starts the third.
  env.Run().SetEventTurnHook([this] {
    if (env.Progress().Text() == "2 files exported out of 4") env.Progress().PressStop();
  });
  Run(1, Numbered("part"));
  // The hook captures this test, so it is taken out as soon as the run is over.
  env.Run().SetEventTurnHook({});
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"part0001.txt", "part0002.txt"}));
  EXPECT_EQ(env.ReadFile("TARGET/part0002.txt"), Exported("CAB/B.MSG"));
  EXPECT_EQ(env.Progress().Text(), "2 files exported out of 4");
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false}));
}

TEST_F(ExportTest, StubsAreCheckedWhenTheyAreUsed) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  Run(1, Numbered("a"));
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"a0001.txt", "a0002.txt"}));
  Run(1, Numbered("abcdef"));  // as the box leaves it: abcd
  EXPECT_TRUE(env.Exists("TARGET/abcd0001.txt"));
  EXPECT_TRUE(env.Exists("TARGET/abcd0002.txt"));

  // The two good runs have filled the history; emptied here, it shows that a refused stub never
  // turns busy on.
  view.busyHistory.clear();
  Answer(Answer::Ok);
  Run(1, Numbered("..\\x"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not valid characters for a filename."});
  // Two files from each of the two good runs, and none from the refused one.
  EXPECT_EQ(HostNames("TARGET").size(), 4u);
  EXPECT_TRUE(view.busyHistory.empty());
  EXPECT_TRUE(env.Progress().OkButtonVisible());
}

TEST_F(ExportTest, SingleFileHoldsEveryMessageInListOrder) {
  WriteMails({"A.MSG", "B.MSG", "C.MSG"});
  Open("CAB");
  Select({"A.MSG", "C.MSG"});
  Run(0, Single("report"));
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"report.txt"});
  // The messages follow each other with nothing in between, and B.MSG, not selected, is absent.
  EXPECT_EQ(env.ReadFile("TARGET/report.txt"), Exported("CAB/A.MSG") + Exported("CAB/C.MSG"));
  EXPECT_EQ(env.Progress().Text(), "2 files exported out of 2");
  Run(0, Single("report.doc"));
  EXPECT_TRUE(env.Exists("TARGET/report.doc"));
}

TEST_F(ExportTest, SingleFileNamesAreRefusedWhenInvalidOrTaken) {
  WriteMails({"A.MSG"});
  env.WriteFile("TARGET/taken.txt", "keep me");
  Open("CAB");
  // The extension is added before the search for an existing file, so "taken" collides with
  // taken.txt, and "TAKEN.TXT" does so whatever its case. The second name would lead out of TARGET
  // to the message itself.
  const std::pair<std::string, std::string> cases[] = {
      {"my report", "Not a valid filename"},
      {"..\\CAB\\A.MSG", "Not a valid filename"},
      {"taken", "A file by that name already exists."},
      {"TAKEN.TXT", "A file by that name already exists."},
  };
  for (const auto& [name, message] : cases) {
    // Boxes, history and progress box are reset for each case, so one refusal cannot pass on the
    // strength of the one before.
    env.Boxes().Clear();
    view.busyHistory.clear();
    env.Progress() = platform::RecordingProgressBox();
    Answer(Answer::Ok);
    Run(1, Single(name));
    EXPECT_EQ(Shown(), std::vector<std::string>{message}) << name;
    EXPECT_FALSE(view.busy) << name;
    EXPECT_TRUE(env.Progress().OkButtonVisible()) << name;
  }
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"taken.txt"});
  EXPECT_EQ(env.ReadFile("TARGET/taken.txt"), "keep me");
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"A.MSG"});
}

TEST_F(ExportTest, CancelAndAnEmptySelectionWriteNothing) {
  WriteMails({"A.MSG"});
  Open("CAB");
  Run(0, Numbered("zorb"));  // nothing selected: no dialog
  EXPECT_EQ(dialog.shows, 0);
  Run(1, std::nullopt);  // Cancel
  EXPECT_EQ(dialog.shows, 1);
  // Checked before the third run, because an empty stub is only noticed once the progress box is
  // up.
  EXPECT_EQ(env.Progress().Shows(), 0);
  Run(1, Numbered(""));  // an empty stub stops after the box was shown
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_TRUE(HostNames("TARGET").empty());
  EXPECT_TRUE(view.busyHistory.empty());
}

TEST_F(ExportTest, OutOfNamesAfter9999) {
  WriteMails({"A.MSG"});
  Open("CAB");
  // Takes every number four digits can hold, a0001 to a9999, so none is free for the one message.
  for (int k = 1; k <= 9999; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "/a%04d.txt", k);
    // The temporary stream creates an empty file and closes it at the end of the statement, so
    // thousands of files are never open together.
    std::ofstream(env.Host("TARGET") + name);
  }
  Answer(Answer::Ok);
  Run(1, Numbered("a"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Out of names!"});
  EXPECT_EQ(HostNames("TARGET").size(), 9999u);
  EXPECT_FALSE(view.busy);
  EXPECT_TRUE(env.Progress().OkButtonVisible());
}

TEST_F(ExportTest, LongBodiesComeWholeFromTheOverflowFile) {
  std::string body;
  // Numbered words make each stretch of the text different, so a piece lost, repeated or moved
  // would show.
  for (int i = 0; body.size() < 45000; ++i) body += "word" + std::to_string(i) + " ";
  WriteMails({"LONG.MSG"}, body);
  Open("CAB");
  Run(1, Numbered("long"));
  const std::string written = env.ReadFile("TARGET/long0001.txt");
  EXPECT_EQ(written, Exported("CAB/LONG.MSG"));
  // Exported uses the same loader as the export, so the body is also compared with the text it was
  // made from.
  EXPECT_NE(written.find(body), std::string::npos);
}

TEST_F(ExportTest, OverflowBodiesAreCopiedByteForByte) {
  std::string bytes;
  // Runs through all 256 byte values again and again, among them zero, line ends and the DOS
  // end-of-file character, which a copy in text mode could change.
  for (int i = 0; i < 12000; ++i) bytes += static_cast<char>(i % 256);
  // The second round has an empty overflow file. The Overflowed flag alone decides where the body
  // comes from, so the output is then just "head" and not the text in Body.
  for (const std::string& content : {bytes, std::string()}) {
    env.WriteFile("QUIRE/ovf1234.tmp", content);
    LoadedMessage message;
    message.Overflowed = 1;
    message.Body = "only the first part";
    message.OverflowFile = env.Dos("QUIRE/ovf1234.tmp");
    {
      platform::BinaryFile out = platform::BinaryFile::CreateNew(env.Drives(), env.Dos("TARGET/OUT.TXT"));
      out.Write("head");
      WriteMessageBody(env.Drives(), out, message);
      out.Close();
    }
    EXPECT_EQ(env.ReadFile("TARGET/OUT.TXT"), "head" + content);
    EXPECT_TRUE(env.Exists("QUIRE/ovf1234.tmp"));  // left in place
    // Cleared away so that the next round can create the file anew.
    std::filesystem::remove(env.Host("TARGET/OUT.TXT"));
  }
}

TEST_F(ExportTest, AFullDiskShowsTheSystemTextAloneAndLeavesNoPartialFile) {
  // The bodies alone set the limit: two take 48000 bytes and fit in 65536, while a third would
  // bring them to 72000. The disk therefore fills during C.MSG.
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("TARGET"), "64k"));
  WriteMails({"A.MSG", "B.MSG", "C.MSG"}, std::string(24000, 'q'));
  Open("CAB");
  Answer(Answer::Ok);
  Run(1, Numbered("zorb"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Disk full"});
  EXPECT_EQ(env.ReadFile("TARGET/zorb0001.txt"), Exported("CAB/A.MSG"));
  EXPECT_EQ(env.ReadFile("TARGET/zorb0002.txt"), Exported("CAB/B.MSG"));
  // The file being written goes, and with it its temporary name.
  EXPECT_EQ(HostNames("TARGET"), (std::vector<std::string>{"zorb0001.txt", "zorb0002.txt"}));
  // The count stays at the files that were completed.
  EXPECT_EQ(env.Progress().Text(), "2 files exported out of 3");
  EXPECT_FALSE(view.busy);
  EXPECT_TRUE(env.Progress().OkButtonVisible());
}

}  // namespace

namespace {

class ExportOverflowTest : public FileOpsTest {
 protected:
  // Runs even when an assertion has ended the test early. It also comes before the base class is
  // destroyed, so an armed fault reaches neither its cleanup nor the next test.
  ~ExportOverflowTest() override { platform::faults::Reset(); }
  void Run() {
    ScriptedExportDialog dialog;
    dialog.choice = {true, "long", ""};
    RunExportFilesCommand(list, 1, dialog);
  }
};

// The overflow file of each message goes once the export is done with it, on every way out:
// written, failed to load, failed to write.
TEST_F(ExportOverflowTest, EveryOverflowFileGoesWhateverBecameOfItsMessage) {
  WriteMails({"A.MSG"}, std::string(45000, 'a'));  // long enough to overflow
  fixture::StorySpec story = sample::Story();       // a long story whose end is missing
  story.body = std::string(40000, 's');
  // Declares 60000 characters where 40000 follow, so the load runs into the end of the file after
  // enough text to overflow.
  story.declaredLength = 60000;
  env.WriteFile("CAB/CUT.MSG", fixture::MakeEnsStory(story));
  Open("CAB");
  env.AllowUnexpectedBoxes();
  Run();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Input past end of file"});
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"long0001.txt"});
  EXPECT_TRUE(HostNames("QUIRE").empty());

  // Leaves A.MSG as the only message; Open reads the directory again so that the list forgets the
  // broken one.
  std::filesystem::remove(env.Host("CAB/CUT.MSG"));
  Open("CAB");
  env.Boxes().Clear();
  // The load writes the overflow file in two pieces; the third write goes to the output.
  platform::faults::ArmFor(platform::FsCall::Write, 3, ENOSPC);
  Run();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Disk full"});
  // This is the file of the first run. The failed one would have been long0002.txt, and no part of
  // it remains.
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"long0001.txt"});
  EXPECT_TRUE(HostNames("QUIRE").empty());
}

TEST_F(ExportOverflowTest, AnOverflowFileThatCannotBeRemovedIsReported) {
  WriteMails({"A.MSG"}, std::string(45000, 'a'));
  Open("CAB");
  env.AllowUnexpectedBoxes();
  // The first removal to be attempted is refused, and in this run that is the overflow file's.
  platform::faults::ArmFor(platform::FsCall::Unlink, 1, EACCES);
  Run();
  ASSERT_EQ(Shown().size(), 1u);
  // Only the fixed parts of the message are compared, since the rest of the overflow file's name
  // is not known here.
  EXPECT_NE(Shown()[0].find("\\QUIRE\\ovf"), std::string::npos) << Shown()[0];
  EXPECT_NE(Shown()[0].find("could not be removed: Permission denied"), std::string::npos) << Shown()[0];
}

}  // namespace

/*
 * Checks the list core without a real window: FileListCore scans directories made by
 * TestEnvironment and reports to a fake view that records lines, busy changes and messages. A test
 * writes its files, sets the current directory and then either builds the whole list, which also
 * sorts and fills the view, or runs the bare scan to see the entries in listing order. The
 * selection and compacting tests skip the disk and give the core ready-made entries. The last
 * groups count file accesses and event turns, and compare scans on several threads with a scan on
 * one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>
#include <set>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "filelist/FileList.h"
#include "filelist/ListFixtures.h"
#include "filelist/Sorting.h"
#include "platform/DoEvents.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "platform/HostCalls.h"
#include "platform/ParallelChunks.h"
#include "support/FakeFileListView.h"
#include "support/SortOracle.h"
#include "support/TestEnvironment.h"

using namespace listfixture;

namespace {

// The members are built in the order they stand in, and the core takes references to the view and
// to the environment's run. It therefore has to stay last, so that it is built after them and
// destroyed before them.
class ScanTest : public ::testing::Test {
 protected:
  // Leaves out entry 0, the parent line, whose file name is empty. The result is a copy keyed by
  // file name; looking up a missing name with [] adds a blank entry, so check the size before
  // doing so.
  std::map<std::string, FileEntry> ByName() const {
    std::map<std::string, FileEntry> entries;
    for (size_t i = 1; i < core.Entries().size(); ++i) entries[core.Entries()[i].FileName] = core.Entries()[i];
    return entries;
  }
  // The core builds the list of its current directory, so that has to be set first. The argument
  // is relative to drive C: "D" becomes "C:\D\" and the empty string the root.
  void Build(const std::string& relativeDir) {
    core.SetCurrentDir(env.DosDir(relativeDir));
    core.BuildFileList();
  }

  TestEnvironment env;
  FakeFileListView view;
  FileListCore core{view, env.Run()};
};

// An empty directory still has one entry. The parent line carries kind 13, no file name, and in
// Dir the directory it leads to, here "C:\", where other entries hold the directory they lie in.
TEST_F(ScanTest, EmptyDirectoryGivesOnlyTheParentLine) {
  env.MakeDir("EMPTY");
  Build("EMPTY");
  ASSERT_EQ(core.Entries().size(), 1u);
  const FileEntry& parent = core.Entries()[0];
  EXPECT_EQ(parent.Caption, "..");
  EXPECT_EQ(parent.Kind, 13);
  EXPECT_EQ(parent.Group, 0);
  EXPECT_EQ(parent.Dir, "C:\\");
  EXPECT_EQ(parent.FileName, "");
  EXPECT_EQ(view.Captions(), std::vector<std::string>{".."});
  EXPECT_EQ(view.pathName, "C:\\EMPTY\\");
  EXPECT_EQ(env.Progress().Caption(), "Creating file list");
  EXPECT_EQ(env.Progress().Texts().front(), "Analyzing Files");
  EXPECT_FALSE(env.Progress().IsVisible());
}

// The root has nothing above it, so its parent line points back to "C:\". A double click on it
// then lists the root again instead of leaving the drive.
TEST_F(ScanTest, RootDirectoryHasAParentLineLeadingToItself) {
  env.WriteFile("A.TXT", "plain text file");
  Build("");
  EXPECT_EQ(core.Entries()[0].Dir, "C:\\");
  EXPECT_EQ(core.Entries()[0].Caption, "..");
}

// For a readable message the kind is the type in the file, the group is 20 and the caption is the
// subject. Bad headers get kind 12 and group 0 and keep their file name as caption, as plain files
// do with kind 0. One bad file must not end the scan for the files after it.
TEST_F(ScanTest, EveryKindOfFileIsExaminedAndTheScanGoesOnAfterBadOnes) {
  env.WriteFile("D/MAIL.MSG", Mail("Lunch", "Alice", "Bob"));
  env.WriteFile("D/FORUM.MSG", Mail("Re: Modems", "Carol", "All", fixture::MakeStamp(1995, 3, 14), 2));
  env.WriteFile("D/THREAD.THD", Thread("Old thread"));
  env.WriteFile("D/ART.TXT", Article("Weekly news"));
  env.WriteFile("D/STORY.ENS", Article("Story", 6));
  env.WriteFile("D/INFO.MSG", Article("Infoplex note", 4));
  // A type of 9 passes through unchanged and still counts as a message, whereas the type 0 in the
  // next file makes it a plain file, captioned with its name.
  env.WriteFile("D/ODD.MSG", Article("Odd type", 9));
  env.WriteFile("D/ZERO.MSG", Article("Zero type", 0));
  env.WriteFile("D/PLAIN.TXT", "Just some text, not a message.");
  env.WriteFile("D/BADHEAD.MSG", OverflowingHeader());
  // Keeps just the first 20 bytes of a mail, so the file starts like a message but ends too early
  // to be read as one.
  env.WriteFile("D/SHORT.MSG", Mail("Cut off", "A", "B").substr(0, 20));
  env.MakeDir("D/SUB");
  Build("D");

  auto entries = ByName();
  // Eleven files and the directory SUB. The count is asserted before the lookups in the table,
  // which would otherwise add blank entries for missing names.
  ASSERT_EQ(entries.size(), 12u);
  struct Expected {
    const char* name;
    int16_t kind, group;
    const char* caption;
    const char* from;
    const char* to;
  };
  const Expected table[] = {
      {"MAIL.MSG", 1, 20, "Lunch", "Alice", "Bob"},
      {"FORUM.MSG", 2, 20, "Re: Modems", "Carol", "All"},
      {"THREAD.THD", 3, 20, "Old thread", "", ""},
      {"ART.TXT", 5, 20, "Weekly news", "", ""},
      {"STORY.ENS", 6, 20, "Story", "", ""},
      {"INFO.MSG", 4, 20, "Infoplex note", "", ""},
      {"ODD.MSG", 9, 20, "Odd type", "", ""},
      {"ZERO.MSG", 0, 0, "ZERO.MSG", "", ""},
      {"PLAIN.TXT", 0, 0, "PLAIN.TXT", "", ""},
      {"BADHEAD.MSG", 12, 0, "BADHEAD.MSG", "", ""},
      {"SHORT.MSG", 12, 0, "SHORT.MSG", "", ""},
      {"SUB", 10, 10, "SUB", "", ""},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    const FileEntry& entry = entries[e.name];
    EXPECT_EQ(entry.Kind, e.kind);
    EXPECT_EQ(entry.Group, e.group);
    EXPECT_EQ(entry.Caption, e.caption);
    EXPECT_EQ(entry.From, e.from);
    EXPECT_EQ(entry.To, e.to);
    EXPECT_EQ(entry.Dir, "C:\\D\\");
    // A date text exists exactly for the entries of group 20, so it is present for the odd type 9
    // and absent for the type 0, the bad headers and the directory.
    EXPECT_EQ(entry.DateText.empty(), e.group != 20);
  }
  EXPECT_EQ(entries["MAIL.MSG"].DateText, "12:00:00   3-14-1995");
}

// With an index present, GENERAL and the numbered directories become folders of kind and group 11.
// The number comes from the directory's name without leading zeros and the title from the index:
// FOLDER00.003 with the title "Travel" gives "Travel - Folder 3".
TEST_F(ScanTest, CabinetDirectoryShowsFoldersWithTheirTitles) {
  env.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{1, "Work"}, {3, "Travel"}, {10, "Hobbies", ' '}}));
  env.MakeDir("CAB/GENERAL");
  env.MakeDir("CAB/FOLDER00.003");
  // Small letters in the name do not keep a directory from being a folder, but its file name stays
  // as it is on the disk, so it is looked up below in small letters.
  env.MakeDir("CAB/folder00.010");
  env.MakeDir("CAB/FOLDER00.007");  // no title in the index
  env.MakeDir("CAB/OTHER");
  Build("CAB");

  EXPECT_TRUE(core.CabinetPresent());
  auto entries = ByName();
  EXPECT_EQ(entries["GENERAL"].Kind, 11);
  EXPECT_EQ(entries["GENERAL"].Group, 11);
  EXPECT_EQ(entries["GENERAL"].Caption, "GENERAL");
  EXPECT_EQ(entries["FOLDER00.003"].Caption, "Travel - Folder 3");
  EXPECT_EQ(entries["FOLDER00.003"].Group, 11);
  EXPECT_EQ(entries["folder00.010"].Caption, "Hobbies - Folder 10");
  // A folder that the index does not know is still a folder. Its title is empty, which leaves the
  // separator at the start of the caption.
  EXPECT_EQ(entries["FOLDER00.007"].Caption, " - Folder 7");
  EXPECT_EQ(entries["FOLDER00.007"].Kind, 11);
  EXPECT_EQ(entries["OTHER"].Kind, 0);
  EXPECT_EQ(entries["OTHER"].Group, 0);
  EXPECT_EQ(entries["CABINET.DAT"].Kind, 0);

  EXPECT_EQ(view.folderShows, 1);
  // These lines come from the index and not from the directories: Folder 1 is listed although no
  // such directory was made, and Folder 7 is absent although its directory exists.
  EXPECT_EQ(view.folderLines,
            (std::vector<std::string>{"Folder 1 - Work", "Folder 3 - Travel", "Folder 10 - Hobbies"}));
}

// The index file decides whether folders are recognised at all. Without a usable record in it,
// GENERAL and FOLDER00.001 are directories like others, with kind and group 10 and their own names
// as captions.
TEST_F(ScanTest, WithoutAUsableIndexFolderDirectoriesArePlainDirectories) {
  struct Case {
    const char* name;
    bool writeIndex;
    std::string index;
  };
  // The second index is long enough to pass the 19-byte preamble but has no record after it. The
  // third holds something like a record, but its 15 characters end inside the preamble.
  const Case cases[] = {
      {"no index", false, ""},
      {"index without folder records", true, std::string(19, '\0') + "nothing of interest here"},
      {"index shorter than its preamble", true, "FOLDER00001Work"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The position in the table makes the directory name, CAB0 to CAB2, so that an index written
    // for one case cannot be found by another.
    std::string dir = std::string("CAB") + std::to_string(&c - cases);
    if (c.writeIndex) env.WriteFile(dir + "/CABINET.DAT", c.index);
    env.MakeDir(dir + "/GENERAL");
    env.MakeDir(dir + "/FOLDER00.001");
    Build(dir);
    EXPECT_FALSE(core.CabinetPresent());
    // The parent line and two directories make three entries; an index file that cannot be used is
    // itself listed and makes the fourth.
    ASSERT_EQ(core.Entries().size(), c.writeIndex ? 4u : 3u);
    for (const FileEntry& entry : core.Entries()) {
      if (entry.FileName == "GENERAL" || entry.FileName == "FOLDER00.001") {
        EXPECT_EQ(entry.Kind, 10);
        EXPECT_EQ(entry.Group, 10);
        EXPECT_EQ(entry.Caption, entry.FileName);
      }
    }
  }
  EXPECT_EQ(view.folderShows, 0);
}

// At 37 characters a path stays whole; from 38 on, the last 37 follow "*** ". The third example is
// 43 long, so its first six characters "C:\LON" go and the text starts with "*** GDIRECTORYNAME".
TEST_F(ScanTest, PathNameBoxShortensPathsLongerThan37Characters) {
  EXPECT_EQ(PathNameText("C:\\"), "C:\\");
  std::string exactly37 = "C:\\" + std::string(33, 'A') + "\\";
  ASSERT_EQ(exactly37.size(), 37u);
  EXPECT_EQ(PathNameText(exactly37), exactly37);
  std::string of38 = "C:\\B" + std::string(33, 'A') + "\\";
  ASSERT_EQ(of38.size(), 38u);
  EXPECT_EQ(PathNameText(of38), "*** " + of38.substr(1));

  env.MakeDir("LONGDIRECTORYNAME/ANOTHERLONGNAME/THIRD");
  Build("LONGDIRECTORYNAME/ANOTHERLONGNAME/THIRD");
  EXPECT_EQ(view.pathName, "*** GDIRECTORYNAME\\ANOTHERLONGNAME\\THIRD\\");
}

// Records at every event turn whether the view was busy. A turn while idle would let the user
// start another operation in the middle of the scan, so not one may occur. The hook refers to two
// locals and is taken off right after the build.
TEST_F(ScanTest, BusyStateBracketsScanSortAndFillAndTheScanYieldsWhileBusy) {
  env.WriteFile("D/A.MSG", Mail("One", "x", "y"));
  env.WriteFile("D/B.MSG", Mail("Two", "x", "y"));
  int yields = 0;
  bool yieldedWhileIdle = false;
  env.Run().SetEventTurnHook([&] {
    ++yields;
    if (!view.busy) yieldedWhileIdle = true;
  });
  Build("D");
  env.Run().SetEventTurnHook({});

  EXPECT_GT(yields, 0);
  EXPECT_FALSE(yieldedWhileIdle);
  // Scan, then the sort and the refill bracket themselves.
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_TRUE(view.listEnabled);
  EXPECT_TRUE(view.listFocused);
  EXPECT_EQ(view.LineCount(), 3);
}

// The old line is put into the view first to show that a failed scan does not refill it. The core,
// however, has already begun its new entries and holds the parent line, so the view and the core
// differ here, which is why the list has to be disabled.
TEST_F(ScanTest, DirectoryThatCannotBeListedEndsTheScanWithTheListDisabled) {
  view.AddLine("old line", 0);
  Build("GONE");
  EXPECT_FALSE(view.busy);
  EXPECT_FALSE(view.listEnabled);
  EXPECT_FALSE(env.Progress().IsVisible());
  ASSERT_EQ(core.Entries().size(), 1u);  // the entries built so far
  EXPECT_EQ(view.Captions(), std::vector<std::string>{"old line"});  // not shown
  EXPECT_EQ(view.incompleteReasons, std::vector<std::string>{"Path not found"});
}

// A listing that fails half-way is no shorter directory: the scan ends as for one that
// cannot be listed, and the view is told why.
TEST_F(ScanTest, AListingThatFailsHalfWayEndsTheScanAndSaysSo) {
  // Thirty files put the armed read well inside the listing, after some names have already been
  // delivered. Those must not be shown as if they were the whole directory.
  for (int i = 0; i < 30; ++i) env.WriteFile("D/M" + std::to_string(i) + ".MSG", Mail("Subject", "x", "y"));
  view.AddLine("old line", 0);
  platform::faults::ArmFor(platform::FsCall::ReadDir, 12, EIO);
  Build("D");
  platform::faults::Reset();
  EXPECT_FALSE(view.listEnabled);
  EXPECT_EQ(view.Captions(), std::vector<std::string>{"old line"});
  EXPECT_EQ(view.incompleteReasons, std::vector<std::string>{"Device I/O error"});
  // The same directory is built again with the fault gone: the list becomes usable with 30
  // messages and the parent line, and the number of reasons stays at 1 because a good scan adds
  // none.
  Build("D");
  EXPECT_TRUE(view.listEnabled);
  EXPECT_EQ(view.LineCount(), 31);
  EXPECT_EQ(view.incompleteReasons.size(), 1u);
}

// A leading dot hides files and directories alike, even a file that is a valid message. The pipe
// must be recognised by its type before an attempt to read it, as opening a pipe for reading waits
// for a writer.
TEST_F(ScanTest, HiddenFilesAndSpecialFilesAreNotListed) {
  env.WriteFile("D/.hidden", Mail("Hidden", "x", "y"));
  env.MakeDir("D/.git");
  env.WriteFile("D/SEEN.MSG", Mail("Seen", "x", "y"));
  ASSERT_EQ(::mkfifo(env.Host("D/PIPE").c_str(), 0600), 0);  // opening it would block the scan
  Build("D");
  EXPECT_EQ(Captions(core.Entries()), (std::vector<std::string>{"..", "Seen"}));
}

// A list box that fails while it is filled.
class FailingView : public FakeFileListView {
 public:
  // Throws before the base class records a line, so the view stays unfilled as soon as it is given
  // more than two entries.
  void ShowLines(const std::vector<FileEntry>& entries) override {
    if (entries.size() > 2) throw std::runtime_error("list box full");
    FakeFileListView::ShowLines(entries);
  }
};

// The exception must end inside FillListBox, with the busy state taken back. List, sort and search
// stay disabled because the view no longer matches the entries, while the four entries themselves
// are kept.
TEST(FillListBoxFailureTest, EndsBusyAndDisablesTheListSortAndSearch) {
  FailingView view;
  RunContext run;
  FileListCore core(view, run);
  core.SetEntries({Parent(), Entry("one", 20), Entry("two", 20), Entry("three", 20)});
  core.FillListBox();
  EXPECT_FALSE(view.busy);
  EXPECT_FALSE(view.listEnabled);
  EXPECT_FALSE(view.sortAndSearchEnabled);
  EXPECT_FALSE(view.listFocused);
  EXPECT_EQ(core.Entries().size(), 4u);
}

// ---- Cabinet index ----------------------------------------------------------------------

TEST_F(ScanTest, CabinetIndexRecordsAreFoundWithoutRegardToCase) {
  // Each record is the word FOLDER, five digits and a title of at most 19 characters. The
  // hand-made one adds "!XYZ" directly after its nineteenth title character, and nothing of that
  // may reach the title.
  std::string index = fixture::MakeCabinetDat({{0, "Inbox"}, {2, "Padded with blanks", ' '}});
  // A hand-made record in small letters, 19 full title characters and no padding.
  index += "folder00010Nineteen characters!XYZ";
  env.WriteFile("CAB/CABINET.DAT", index);
  core.SetCurrentDir(env.DosDir("CAB"));
  // The folder number is the index into the array, so number 10 is found at titles[10]. The stale
  // text at 500 shows that reading an index also blanks the slots it has no record for.
  std::array<std::string, 1000> titles;
  titles[500] = "stale";
  // The return value is the number of records found, not the highest folder number, which is 10
  // here.
  EXPECT_EQ(core.ReadCabinetIndex(titles), 3);
  EXPECT_EQ(titles[0].substr(0, 5), "Inbox");
  EXPECT_EQ(titles[2], "Padded with blanks");
  EXPECT_EQ(titles[10], "Nineteen characters");
  EXPECT_EQ(titles[500], "");
  EXPECT_EQ(FolderListLines(titles),
            (std::vector<std::string>{"Folder 0 - Inbox", "Folder 2 - Padded with blanks",
                                      "Folder 10 - Nineteen characters"}));
}

// The planted record is exactly 19 characters long, 11 for the word and digits and 8 for the
// padded title, so it replaces the preamble without moving what follows. The check of position 19
// confirms that the real record still starts right behind it.
TEST_F(ScanTest, FolderRecordsInsideThePreambleAreIgnored) {
  std::string index = "FOLDER00005Hidden  " + fixture::MakeCabinetDat({{4, "Seen"}}).substr(19);
  ASSERT_EQ(index.find("FOLDER00004"), 19u);
  env.WriteFile("CAB/CABINET.DAT", index);
  core.SetCurrentDir(env.DosDir("CAB"));
  std::array<std::string, 1000> titles;
  EXPECT_EQ(core.ReadCabinetIndex(titles), 1);
  EXPECT_EQ(titles[5], "");
  EXPECT_EQ(FolderListLines(titles), std::vector<std::string>{"Folder 4 - Seen"});
}

// ---- Selection --------------------------------------------------------------------------

class SelectionTest : public ::testing::Test {
 protected:
  // Rows of messages are 1, 3 and 6, those of group 20; the tests below use these numbers. The
  // list box is filled as well, because a selection lives in the view while the groups live in the
  // core's entries, and both go by the same row.
  void SetUp() override {
    core.SetEntries({Parent(),
                     Entry("mail one", 20),
                     Entry("SUBDIR", 10, 10),
                     Entry("mail two", 20, 2),
                     Entry("PLAIN.TXT", 0, 0),
                     Entry("Folder", 11, 11),
                     Entry("info", 20, 4)});
    core.FillListBox();
  }
  TestEnvironment env;
  FakeFileListView view;
  FileListCore core{view, env.Run()};
};

// Of the five selected rows just 1 and 6 are messages. The list passed in starts with 99 and 98 to
// show that it is replaced and not added to, and the view's selection is reduced to the same rows,
// so the user sees what the command will act on.
TEST_F(SelectionTest, OnlyMessageLinesAreCollectedAndTheOthersDeselected) {
  view.SelectLines({0, 1, 2, 4, 6});
  RowList selected{99, 98};
  EXPECT_EQ(core.CollectSelection(selected, 0), 2);
  EXPECT_EQ(selected, (RowList{1, 6}));
  EXPECT_EQ(view.SelectedLines(), (std::vector<int>{1, 6}));
}

// Rows 0, 2, 4 and 5 are the parent line, a directory, a plain file and a folder. With no message
// among them the result is zero and the view ends with no selection, which the second call then
// meets as its starting state.
TEST_F(SelectionTest, NoMessageSelectedReturnsZeroAndLeavesNothingSelected) {
  view.SelectLines({0, 2, 4, 5});
  RowList selected;
  EXPECT_EQ(core.CollectSelection(selected, 0), 0);
  EXPECT_TRUE(selected.empty());
  EXPECT_TRUE(view.SelectedLines().empty());

  EXPECT_EQ(core.CollectSelection(selected, 0), 0);  // nothing selected at all
}

// A second argument of 1 ignores what the user selected: the directory in row 2 is dropped and the
// three messages are taken, in the view as well as in the result.
TEST_F(SelectionTest, AllFlagSelectsEveryMessageLine) {
  view.SelectLines({2});
  RowList selected;
  EXPECT_EQ(core.CollectSelection(selected, 1), 3);
  EXPECT_EQ(selected, (RowList{1, 3, 6}));
  EXPECT_EQ(view.SelectedLines(), (std::vector<int>{1, 3, 6}));
}

TEST_F(SelectionTest, EmptyListBoxAndClearedEntriesAreNeverCollected) {
  // Blanks the entry but leaves its line in the list box, as during an operation before the
  // refill. The row can still be selected, but its group is no longer 20, so it is not collected.
  core.ClearEntry(3);
  view.SelectLines({1, 3});
  RowList selected;
  EXPECT_EQ(core.CollectSelection(selected, 0), 1);
  EXPECT_EQ(selected, (RowList{1}));

  // Now the view is empty while the entries are still there. Even the flag for all messages has to
  // return zero, since there are no lines to select.
  view.ClearLines();
  EXPECT_EQ(core.CollectSelection(selected, 1), 0);
}

// ---- Clearing and compacting -----------------------------------------------------------

TEST_F(SelectionTest, ClearEntryBlanksEveryField) {
  FileEntry entry = Entry("subject", 20, 1, "12:00:00   3-14-1995", "from", "to");
  // This form takes the entry itself and needs no core object; the other takes a row of the core's
  // list. The group becomes 12, which none of the entries in this fixture has, so a cleared entry
  // can be told from a plain file of group 0.
  FileListCore::ClearEntry(entry);
  EXPECT_EQ(entry.Dir, "");
  EXPECT_EQ(entry.FileName, "");
  EXPECT_EQ(entry.Caption, "");
  EXPECT_EQ(entry.To, "");
  EXPECT_EQ(entry.From, "");
  EXPECT_EQ(entry.DateText, "");
  EXPECT_EQ(entry.Kind, 0);
  EXPECT_EQ(entry.Group, 12);
}

// Compacting closes the gaps without reordering. After the first round "info" has moved from row 6
// to row 4, so the second round clears the last entry, the case where no entry follows the gap.
TEST_F(SelectionTest, CompactKeepsTheOrderOfTheRemainingEntriesAndTheLastOne) {
  core.ClearEntry(1);
  core.ClearEntry(4);
  core.CompactFileList();
  EXPECT_EQ(Captions(core.Entries()), (std::vector<std::string>{"..", "SUBDIR", "mail two", "Folder", "info"}));

  core.ClearEntry(4);
  core.CompactFileList();
  EXPECT_EQ(Captions(core.Entries()), (std::vector<std::string>{"..", "SUBDIR", "mail two", "Folder"}));
}

// A message without a subject has an empty caption, just like a cleared entry, so the caption
// cannot decide what is removed. Seven entries plus the new one minus the cleared row 2 leave
// seven.
TEST_F(SelectionTest, CompactKeepsAMessageWhoseSubjectIsEmpty) {
  std::vector<FileEntry> entries = core.Entries();
  entries.push_back(Entry("", 20));
  core.SetEntries(entries);
  core.ClearEntry(2);
  core.CompactFileList();
  ASSERT_EQ(core.Entries().size(), 7u);
  EXPECT_EQ(core.Entries().back().Group, 20);
  EXPECT_EQ(core.Entries().back().Caption, "");
}

// Starts from a selection and a list without the focus, so that both have to change: filling drops
// the old selection and gives the list the focus. The entries are cut to three to show that
// surplus lines disappear.
TEST_F(SelectionTest, FillListBoxShowsEveryEntryWithItsKindAndFocusesTheList) {
  view.SelectLines({1});
  view.listFocused = false;
  core.SetEntries({core.Entries().begin(), core.Entries().begin() + 3});
  core.FillListBox();
  ASSERT_EQ(view.LineCount(), 3);
  EXPECT_EQ(view.lines[1].caption, "mail one");
  EXPECT_EQ(view.lines[2].kind, 10);
  EXPECT_TRUE(view.SelectedLines().empty());
  EXPECT_TRUE(view.listFocused);
  EXPECT_FALSE(view.busy);
}

// Kinds without a picture of their own, such as 7, 255 and -1, fall back to the error picture
// instead of failing. Kind 4 and the unreadable kind 12 share it, and the parent line's 13 looks
// like a directory.
TEST(ListPictureTest, EveryKindHasItsPicture) {
  const std::pair<int16_t, ListPicture> table[] = {
      {0, ListPicture::NormalFile}, {1, ListPicture::EMail},     {2, ListPicture::Message},
      {3, ListPicture::Thread},     {4, ListPicture::Error},     {5, ListPicture::Article},
      {6, ListPicture::ENS},        {7, ListPicture::Error},     {10, ListPicture::Directory},
      {11, ListPicture::Folder},    {12, ListPicture::Error},    {13, ListPicture::Directory},
      {255, ListPicture::Error},    {-1, ListPicture::Error},
  };
  for (const auto& [kind, picture] : table) EXPECT_EQ(PictureOfKind(kind), picture) << "kind " << kind;
}

}  // namespace

namespace {

// What one more message file costs a scan, deep in the tree: one open and one read, no stat;
// the directory is listed as often whatever its size.
TEST_F(ScanTest, EachMessageFileCostsOneOpenAndOneReadAtAnyDepth) {
  // The counters run on for the whole process, so the cost is the difference between two readings.
  // The files are written before the first reading, which keeps the preparation out of the result.
  auto scanCost = [this](const std::string& dir, int files) {
    for (int i = 0; i < files; ++i)
      env.WriteFile(dir + "/M" + std::to_string(i) + ".MSG", Mail("Subject " + std::to_string(i), "Ann", "Bob"));
    platform::host::CallCounts before = platform::host::Counts();
    Build(dir);
    platform::host::CallCounts after = platform::host::Counts();
    EXPECT_EQ(core.Entries().size(), static_cast<size_t>(files) + 1);
    return platform::host::CallCounts{after.opens - before.opens, after.reads - before.reads,
                                      after.stats - before.stats, after.listings - before.listings};
  };
  platform::host::CallCounts few = scanCost("CSERVE/FCABINET/A/FEW", 5);
  platform::host::CallCounts many = scanCost("CSERVE/FCABINET/A/MANY", 45);
  // Subtracting the small scan from the large one cancels the fixed costs, such as looking for an
  // index. What remains belongs to the 45 - 5 = 40 extra files, one open and one read for each.
  EXPECT_EQ(many.opens - few.opens, 40);
  EXPECT_EQ(many.reads - few.reads, 40);
  EXPECT_EQ(many.stats, few.stats);
  EXPECT_EQ(many.listings, few.listings);
  EXPECT_LE(many.listings, 2);
}

}  // namespace

namespace {

// The scan lets the window act every few files, without a call into the window per file.
TEST_F(ScanTest, TheScanGivesTheWindowATurnEveryFewFiles) {
  // For 256 files between 4 and 32 turns are accepted, that is one turn for every 8 to 64 files.
  // Fewer would make the window sluggish, more would spend the scan's time on events.
  constexpr int kFiles = 256;
  for (int i = 0; i < kFiles; ++i) env.WriteFile("MANY/M" + std::to_string(i) + ".MSG", Mail("S", "Ann", "Bob"));
  int turns = 0;
  env.Run().SetEventTurnHook([&turns] { ++turns; });
  core.SetCurrentDir(env.DosDir("MANY"));
  // The bare scan is called instead of the whole build, because sorting and filling may give turns
  // of their own and would spoil the count.
  core.ScanDirectory();
  env.Run().SetEventTurnHook({});
  ASSERT_EQ(core.Entries().size(), static_cast<size_t>(kFiles) + 1);
  EXPECT_GE(turns, kFiles / 64);
  EXPECT_LE(turns, kFiles / 8);
}

}  // namespace

namespace {

class ParallelScanTest : public ScanTest {
 protected:
  // Stops after the scan, so the entries come back in listing order, which a sort would hide. The
  // result is a copy and survives the next scan, which replaces the core's entries.
  std::vector<FileEntry> ScanWith(unsigned threads, const std::string& dir) {
    env.Run().SetReadThreadsCap(threads);
    core.SetCurrentDir(env.DosDir(dir));
    core.ScanDirectory();
    return core.Entries();
  }
};

// Joins the eight fields of an entry into one text, so that a single comparison covers them and a
// failure prints both entries in readable form.
std::string Fields(const FileEntry& e) {
  return e.Dir + "|" + e.FileName + "|" + std::to_string(e.Kind) + "|" + e.Caption + "|" + e.To + "|" + e.From + "|" +
         e.DateText + "|" + std::to_string(e.Group);
}

// Many names read on several threads make the very list one thread makes, entry by entry in
// the order of the listing: messages of every kind, bad files, plain files, folders and
// directories of a cabinet.
TEST_F(ParallelScanTest, SeveralThreadsMakeTheListOfOne) {
  // The directory gets 1,500 generated names, the index, GENERAL and a folder, 1,503 in all, and
  // the parent line makes 1,504 entries. Eight kinds of content alternate, so slow and quick cases
  // lie next to each other and threads finish out of order.
  env.WriteFile("BIG/CABINET.DAT", fixture::MakeCabinetDat({{1, "Work"}, {7, "Travel"}}));
  env.MakeDir("BIG/GENERAL");
  env.MakeDir("BIG/FOLDER00.007");
  for (int i = 0; i < 1500; ++i) {
    std::string n = std::to_string(i);
    switch (i % 8) {
      case 0: env.WriteFile("BIG/M" + n + ".MSG", Mail("Mail " + n, "From" + n, "To" + n)); break;
      case 1: env.WriteFile("BIG/F" + n + ".MSG", Mail("Forum " + n, "Carol", "All", fixture::MakeStamp(1995, 3, 14), 2)); break;
      case 2: env.WriteFile("BIG/T" + n + ".THD", Thread("Thread " + n)); break;
      case 3: env.WriteFile("BIG/A" + n + ".TXT", Article("Article " + n)); break;
      case 4: env.WriteFile("BIG/S" + n + ".MSG", Mail("Cut " + n, "A", "B").substr(0, 20)); break;
      case 5: env.WriteFile("BIG/P" + n + ".TXT", "plain text " + n); break;
      case 6: env.WriteFile("BIG/H" + n + ".MSG", OverflowingHeader()); break;
      default: env.MakeDir("BIG/SUB" + n); break;
    }
  }
  std::vector<FileEntry> one = ScanWith(1, "BIG");
  ASSERT_EQ(one.size(), 1504u);
  for (unsigned threads : {2u, 4u, 7u}) {
    SCOPED_TRACE(threads);
    std::vector<FileEntry> several = ScanWith(threads, "BIG");
    ASSERT_EQ(several.size(), one.size());
    for (size_t i = 0; i < one.size(); ++i) ASSERT_EQ(Fields(several[i]), Fields(one[i])) << "entry " << i;
  }
  // Read while it is listed, with less room than the directory has names: the names beyond the
  // room (the index among them, or not) are read after the listing, to the same list.
  for (size_t room : {600u, 1503u}) {
    SCOPED_TRACE(room);
    core.SetListingRoomCap(room);
    std::vector<FileEntry> several = ScanWith(4, "BIG");
    ASSERT_EQ(several.size(), one.size());
    for (size_t i = 0; i < one.size(); ++i) ASSERT_EQ(Fields(several[i]), Fields(one[i])) << "entry " << i;
  }
}

// The run's cap on the read threads is the scan's: with a cap of one every file is read on the
// calling thread; with four, on others too (the caller's reads wait for a helper's first one).
TEST_F(ParallelScanTest, TheRunsCapOnReadThreadsIsTheScans) {
  for (int i = 0; i < 1500; ++i) env.WriteFile("BIG/M" + std::to_string(i) + ".MSG", Mail("S", "Ann", "Bob"));
  // The probe is called for the files that are read, possibly from several threads at once. The
  // set of thread ids is therefore guarded by the mutex, and the flag is atomic because the
  // waiting caller reads it without the lock.
  struct ThreadsSeen : ScanProbe {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<bool> helperRead{false};
    std::thread::id caller = std::this_thread::get_id();
    bool waitForHelper = false;
    void Examine(const FileEntry&, platform::BinaryFile&) override {
      const bool onCaller = std::this_thread::get_id() == caller;
      if (!onCaller) helperRead = true;
      // On a quick machine the calling thread could finish the files before a helper starts, so it
      // waits for the first helper read. The limit of five seconds lets the test fail instead of
      // hanging if no helper comes.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (onCaller && waitForHelper && !helperRead && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      // Locked after the wait and not before, so that helpers can enter their ids while the caller
      // is still waiting.
      std::lock_guard<std::mutex> lock(mutex);
      threads.insert(std::this_thread::get_id());
    }
  };
  for (unsigned cap : {1u, 4u}) {
    SCOPED_TRACE(cap);
    ThreadsSeen seen;
    // With a cap of one there is no helper to wait for, and the caller would sit out the time
    // limit at its reads.
    seen.waitForHelper = cap > 1;
    core.SetScanProbe(&seen);
    ScanWith(cap, "BIG");
    // The probe is a local of this loop, so the core must let go of the pointer before the round
    // ends.
    core.SetScanProbe(nullptr);
    ASSERT_EQ(core.Entries().size(), 1501u);
    if (cap == 1) {
      EXPECT_EQ(seen.threads, std::set<std::thread::id>{seen.caller});
    } else {
      EXPECT_GT(seen.threads.size(), 1u);
    }
  }
}

// Sorted after a scan that read while it listed, the list is the one the old sort makes of it,
// for every text key: the sort texts the readers and the later passes folded are all there.
TEST_F(ParallelScanTest, TheSortAfterAScanWhileListingIsTheOldOne) {
  env.WriteFile("BIG/CABINET.DAT", fixture::MakeCabinetDat({{3, "Zebra folder"}}));
  env.MakeDir("BIG/FOLDER00.003");
  for (int i = 0; i < 1200; ++i) {
    // Just 97 different texts over 1,200 messages give many ties, and "To" against "to" differs in
    // case alone. The result therefore depends on how equal texts are ordered and on the folding
    // of letters, not just on the texts.
    const std::string n = std::to_string(i % 97);
    if (i % 50 == 0) env.MakeDir("BIG/SUB" + std::to_string(i));
    env.WriteFile("BIG/M" + std::to_string(i) + ".MSG", Mail("Subject " + n, "From " + n, i % 3 ? "To" : "to"));
  }
  // The first room sets no limit, the second is smaller than the directory's 1,226 names, so part
  // of the entries get their sort texts in the pass after the listing.
  for (size_t room : {SIZE_MAX, size_t{700}}) {
    core.SetListingRoomCap(room);
    for (int16_t key : {SORT_SUBJECT, SORT_TO, SORT_FROM}) {
      SCOPED_TRACE(testing::Message() << "room " << room << ", key " << key);
      env.Run().SetReadThreadsCap(4);
      core.SetCurrentDir(env.DosDir("BIG"));
      core.SetSortOrder(key, 1);
      core.ScanDirectory();
      std::vector<std::string> wanted;
      // The expected order is worked out from the scanned entries before SortFileList rearranges
      // them. File names are compared because subjects and senders repeat and could not show two
      // swapped entries.
      for (const FileEntry& entry : oracle::OldSortOrder(core.Entries(), key, true)) wanted.push_back(entry.FileName);
      SortFileList(core);
      std::vector<std::string> got;
      for (const FileEntry& entry : core.Entries()) got.push_back(entry.FileName);
      EXPECT_EQ(got, wanted);
    }
  }
}

// One name more than the list can hold: the list keeps the first 32,767 names of the
// listing, read on several threads as on one, and says why the others are missing.
TEST_F(ParallelScanTest, OneNameMoreThanTheListHoldsKeepsTheFirstAndSaysSo) {
  env.MakeDir("FULL");
  for (int i = 0; i < 32768; ++i) std::ofstream(env.Host("FULL/F" + std::to_string(i)));
  std::vector<std::string> listed;
  // The reference is a listing of its own, cut to the first 32,767 names. It relies on an
  // unchanged directory being listed in the same order twice. Both sides are sorted afterwards,
  // since the build sorts the list and only the choice of names is compared.
  for (const platform::DirEntry& found : platform::ListDirectory(env.Drives(), env.DosDir("FULL"))) listed.push_back(found.name);
  listed.resize(32767);
  std::sort(listed.begin(), listed.end());
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    env.Run().SetReadThreadsCap(threads);
    core.SetCurrentDir(env.DosDir("FULL"));
    core.BuildFileList();
    EXPECT_TRUE(core.TooManyEntries());
    EXPECT_EQ(view.listProblem, kTooManyEntries);
    // Too many names is a notice and not a failure: the list stays usable, unlike after a listing
    // that broke off.
    EXPECT_TRUE(view.listEnabled);
    ASSERT_EQ(view.LineCount(), 32768);
    std::vector<std::string> names;
    for (size_t i = 1; i < core.Entries().size(); ++i) names.push_back(core.Entries()[i].FileName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, listed) << "the first names of the listing";
  }
  // Removing one file brings the directory to the limit exactly. The flag and the notice left by
  // the previous build must both be taken back, while the line count stays the same.
  std::remove(env.Host("FULL/" + listed[0]).c_str());  // 32,767 names: the list holds them all
  core.BuildFileList();
  EXPECT_FALSE(core.TooManyEntries());
  EXPECT_EQ(view.listProblem, "");
  EXPECT_EQ(view.LineCount(), 32768);
}

}  // namespace

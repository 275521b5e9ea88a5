/*
 * Checks moving between directories, the detail panel and the folder list's texts without a real
 * window: the tests call FileListCore and the free functions around it, while a fake view records
 * what a window would have been told. Most navigation tests make directories in the test
 * environment, open one, apply a double click, a button or a dialog's choice, and read back the
 * directory, the lines and the returned action. Others put entries straight into the core and need
 * no files. The panel tests share one prepared list and pass the same panel through several
 * clicks, so that leftovers of an earlier line would show.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cabinet/DateStamps.h"
#include "filelist/ListFixtures.h"
#include "filelist/Navigation.h"
#include "support/FakeFileListView.h"
#include "support/TestEnvironment.h"
#include "util/RunContext.h"

using namespace listfixture;

namespace {

// GoogleTest builds this fixture anew for each test, so directories, view records and sort
// settings do not carry over.
class NavigationTest : public ::testing::Test {
 protected:
  // The directory must be set first, because the build lists whatever directory is current.
  void Open(const std::string& relativeDir) {
    core.SetCurrentDir(env.DosDir(relativeDir));
    core.BuildFileList();
  }
  // An entry's index is also its line number, with the parent line at 0. A missing name records a
  // failure but does not stop the test; the caller goes on with -1.
  int LineOf(const std::string& fileName) const {
    for (size_t i = 0; i < core.Entries().size(); ++i) {
      if (core.Entries()[i].FileName == fileName) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no entry " << fileName;
    return -1;
  }

  // The core is built from the view and the run, so both are declared before it: members are
  // constructed in this order and destroyed in reverse.
  TestEnvironment env;
  FakeFileListView view;
  FileListCore core{view, env.Run()};
};

TEST_F(NavigationTest, ParentLineLeadsUpAndStopsAtTheRoot) {
  env.MakeDir("TOP/SUB");
  Open("TOP");
  EXPECT_EQ(DoubleClickLine(core, 0).action, DoubleClickResult::Action::Rebuilt);
  EXPECT_EQ(core.CurrentDir(), "C:\\");
  EXPECT_EQ(view.pathName, "C:\\");
  // At the root the parent line still answers with a rebuild, but the directory stays C:\. The
  // line count afterwards shows that the root was really listed.
  EXPECT_EQ(DoubleClickLine(core, 0).action, DoubleClickResult::Action::Rebuilt);
  EXPECT_EQ(core.CurrentDir(), "C:\\");
  EXPECT_GT(view.LineCount(), 1);
}

TEST_F(NavigationTest, DirectoriesAndFoldersAreSteppedInto) {
  env.MakeDir("TOP/SUB/DEEPER");
  env.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{2, "Travel"}}));
  env.WriteFile("CAB/FOLDER00.002/A.MSG", Mail("Trip", "me", "you"));
  Open("TOP");
  // DoubleClickLastLine gets no line number and goes by the line last clicked in the view, so this
  // click must come first.
  view.Click(LineOf("SUB"));
  EXPECT_EQ(DoubleClickLastLine(core).action, DoubleClickResult::Action::Rebuilt);
  EXPECT_EQ(core.CurrentDir(), "C:\\TOP\\SUB\\");
  EXPECT_EQ(core.Entries()[LineOf("DEEPER")].Kind, 10);

  Open("CAB");
  DoubleClickLine(core, LineOf("FOLDER00.002"));
  EXPECT_EQ(core.CurrentDir(), "C:\\CAB\\FOLDER00.002\\");
  // The two entries are the parent line and the one message, whose caption is its subject. The
  // parent entry's Dir is the directory it leads to, one level up.
  ASSERT_EQ(core.Entries().size(), 2u);
  EXPECT_EQ(core.Entries()[1].Caption, "Trip");
  EXPECT_EQ(core.Entries()[0].Dir, "C:\\CAB\\");
}

TEST_F(NavigationTest, MessagesAskForAViewerAndOtherKindsDoNothing) {
  struct Case {
    int16_t kind;
    bool opens;
  };
  // Kind 4 lies between kinds that open a viewer, so a plain range check from 1 to 6 would fail
  // here. Kind 10 is left out because a directory is stepped into, as tested above.
  const Case table[] = {{1, true},   {2, true},   {3, true},  {5, true}, {6, true},
                        {0, false},  {4, false},  {7, false}, {12, false}, {255, false}};
  for (const Case& c : table) {
    core.SetCurrentDir("C:\\D\\");
    core.SetEntries({Parent(), Entry("subject", c.kind == 0 || c.kind == 12 ? 0 : 20, c.kind)});
    core.SetFileName(1, "MAIL0001.MSG");
    DoubleClickResult result = DoubleClickLine(core, 1);
    if (c.opens) {
      EXPECT_EQ(result.action, DoubleClickResult::Action::OpenViewer) << "kind " << c.kind;
      EXPECT_EQ(result.viewPath, "C:\\D\\MAIL0001.MSG");
    } else {
      EXPECT_EQ(result.action, DoubleClickResult::Action::Nothing) << "kind " << c.kind;
      EXPECT_EQ(result.viewPath, "");
    }
    EXPECT_EQ(core.CurrentDir(), "C:\\D\\");
  }
  EXPECT_TRUE(view.busyHistory.empty());  // no list was built
  EXPECT_EQ(DoubleClickLine(core, 7).action, DoubleClickResult::Action::Nothing);
  EXPECT_EQ(DoubleClickLine(core, -1).action, DoubleClickResult::Action::Nothing);
}

TEST_F(NavigationTest, CabinetButtonGoesToTheCabinetOrItsDrivesRoot) {
  env.MakeDir("CSERVE/CAB");
  env.MakeDir("ELSEWHERE");
  Open("ELSEWHERE");
  env.Run().SetCabinetDirectory(env.Dos("CSERVE/CAB"));
  GoToCabinet(core);
  EXPECT_EQ(core.CurrentDir(), "C:\\CSERVE\\CAB\\");
  EXPECT_EQ(view.pathName, "C:\\CSERVE\\CAB\\");

  env.MakeDir("GONE");
  env.Run().SetCabinetDirectory(env.Dos("GONE"));
  // Removed only after the run was told of it, so the setting still names C:\GONE when the button
  // is used, and the drive's root is taken instead.
  std::filesystem::remove(env.Host("GONE"));
  GoToCabinet(core);
  EXPECT_EQ(core.CurrentDir(), "C:\\");
  env.Run().SetCabinetDirectory("");
}

TEST_F(NavigationTest, DirectoryDialogCancelLeavesTheListAndOkRebuildsIt) {
  env.MakeDir("HERE");
  env.MakeDir("THERE");
  Open("HERE");
  EXPECT_EQ(DirectoryDialogStart(core), "C:\\HERE\\");
  // Every build adds to busyHistory, so an equal count proves the list was left alone and a larger
  // one proves a rebuild, even where the directory stays the same.
  size_t busyCalls = view.busyHistory.size();

  ApplyDirectoryChoice(core, std::nullopt);
  EXPECT_EQ(core.CurrentDir(), "C:\\HERE\\");
  EXPECT_EQ(view.busyHistory.size(), busyCalls);

  ApplyDirectoryChoice(core, "C:\\HERE\\");
  EXPECT_EQ(core.CurrentDir(), "C:\\HERE\\");
  EXPECT_GT(view.busyHistory.size(), busyCalls);

  ApplyDirectoryChoice(core, "C:\\THERE");
  EXPECT_EQ(core.CurrentDir(), "C:\\THERE\\");
  // A directory that does not exist is not refused; the list moves to the root of its drive.
  ApplyDirectoryChoice(core, "C:\\NOT\\THERE");
  EXPECT_EQ(core.CurrentDir(), "C:\\");
}

TEST_F(NavigationTest, FolderWindowKeepsTheFoldersOfTheFirstCabinet) {
  env.WriteFile("ONE/CABINET.DAT", fixture::MakeCabinetDat({{0, "General"}, {2, "Two"}, {10, "Ten"}}));
  env.WriteFile("TWO/CABINET.DAT", fixture::MakeCabinetDat({{5, "Other cabinet"}}));
  Open("ONE");
  // The lines follow the folder numbers: sorted as text, Folder 10 would come before Folder 2.
  std::vector<std::string> first = {"Folder 0 - General", "Folder 2 - Two", "Folder 10 - Ten"};
  EXPECT_EQ(view.folderLines, first);
  Open("TWO");
  EXPECT_TRUE(core.CabinetPresent());
  EXPECT_EQ(view.folderLines, first);
  EXPECT_EQ(view.folderShows, 1);
  // The core's own titles do change to the second cabinet; only the folder window's lines stay.
  // The comparison takes 13 characters, the length of the expected text, so whatever follows in
  // the title does not matter.
  EXPECT_EQ(core.FolderTitles()[5].substr(0, 13), "Other cabinet");
}

// ---- The detail panel -------------------------------------------------------------------

class DetailPanelTest : public NavigationTest {
 protected:
  void SetUp() override {
    env.Run().SetDateStyle(AmericanStyle);
    std::string date = StampText(fixture::Bytes().StampBytes(fixture::MakeStamp(1995, 3, 14, 9, 5, 7)).str());
    core.SetEntries({Parent(), Entry("PLAIN.TXT", 0, 0), Entry("Old thread", 20, 3, date),
                     Entry("Lunch", 20, 1, date, "Alice", "Bob"), Entry("SUB", 10, 10)});
    core.SetFileName(3, "MAIL0001.MSG");
    core.FillListBox();
  }
};

TEST_F(DetailPanelTest, ParentLineIsDeselectedAndThePanelKept) {
  DetailPanel panel;
  ASSERT_TRUE(ClickLine(core, 3, panel));
  DetailPanel before = panel;
  view.Click(0);
  EXPECT_FALSE(ClickLastLine(core, panel));
  EXPECT_FALSE(view.IsLineSelected(0));
  EXPECT_EQ(panel.SubjectBox, before.SubjectBox);
  EXPECT_EQ(panel.FileBox, "MAIL0001.MSG");
}

TEST_F(DetailPanelTest, EachKindShowsItsOwnFields) {
  // Values and their captions stand side by side, because a kind that leaves a value empty must
  // empty its caption too.
  struct Case {
    int line;
    const char *type, *subject, *label3, *date, *label6, *to, *label5, *from, *label7;
  };
  const Case table[] = {
      {1, "Non-cabinet file", "", "", "", "", "", "", "", ""},
      {2, "Forum Thread", "Old thread", "Subj:", "3-14-1995", "Date:", "", "", "", ""},
      {3, "E-Mail Message", "Lunch", "Subj:", "3-14-1995", "Date:", "Bob", "To:", "Alice", "From:"},
      {4, "Directory", "", "", "", "", "", "", "", ""},
  };
  DetailPanel panel;
  // Start from a full panel: every field a kind does not show must be emptied.
  ClickLine(core, 3, panel);
  for (const Case& c : table) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(ClickLine(core, c.line, panel));
    EXPECT_EQ(panel.Pathbox, "C:\\D\\");
    EXPECT_EQ(panel.FileBox, core.Entries()[static_cast<size_t>(c.line)].FileName);
    EXPECT_EQ(panel.TypeBox, c.type);
    EXPECT_EQ(panel.SubjectBox, c.subject);
    EXPECT_EQ(panel.Label3, c.label3);
    EXPECT_EQ(panel.DateBox, c.date);
    EXPECT_EQ(panel.Label6, c.label6);
    EXPECT_EQ(panel.ToBox, c.to);
    EXPECT_EQ(panel.Label5, c.label5);
    EXPECT_EQ(panel.FromBox, c.from);
    EXPECT_EQ(panel.Label7, c.label7);
    // Fills the panel from the message again, so that each case starts with every field set;
    // otherwise a field left over could pass as emptied by the case before.
    ClickLine(core, 3, panel);
  }
}

TEST_F(DetailPanelTest, DateFollowsTheDateStyleAndLongPathsAreShortened) {
  // The style changes after the entries were made, and the same stored date now reads 14-3-1995,
  // so the text is formed at the click.
  env.Run().SetDateStyle(EuropeanStyle);
  std::string longDir = "C:\\CSERVE\\FCABINET\\FOLDER00.003\\";
  ASSERT_EQ(longDir.size(), 32u);
  std::vector<FileEntry> entries = core.Entries();
  // Only the entry's Dir changes, not the core's current directory, which shows that the panel
  // takes its path from the entry.
  entries[3].Dir = longDir;
  core.SetEntries(entries);
  DetailPanel panel;
  ClickLine(core, 3, panel);
  EXPECT_EQ(panel.DateBox, "14-3-1995");
  EXPECT_EQ(panel.Pathbox, "*** \\CSERVE\\FCABINET\\FOLDER00.003\\");

  // Without its drive the path has 30 characters and is shown whole. At 32 characters the last 30
  // are kept behind the asterisks, so C: is lost.
  std::string of30 = longDir.substr(2);
  ASSERT_EQ(of30.size(), 30u);
  EXPECT_EQ(DetailPathText(of30), of30);
  EXPECT_EQ(DetailPathText(longDir), "*** \\CSERVE\\FCABINET\\FOLDER00.003\\");
}

// ---- Settings and the folder list's print text ---------------------------------------------

TEST_F(NavigationTest, OpeningTakesTheSettingsAndClosingGivesThemBack) {
  env.MakeDir("LAST");
  // A second core on the same view and run, so the settings are applied to one that has opened no
  // directory yet.
  FileListCore other(view, env.Run());
  ApplyOpeningSettings(other, FileListSettings{env.Dos("LAST"), 4, 0});
  EXPECT_EQ(other.CurrentDir(), "C:\\LAST\\");
  EXPECT_EQ(other.SortKey(), 4);
  EXPECT_EQ(other.SortEnabled(), 0);
  // The flag goes from 0 to -1 and must come back as -1, not turned into 1.
  other.SetSortOrder(other.SortKey(), -1);
  FileListSettings closing = ClosingSettings(other);
  EXPECT_EQ(closing.LastDir, "C:\\LAST\\");
  EXPECT_EQ(closing.SortPriority, 4);
  EXPECT_EQ(closing.SortOn, -1);

  ApplyOpeningSettings(other, FileListSettings{env.Dos("REMOVED\\SINCE"), 1, 1});
  EXPECT_EQ(other.CurrentDir(), "C:\\");
}

TEST_F(NavigationTest, FolderListPrintTextHasTwoEmptyLinesAndOneLinePerFolder) {
  // Every folder line ends with a line break, the last one too, and an empty list still gives the
  // two empty lines.
  EXPECT_EQ(FolderListPrintText({"Folder 0 - General", "Folder 10 - Ten"}),
            "\r\n\r\nFolder 0 - General\r\nFolder 10 - Ten\r\n");
  EXPECT_EQ(FolderListPrintText({}), "\r\n\r\n");
  env.MakeDir("CAB");
  env.Run().SetCabinetDirectory(env.Dos("CAB"));
  EXPECT_EQ(FolderListPrintTitle(env.Run()), "Folders in C:\\CAB\\");
}

TEST(FolderWindowTest, PlacedNearTheLowerRightCornerOfTheMainWindow) {
  // Left is 12000 - 4000 = 8000 and top is 9000 - 6000 = 3000, while the size is fixed. The right
  // edge at 11100 leaves 900 twips free, the lower edge at 6700 leaves 2300.
  TwipsRect place = FolderWindowPlacement(12000, 9000);
  EXPECT_EQ(place.left, 8000);
  EXPECT_EQ(place.top, 3000);
  EXPECT_EQ(place.width, 3100);
  EXPECT_EQ(place.height, 3700);
}

}  // namespace

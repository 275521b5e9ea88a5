/*
 * Renames message files through a scripted dialog and compares the file list with the directory on
 * the host, the boxes shown and the progress texts. Run puts a choice into the dialog and calls
 * RenameFiles, which offers the clicked row's name and then renames that file, the selected rows
 * or all messages, depending on the mode. Each test therefore writes its files, opens the
 * directory and clicks a row before it runs a choice.
 */
#include <fstream>

#include "filelist/Navigation.h"
#include "fileops/FileOpsFixtures.h"
#include "fileops/Rename.h"

using opsfixture::FileOpsTest;
using platform::Answer;

namespace {

class ScriptedRenameDialog : public RenameDialog {
 public:
  // Records the name it is offered, so a test can tell which row was meant and whether the dialog
  // came up at all. An empty choice stands for Cancel.
  std::optional<RenameChoice> ShowModal(const std::string& oldName) override {
    shownOldNames.push_back(oldName);
    return choice;
  }
  std::optional<RenameChoice> choice;
  std::vector<std::string> shownOldNames;
};

RenameChoice SingleName(const std::string& name) { return {RenameMode::Single, name, ""}; }
RenameChoice Numbered(RenameMode mode, const std::string& stub) { return {mode, "", stub}; }

class RenameTest : public FileOpsTest {
 protected:
  void Run(const std::optional<RenameChoice>& choice) {
    dialog.choice = choice;
    RenameFiles(list, dialog);
  }
  ScriptedRenameDialog dialog;
};

// zorb0002.dat blocks 0002 although its extension differs, so the three selected files get 0001,
// 0003 and 0004. D.MSG is clicked but not selected: the dialog is offered its name, yet it is not
// renamed.
TEST_F(RenameTest, NumbersSkipEveryBaseThatExistsWithAnyExtension) {
  WriteMails({"A.MSG", "B.TXT", "C.MSG", "D.MSG"});
  env.WriteFile("CAB/zorb0002.dat", "other");
  Open("CAB");
  view.Click(Row("D.MSG"));
  Select({"A.MSG", "B.TXT", "C.MSG"});
  // Taken before the run, to show afterwards that the rows were renamed without filling the list
  // box again.
  const std::vector<std::string> captions = view.Captions();
  const int fills = view.focusCount;
  Run(Numbered(RenameMode::Selected, "zorb"));
  EXPECT_EQ(dialog.shownOldNames, std::vector<std::string>{"D.MSG"});
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"zorb0001.MSG", "zorb0003.TXT", "zorb0004.MSG", "D.MSG", "zorb0002.dat"}));
  EXPECT_EQ(HostNames("CAB"),
            (std::vector<std::string>{"D.MSG", "zorb0001.MSG", "zorb0002.dat", "zorb0003.TXT", "zorb0004.MSG"}));
  EXPECT_EQ(env.Progress().Caption(), "Renaming files");
  // Four texts for three files: the count is shown once at 0 before the first rename and then
  // after each.
  EXPECT_EQ(env.Progress().Texts(), (std::vector<std::string>{"0 files renamed out of 3", "1 files renamed out of 3",
                                                              "2 files renamed out of 3", "3 files renamed out of 3"}));
  EXPECT_TRUE(env.Progress().OkButtonVisible());
  EXPECT_EQ(view.Captions(), captions);  // the list box is not rebuilt
  EXPECT_EQ(view.focusCount, fills);
}

// Each number is looked up in the directory as it is when the number comes: renaming
// ZORB0002.MSG to zorb0001.MSG frees 0002 for the next file.
TEST_F(RenameTest, ANumberFreedEarlierInTheRunIsUsed) {
  // The subjects follow this order, so ZORB0002.MSG is the first row and is renamed first. In the
  // other order B.MSG would take 0001 while 0002 was still in use.
  WriteMails({"ZORB0002.MSG", "B.MSG"});
  Open("CAB");
  view.Click(Row("B.MSG"));
  Run(Numbered(RenameMode::All, "zorb"));
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"zorb0001.MSG", "zorb0002.MSG"}));
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"zorb0001.MSG", "zorb0002.MSG"}));
}

TEST_F(RenameTest, TheDetailPanelIsClearedWhenItsFileIsRenamed) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  DetailPanel panel;
  view.Click(Row("B.MSG"));
  // Asserted, because the counts of clears below mean nothing unless the click on B.MSG succeeded.
  ASSERT_TRUE(ClickLastLine(list, panel));
  Select({"A.MSG"});
  Run(Numbered(RenameMode::Selected, "zorb"));
  EXPECT_EQ(view.detailClears, 0) << "B.MSG keeps its name";
  // A single rename goes by the clicked row, still B.MSG, and not by the selection, which is on
  // the other file.
  Run(SingleName("NEW.MSG"));
  EXPECT_EQ(view.detailClears, 1);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"zorb0001.MSG", "NEW.MSG"}));
}

TEST_F(RenameTest, AllRenamesEveryMessageAndANameWithoutExtensionKeepsTheDot) {
  WriteMails({"NOEXT", "B.MSG"});
  env.WriteFile("CAB/PLAIN.TXT", "not a message");
  Open("CAB");
  view.Click(Row("B.MSG"));
  Run(Numbered(RenameMode::All, "ZORB"));
  // The list keeps the dot of "ZORB0001." while the file on the host is stored without it.
  // PLAIN.TXT is no message, so All passes it over and uses no number for it.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ZORB0001.", "ZORB0002.MSG", "PLAIN.TXT"}));
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"PLAIN.TXT", "ZORB0001", "ZORB0002.MSG"}));
}

TEST_F(RenameTest, SingleNameWithoutExtensionKeepsTheOldOne) {
  WriteMails({"OLD.MSG"});
  Open("CAB");
  view.Click(Row("OLD.MSG"));
  const std::string content = env.ReadFile("CAB/OLD.MSG");
  Run(SingleName("new"));  // confirmed without leaving the box
  EXPECT_EQ(dialog.shownOldNames, std::vector<std::string>{"OLD.MSG"});
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"new.MSG"});
  EXPECT_EQ(env.ReadFile("CAB/new.MSG"), content);
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"new.MSG"});
  // A single rename shows no progress box.
  EXPECT_EQ(env.Progress().Shows(), 0);
}

TEST_F(RenameTest, SingleNameIsRefusedWhenTakenOrInvalid) {
  WriteMails({"OLD.MSG", "NEW.MSG"});
  Open("CAB");
  view.Click(Row("OLD.MSG"));
  const std::pair<std::string, std::string> cases[] = {
      {"NEW.MSG", "A file of that name already exists"},
      {"new", "A file of that name already exists"},  // becomes new.MSG, which NEW.MSG is
      {"a b", "Not a valid filename"},
      {"..\\x.msg", "Not a valid filename"},
  };
  for (const auto& [name, message] : cases) {
    // Cleared for each name, so that Shown holds this refusal alone.
    env.Boxes().Clear();
    Answer(Answer::Ok);
    Run(SingleName(name));
    EXPECT_EQ(Shown(), std::vector<std::string>{message}) << name;
  }
  // Checked once after the loop, since none of the refused names may have changed a file or a row.
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"NEW.MSG", "OLD.MSG"}));
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"OLD.MSG", "NEW.MSG"}));
}

TEST_F(RenameTest, CancelAnEmptyNameOrNoClickedRowChangeNothing) {
  WriteMails({"OLD.MSG"});
  Open("CAB");
  Select({"OLD.MSG"});
  Run(Numbered(RenameMode::Selected, "zorb"));  // no row clicked yet: no dialog at all
  EXPECT_TRUE(dialog.shownOldNames.empty());
  view.Click(Row("OLD.MSG"));
  Run(std::nullopt);  // Cancel
  Run(SingleName(""));
  Run(Numbered(RenameMode::Selected, ""));
  // Three and not four: Cancel, the empty name and the empty stub each came from a dialog, while
  // the first run ended before one.
  EXPECT_EQ(dialog.shownOldNames.size(), 3u);
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"OLD.MSG"});
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"OLD.MSG"});
  EXPECT_TRUE(Shown().empty());
}

TEST_F(RenameTest, NumberedRenameStopsAtOutOfNamesAndKeepsWhatIsDone) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  view.Click(Row("A.MSG"));
  Select({"A.MSG", "B.MSG"});
  // Takes every number but 1, so A.MSG becomes z0001.MSG and B.MSG finds none left. The files are
  // made after Open and are not rows of the list, so the numbers must be checked against the
  // directory itself.
  for (int k = 2; k <= 9999; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "/z%04d", k);
    std::ofstream(env.Host("CAB") + name);
  }
  Answer(Answer::Ok);
  Run(Numbered(RenameMode::Selected, "z"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Out of names!"});
  EXPECT_EQ(list.Entries()[1].FileName, "z0001.MSG");
  EXPECT_TRUE(env.Exists("CAB/z0001.MSG"));
  EXPECT_TRUE(env.Exists("CAB/B.MSG"));
  // The count stays at what was done: the rename of A.MSG is not undone when B.MSG gets no name.
  EXPECT_EQ(env.Progress().Text(), "1 files renamed out of 2");
  EXPECT_TRUE(env.Progress().OkButtonVisible());
}

TEST_F(RenameTest, AStubWithForbiddenCharactersIsRefusedWhenUsed) {
  WriteMails({"A.MSG"});
  Open("CAB");
  view.Click(Row("A.MSG"));
  Answer(Answer::Ok);
  // Three characters, so the cut to four leaves the stub whole and the refusal comes from what it
  // contains. The scripted dialog checks nothing, so RenameFiles has to apply the rule itself.
  Run(Numbered(RenameMode::All, "..\\"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not valid characters for a filename."});
  EXPECT_EQ(HostNames("CAB"), std::vector<std::string>{"A.MSG"});
  // The refusal comes before the progress box is opened.
  EXPECT_EQ(env.Progress().Shows(), 0);
}

}  // namespace

// Every file operation on a list at its limit, 32,767 messages: each counted loop reaches its
// last row and ends (a 16-bit loop counter would wrap there and read outside the selection),
// and the progress texts keep their counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fileops/CopyMove.h"
#include "fileops/Delete.h"
#include "fileops/Export.h"
#include "fileops/FileOpsFixtures.h"
#include "fileops/Rename.h"
#include "platform/MessageBoxes.h"

namespace {

using opsfixture::FileOpsTest;
using platform::Answer;

constexpr int kFull = 32767;

class ScriptedExport : public ExportDialog {
 public:
  explicit ScriptedExport(ExportChoice c) : choice(std::move(c)) {}
  std::optional<ExportChoice> ShowModal() override { return choice; }
  ExportChoice choice;
};

class ScriptedRename : public RenameDialog {
 public:
  std::optional<RenameChoice> ShowModal(const std::string&) override { return RenameChoice{RenameMode::All, "", "zorb"}; }
};

std::string Name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "M%05d.MSG", i);
  return name;
}

class FullListTest : public FileOpsTest {
 protected:
  void SetUp() override {
    const std::string mail = opsfixture::Mail("Same subject");
    for (int i = 0; i < kFull; ++i) std::ofstream(env.Host("CAB/" + Name(i)), std::ios::binary) << mail;
    Open("CAB");
    ASSERT_EQ(list.Entries().size(), static_cast<size_t>(kFull) + 1);
    ASSERT_FALSE(list.TooManyEntries());
  }
  std::string LastProgress() { return env.Progress().Text(); }
  size_t FilesIn(const std::string& dir) { return HostNames(dir).size(); }
};

// Every file but the last is at the target already and is kept (No): the loop asks for each
// row, reaches the last and copies or moves that one, and asks nothing more.
TEST_F(FullListTest, CopyAllAndMoveAllReachTheLastRowAndEndThere) {
  const std::string last = list.Entries()[kFull].FileName;
  for (int i = 0; i < kFull; ++i)
    if (Name(i) != last) std::ofstream(env.Host("TARGET/" + Name(i))) << "kept";
  Answer(Answer::Yes);
  Answer(Answer::No, kFull - 1);
  RunCopyCommand(list, true);
  EXPECT_EQ(Shown().size(), static_cast<size_t>(kFull));
  EXPECT_EQ(Shown().front(), "Are you sure you want to copy 32767 files?");
  EXPECT_EQ(LastProgress(), "1 files copied out of 32767");
  EXPECT_EQ(env.ReadFile("TARGET/" + last), env.ReadFile("CAB/" + last));
  EXPECT_TRUE(view.SelectedLines().empty()) << "every row is deselected";

  ASSERT_TRUE(std::filesystem::remove(env.Host("TARGET/" + last)));
  env.Boxes().Clear();
  Answer(Answer::Yes);
  Answer(Answer::No, kFull - 1);
  RunMoveCommand(list, true);
  EXPECT_EQ(Shown().size(), static_cast<size_t>(kFull));
  EXPECT_EQ(LastProgress(), "1 files moved out of 32767");
  EXPECT_FALSE(std::filesystem::exists(env.Host("CAB/" + last)));
  EXPECT_EQ(list.Entries().size(), static_cast<size_t>(kFull)) << "only the moved file left the list";
}

TEST_F(FullListTest, DeleteAllDeletesEveryFileAndEmptiesTheList) {
  Answer(Answer::Yes);
  DeleteFiles(list, true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Are you sure you want to delete the whole directory of 32767 files?"}));
  EXPECT_EQ(LastProgress(), "32767 files out of 32767");
  EXPECT_EQ(FilesIn("CAB"), 0u);
  EXPECT_EQ(list.Entries().size(), 1u);
  EXPECT_EQ(view.LineCount(), 1);
}

TEST_F(FullListTest, ExportAllToOneFileWritesEveryMessage) {
  ScriptedExport dialog({false, "", "all.txt"});
  RunExportFilesCommand(list, true, dialog);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_EQ(LastProgress(), "32767 files exported out of 32767");
  const std::string text = env.ReadFile("TARGET/all.txt");
  size_t headers = 0;
  for (size_t at = text.find("Same subject"); at != std::string::npos; at = text.find("Same subject", at + 1)) ++headers;
  EXPECT_EQ(headers, static_cast<size_t>(kFull));
}

// Numbered names run out after 9999: the run stops there with its count, the rest untouched.
TEST_F(FullListTest, NumberedExportAndRenameStopWhenTheNumbersRunOut) {
  Answer(Answer::Ok);
  ScriptedExport dialog({true, "zorb", ""});
  RunExportFilesCommand(list, true, dialog);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Out of names!"}));
  EXPECT_EQ(LastProgress(), "9999 files exported out of 32767");
  EXPECT_EQ(FilesIn("TARGET"), 9999u);

  env.Boxes().Clear();
  Answer(Answer::Ok);
  view.SelectLines({});
  view.lastClicked = 1;
  ScriptedRename rename;
  RenameFiles(list, rename);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Out of names!"}));
  EXPECT_EQ(LastProgress(), "9999 files renamed out of 32767");
  EXPECT_EQ(list.Entries()[9999].FileName, "zorb9999.MSG");
  EXPECT_EQ(list.Entries()[10000].FileName.substr(0, 1), "M") << "the files after the last number keep their names";
  EXPECT_EQ(list.Entries()[kFull].FileName.substr(0, 1), "M");
}

}  // namespace

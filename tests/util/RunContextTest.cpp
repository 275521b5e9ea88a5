#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "util/RunContext.h"
#include "support/TestEnvironment.h"

namespace {

class RunContextTest : public ::testing::Test {
 protected:
  void SetUp() override { env.MakeDir("CAB/TARGET"); }
  TestEnvironment env;
  RunContext run{env.Drives()};
};

TEST_F(RunContextTest, TheFileToViewIsTakenOnce) {
  run.SetViewFileName("C:\\CAB\\GENERAL\\MAIL0001.MSG");
  EXPECT_EQ(run.TakeViewFileName(), "C:\\CAB\\GENERAL\\MAIL0001.MSG");
  EXPECT_EQ(run.TakeViewFileName(), "");
  run.SetViewFileName("c:\\nowhere\\x");  // stored unchanged, not validated
  EXPECT_EQ(run.TakeViewFileName(), "c:\\nowhere\\x");
}

TEST_F(RunContextTest, DirectoriesAreStoredValidated) {
  run.SetCabinetDirectory("C:\\CAB");
  EXPECT_EQ(run.GetCabinetDirectory(), "C:\\CAB\\");
  run.SetTargetDirectory("C:\\CAB\\NOPE\\");
  EXPECT_EQ(run.GetTargetDirectory(), "C:\\");
}

TEST_F(RunContextTest, AVanishedTargetDirectoryBecomesTheRootForGood) {
  run.SetTargetDirectory("C:\\CAB\\TARGET\\");
  run.SetCabinetDirectory("C:\\CAB\\TARGET\\");
  std::filesystem::remove(env.Host("CAB/TARGET"));
  EXPECT_EQ(run.GetTargetDirectory(), "C:\\");
  EXPECT_EQ(run.GetCabinetDirectory(), "C:\\");
  env.MakeDir("CAB/TARGET");
  // The target directory was stored back; the cabinet directory was not.
  EXPECT_EQ(run.GetTargetDirectory(), "C:\\");
  EXPECT_EQ(run.GetCabinetDirectory(), "C:\\CAB\\TARGET\\");
}

// The look before an operation names both directories and changes nothing: the question is
// the operation's to ask.
TEST_F(RunContextTest, AVanishedTargetIsNamedWithItsFallbackWithoutABox) {
  run.SetTargetDirectory("C:\\CAB\\TARGET\\");
  EXPECT_FALSE(run.VanishedTargetDirectory());
  std::filesystem::remove(env.Host("CAB/TARGET"));
  const std::optional<VanishedTarget> vanished = run.VanishedTargetDirectory();
  ASSERT_TRUE(vanished);
  EXPECT_EQ(vanished->stored, "C:\\CAB\\TARGET\\");
  EXPECT_EQ(vanished->fallback, "C:\\");
  EXPECT_EQ(run.StoredTargetDirectory(), "C:\\CAB\\TARGET\\");
  EXPECT_TRUE(env.Boxes().ShownTexts().empty());
}

// Two runs share nothing: each holds its own values.
TEST_F(RunContextTest, TwoRunsKeepTheirOwnValues) {
  RunContext other;
  run.SetDateStyle(1);
  run.SetTargetDirectory("C:\\CAB\\TARGET");
  run.SetViewFileName("C:\\A.MSG");
  EXPECT_EQ(other.GetDateStyle(), 0);
  EXPECT_EQ(other.StoredTargetDirectory(), "");
  EXPECT_EQ(other.TakeViewFileName(), "");
  EXPECT_EQ(run.GetDateStyle(), 1);
  EXPECT_EQ(run.TakeViewFileName(), "C:\\A.MSG");
}

// Each run resolves DOS paths through its own drive table: the same path names another host
// file in each, a run's directories validate against its own drives, and a drive added for
// one run (a print or a save outside every drive) stays that run's.
TEST_F(RunContextTest, TwoRunsResolveTheSamePathThroughTheirOwnDrives) {
  env.WriteFile("ONE/CAB/A.MSG", "one");
  env.WriteFile("TWO/cab/a.msg", "two");
  RunContext first(platform::DriveTable("C=" + env.Host("ONE")));
  RunContext second(platform::DriveTable("C=" + env.Host("TWO") + ";D=" + env.Host("ONE")));
  EXPECT_EQ(first.Drives().DosToHost("C:\\CAB\\A.MSG"), env.Host("ONE/CAB/A.MSG"));
  EXPECT_EQ(second.Drives().DosToHost("C:\\CAB\\A.MSG"), env.Host("TWO/cab/a.msg"));
  EXPECT_EQ(platform::ReadWholeFile(first.Drives(), "C:\\CAB\\A.MSG"), "one");
  EXPECT_EQ(platform::ReadWholeFile(second.Drives(), "C:\\CAB\\A.MSG"), "two");
  // Asked in turn, neither answers with a directory the other one resolved.
  EXPECT_EQ(first.Drives().DosToHost("C:\\CAB\\A.MSG"), env.Host("ONE/CAB/A.MSG"));
  EXPECT_EQ(second.Drives().HostToDos(env.Host("ONE/CAB")), "D:\\CAB");
  EXPECT_EQ(first.Drives().HostToDos(env.Host("ONE/CAB")), "C:\\CAB");

  platform::CollectingMessageBoxes firstBoxes, secondBoxes;
  first.SetMessageBoxes(&firstBoxes);
  second.SetMessageBoxes(&secondBoxes);
  first.SetTargetDirectory("D:\\CAB\\");  // no drive D: in the first run
  second.SetTargetDirectory("D:\\CAB\\");
  EXPECT_EQ(first.StoredTargetDirectory(), "c:\\");
  EXPECT_EQ(firstBoxes.ShownTexts(), (std::vector<std::string>{platform::ErrorText(platform::ERR_DEVICE_UNAVAILABLE)}));
  EXPECT_EQ(second.StoredTargetDirectory(), "D:\\CAB\\");
  EXPECT_TRUE(secondBoxes.ShownTexts().empty());
}

TEST_F(RunContextTest, ADriveAddedToOneRunIsNotInAnother) {
  env.MakeDir("PRINTS");
  RunContext first(platform::DriveTable("C=" + env.Host("CAB")));
  RunContext second(platform::DriveTable("C=" + env.Host("CAB")));
  const char letter = first.Drives().AddDriveFor(env.Host("PRINTS"));
  EXPECT_EQ(letter, 'D');
  EXPECT_EQ(first.Drives().HostToDos(env.Host("PRINTS/OUT.PDF")), "D:\\OUT.PDF");
  EXPECT_EQ(second.Drives().HostToDos(env.Host("PRINTS/OUT.PDF")), std::nullopt);
  EXPECT_FALSE(second.Drives().Find('D'));
  EXPECT_EQ(ErrorOf([&] { second.Drives().DosToHost("D:\\OUT.PDF"); }), platform::ERR_DEVICE_UNAVAILABLE);
  // Nor in the test's own run, nor in a copy taken before.
  platform::DriveTable copy = second.Drives();
  second.Drives().AddDriveFor(env.Host("PRINTS"));
  EXPECT_FALSE(copy.Find('D'));
  EXPECT_FALSE(env.Drives().Find('D'));
  EXPECT_EQ(first.Drives().AddDriveFor(env.Host("PRINTS") + "/"), 'D');  // known: the same letter
  EXPECT_EQ(first.Drives().Mappings().size(), 2u);
}

TEST_F(RunContextTest, TheWatcherHearsEveryChangeOfTheTargetDirectoryAndOnlyThat) {
  run.SetTargetDirectory("C:\\CAB\\");
  std::vector<std::string> told;
  run.SetTargetDirectoryWatcher([&](const std::string& dir) { told.push_back(dir); });
  run.SetTargetDirectory("C:\\CAB\\TARGET");
  run.GetTargetDirectory();
  run.SetTargetDirectory("C:\\CAB\\TARGET\\");  // the same directory again
  std::filesystem::remove(env.Host("CAB/TARGET"));
  EXPECT_EQ(run.GetTargetDirectory(), "C:\\");
  run.GetTargetDirectory();
  run.SetTargetDirectoryWatcher(nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{"C:\\CAB\\TARGET\\", "C:\\"}));
}

}  // namespace

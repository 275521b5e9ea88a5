#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "util/RunContext.h"
#include "support/TestEnvironment.h"

namespace {

class RunContextTest : public ::testing::Test {
 protected:
  void SetUp() override { env.MakeDir("CAB/TARGET"); }
  TestEnvironment env;
  RunContext run;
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

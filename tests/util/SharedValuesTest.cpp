/*
 * Checks the values that free functions keep for the whole program: the file to view, the cabinet
 * directory and the target directory. They live outside the fixture and last from one test to the
 * next, so each test sets what it reads. Directories are validated when stored and again when
 * fetched, which is why several tests remove a directory between the two.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "util/SharedValues.h"
#include "support/TestEnvironment.h"

namespace {

class SharedValues : public ::testing::Test {
 protected:
  void SetUp() override { env.MakeDir("CAB/TARGET"); }
  TestEnvironment env;
};

TEST_F(SharedValues, TheFileToViewIsTakenOnce) {
  SetViewFileName("C:\\CAB\\GENERAL\\MAIL0001.MSG");
  // Taking the name also empties it, so a second take cannot open the same file again.
  EXPECT_EQ(TakeViewFileName(), "C:\\CAB\\GENERAL\\MAIL0001.MSG");
  EXPECT_EQ(TakeViewFileName(), "");
  SetViewFileName("c:\\nowhere\\x");  // stored unchanged, not validated
  EXPECT_EQ(TakeViewFileName(), "c:\\nowhere\\x");
}

TEST_F(SharedValues, DirectoriesAreStoredValidated) {
  SetCabinetDirectory("C:\\CAB");
  EXPECT_EQ(GetCabinetDirectory(), "C:\\CAB\\");
  SetTargetDirectory("C:\\CAB\\NOPE\\");
  EXPECT_EQ(GetTargetDirectory(), "C:\\");
}

TEST_F(SharedValues, AVanishedTargetDirectoryBecomesTheRootForGood) {
  SetTargetDirectory("C:\\CAB\\TARGET\\");
  SetCabinetDirectory("C:\\CAB\\TARGET\\");
  // This removes the directory only while it is empty, so nothing may be put into TARGET before
  // this point.
  std::filesystem::remove(env.Host("CAB/TARGET"));
  EXPECT_EQ(GetTargetDirectory(), "C:\\");
  EXPECT_EQ(GetCabinetDirectory(), "C:\\");
  env.MakeDir("CAB/TARGET");
  // The target directory was stored back; the cabinet directory was not.
  EXPECT_EQ(GetTargetDirectory(), "C:\\");
  EXPECT_EQ(GetCabinetDirectory(), "C:\\CAB\\TARGET\\");
}

// The look before an operation names both directories and changes nothing: the question is
// the operation's to ask.
TEST_F(SharedValues, AVanishedTargetIsNamedWithItsFallbackWithoutABox) {
  SetTargetDirectory("C:\\CAB\\TARGET\\");
  EXPECT_FALSE(VanishedTargetDirectory());
  std::filesystem::remove(env.Host("CAB/TARGET"));
  const std::optional<VanishedTarget> vanished = VanishedTargetDirectory();
  ASSERT_TRUE(vanished);
  EXPECT_EQ(vanished->stored, "C:\\CAB\\TARGET\\");
  EXPECT_EQ(vanished->fallback, "C:\\");
  // Reads the stored text without validating it. GetTargetDirectory would not do here, because it
  // would replace the vanished directory with the root.
  EXPECT_EQ(StoredTargetDirectory(), "C:\\CAB\\TARGET\\");
  EXPECT_TRUE(env.Boxes().ShownTexts().empty());
}

TEST_F(SharedValues, TheWatcherHearsEveryChangeOfTheTargetDirectoryAndOnlyThat) {
  // Set before the watcher is installed, so this value is not reported.
  SetTargetDirectory("C:\\CAB\\");
  std::vector<std::string> told;
  SetTargetDirectoryWatcher([&](const std::string& dir) { told.push_back(dir); });
  SetTargetDirectory("C:\\CAB\\TARGET");
  GetTargetDirectory();
  // With its backslash added, the earlier value is already this text, so nothing changes and the
  // watcher stays silent.
  SetTargetDirectory("C:\\CAB\\TARGET\\");  // the same directory again
  std::filesystem::remove(env.Host("CAB/TARGET"));
  EXPECT_EQ(GetTargetDirectory(), "C:\\");
  GetTargetDirectory();
  // The watcher refers to the local vector, so it must be removed before the test returns and the
  // vector is gone.
  SetTargetDirectoryWatcher(nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{"C:\\CAB\\TARGET\\", "C:\\"}));
}

}  // namespace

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
  std::filesystem::remove(env.Host("CAB/TARGET"));
  EXPECT_EQ(GetTargetDirectory(), "C:\\");
  EXPECT_EQ(GetCabinetDirectory(), "C:\\");
  env.MakeDir("CAB/TARGET");
  // The target directory was stored back; the cabinet directory was not.
  EXPECT_EQ(GetTargetDirectory(), "C:\\");
  EXPECT_EQ(GetCabinetDirectory(), "C:\\CAB\\TARGET\\");
}

TEST_F(SharedValues, TheWatcherHearsEveryChangeOfTheTargetDirectoryAndOnlyThat) {
  SetTargetDirectory("C:\\CAB\\");
  std::vector<std::string> told;
  SetTargetDirectoryWatcher([&](const std::string& dir) { told.push_back(dir); });
  SetTargetDirectory("C:\\CAB\\TARGET");
  GetTargetDirectory();
  SetTargetDirectory("C:\\CAB\\TARGET\\");  // the same directory again
  std::filesystem::remove(env.Host("CAB/TARGET"));
  EXPECT_EQ(GetTargetDirectory(), "C:\\");
  GetTargetDirectory();
  SetTargetDirectoryWatcher(nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{"C:\\CAB\\TARGET\\", "C:\\"}));
}

}  // namespace

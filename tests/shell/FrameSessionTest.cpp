#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cabinet/DateStamps.h"
#include "fileops/FileOpErrors.h"
#include "shell/FrameSession.h"
#include "util/IniAccess.h"
#include "support/TestEnvironment.h"
#include "util/RunContext.h"

namespace {

const char* kSettings =
    "[Quire20]\r\nCabinetDir=C:\\CAB\\\r\nLastTargetDir=C:\\OUT\r\nDateStyle=1\r\nSupportAddress=help@cabinet.example\r\n";

TEST(FrameSettings, StartReadsTheFrameKeysAndTheSupportAddress) {
  TestEnvironment env;
  env.MakeDir("CAB");
  env.MakeDir("OUT");
  env.WriteFile("WINDOWS/Quire20.ini", kSettings);
  ReadFrameSettings(env.Run());
  EXPECT_EQ(env.Run().GetCabinetDirectory(), "C:\\CAB\\");
  EXPECT_EQ(env.Run().GetTargetDirectory(), "C:\\OUT\\");
  EXPECT_EQ(env.Run().GetDateStyle(), EuropeanStyle);
  EXPECT_EQ(env.Run().SupportAddress(), "help@cabinet.example");
}

TEST(FrameSettings, AMissingSupportAddressGivesOurDefault) {
  TestEnvironment env;
  ReadFrameSettings(env.Run());  // creates the settings file, which has no such key
  EXPECT_EQ(env.Run().SupportAddress(), kDefaultSupportAddress);
}

TEST(FrameSettings, ThePromptsChoiceIsAlsoWhereTheListOpens) {
  TestEnvironment env;
  env.MakeDir("CSERVE/CAB");
  ReadFrameSettings(env.Run());  // a first start: the new settings file has LastDir=c:\ (the root)
  TakeCabinetChoice(env.Run(), std::nullopt);
  EXPECT_EQ(env.Run().GetCabinetDirectory(), "c:\\");
  EXPECT_EQ(IniGetString("LastDir", ""), "c:\\");
  TakeCabinetChoice(env.Run(), env.Dos("CSERVE/CAB"));
  EXPECT_EQ(env.Run().GetCabinetDirectory(), "C:\\CSERVE\\CAB\\");
  EXPECT_EQ(IniGetString("LastDir", ""), "C:\\CSERVE\\CAB\\");
}

// At its end the frame removes the overflow files of its directory, but not those of another
// instance still running there; at its start it removes those of instances that are gone.
TEST(FrameOverflowFiles, TheEndLeavesTheFilesOfARunStillGoing) {
  TestEnvironment env;
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string own = "ovf1000-" + std::to_string(::getpid()) + ".tmp";
  const std::string other = "ovf2000-" + std::to_string(::getppid()) + ".tmp";
  const std::string gone = "ovf3000-" + std::to_string(child) + ".tmp";
  for (const std::string& name : {own, other, gone, std::string("ovf4711.tmp")}) env.WriteFile("QUIRE/" + name, "text");
  env.WriteFile("OUT/~qr12345-" + std::to_string(child) + ".tmp", "half a copy");
  env.WriteFile("WINDOWS/Quire20.ini", kSettings);
  env.MakeDir("CAB");
  ReadFrameSettings(env.Run());
  RemoveAbandonedTemporariesOfRun(env.Run());
  EXPECT_FALSE(env.Exists("QUIRE/" + gone));
  EXPECT_FALSE(env.Exists("OUT/~qr12345-" + std::to_string(child) + ".tmp"));
  EXPECT_TRUE(env.Exists("QUIRE/ovf4711.tmp"));  // no owner named: the end removes it
  DeleteOverflowFiles(env.Drives());
  EXPECT_FALSE(env.Exists("QUIRE/" + own));
  EXPECT_FALSE(env.Exists("QUIRE/ovf4711.tmp"));
  EXPECT_TRUE(env.Exists("QUIRE/" + other));
}

}  // namespace

// The settings file under faults: one that cannot be read is reported once and never
// written over; its write at the end of a session is never cut off; it is read once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "cabinet/DateStamps.h"
#include "platform/FaultInjection.h"
#include "platform/MessageBoxes.h"
#include "shell/FrameSession.h"
#include "util/IniAccess.h"
#include "shell/SettingsFile.h"
#include "support/FaultSweep.h"
#include "support/TestEnvironment.h"
#include "util/RunContext.h"

namespace {

const char* kSaved = "[Quire20]\r\nCabinetDir=C:\\CAB\\\r\nLastTargetDir=C:\\OUT\\\r\nDateStyle=1\r\nLastDir=C:\\CAB\\\r\n";

class SettingsFaults : public ::testing::Test {
 protected:
  SettingsFaults() {
    env.MakeDir("CAB");
    env.MakeDir("OUT");
    env.MakeDir("NEW");
    env.AllowUnexpectedBoxes();
  }
  ~SettingsFaults() override { platform::faults::Reset(); }
  // The values a session changes before it ends.
  static void ChangeEverything(RunContext& run) {
    run.SetTargetDirectory("C:\\NEW\\");
    run.SetCabinetDirectory("C:\\NEW\\");
    run.SetDateStyle(AmericanStyle);
  }
  std::string File() { return env.ReadFile("WINDOWS/Quire20.ini"); }
  TestEnvironment env;
};

TEST_F(SettingsFaults, AFileThatCannotBeReadIsReportedOnceAndNeverWrittenOver) {
  env.WriteFile("WINDOWS/Quire20.ini", kSaved);
  platform::faults::Arm(1, EIO);  // the read at the start; later reads would work
  ReadFrameSettings(env.Run());
  platform::faults::Reset();
  EXPECT_EQ(env.Boxes().ShownTexts(),
            std::vector<std::string>{UnreadableSettingsText("C:\\WINDOWS\\Quire20.ini", "Device I/O error")});
  EXPECT_EQ(env.Run().GetDateStyle(), AmericanStyle);  // the default, not what the file holds
  ChangeEverything(env.Run());
  EXPECT_EQ(IniPutString("LastDir", "C:\\NEW\\"), 0);  // the file list's write at its close
  EXPECT_TRUE(EndFrameSession(env.Run()));
  EXPECT_EQ(File(), kSaved);
  EXPECT_EQ(env.Boxes().ShownTexts().size(), 1u);
}

// The step itself shows nothing: the frame's start decides how to tell the user.
TEST_F(SettingsFaults, OpeningAnUnreadableFileGivesItsMessageAsAValue) {
  env.WriteFile("WINDOWS/Quire20.ini", kSaved);
  platform::faults::Arm(1, EIO);
  const std::optional<std::string> problem = OpenSettingsFile(env.Drives());
  platform::faults::Reset();
  EXPECT_EQ(problem, UnreadableSettingsText("C:\\WINDOWS\\Quire20.ini", "Device I/O error"));
  EXPECT_TRUE(env.Boxes().ShownTexts().empty());
  EXPECT_EQ(OpenSettingsFile(env.Drives()), std::nullopt);  // read again, it is fine
}

TEST_F(SettingsFaults, FilesThatAreNoSettingsFileSayWhatTheyAre) {
  struct Case {
    const char* what;
    std::function<void(TestEnvironment&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"directory", [](TestEnvironment& e) { e.MakeDir("WINDOWS/Quire20.ini/x"); }, "it is a directory"},
      {"3 GB", [](TestEnvironment& e) {
         e.WriteFile("WINDOWS/Quire20.ini", kSaved);
         ASSERT_EQ(::truncate(e.Host("WINDOWS/Quire20.ini").c_str(), 3LL << 30), 0);
       }, "it is larger than 1 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnvironment own;
    own.AllowUnexpectedBoxes();
    own.MakeDir("NEW");
    c.make(own);
    ReadFrameSettings(own.Run());
    EXPECT_EQ(own.Boxes().ShownTexts(),
              std::vector<std::string>{UnreadableSettingsText("C:\\WINDOWS\\Quire20.ini", c.reason)});
    ChangeEverything(own.Run());
    EXPECT_TRUE(EndFrameSession(own.Run()));
    EXPECT_EQ(own.Boxes().ShownTexts().size(), 1u);
  }
}

TEST_F(SettingsFaults, TheFileIsReadOnceForAllKeysAndAgainWhenItChanges) {
  env.WriteFile("WINDOWS/Quire20.ini", kSaved);
  ReadFrameSettings(env.Run());
  platform::faults::Reset();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(IniGetString("LastDir", ""), "C:\\CAB\\");
    EXPECT_EQ(IniGetInt("SortOn", 1), 1);
    EXPECT_EQ(IniGetInt("DateStyle", 2), 1);
  }
  EXPECT_EQ(platform::faults::Calls(), 0);
  env.WriteFile("WINDOWS/Quire20.ini", "[Quire20]\r\nLastDir=C:\\OUT\\\r\n");  // edited outside
  EXPECT_EQ(IniGetString("LastDir", ""), "C:\\OUT\\");
  // Its own writes keep the copy current: the next read needs no file-system call.
  EXPECT_EQ(IniPutString("LastDir", "C:\\NEW\\"), 1);
  platform::faults::Reset();
  EXPECT_EQ(IniGetString("LastDir", ""), "C:\\NEW\\");
  EXPECT_EQ(platform::faults::Calls(), 0);
}

// The end goes on after settings that could not be saved: the overflow files are removed.
TEST_F(SettingsFaults, AFailedWriteAtTheEndIsReportedWithItsReason) {
  env.WriteFile("WINDOWS/Quire20.ini", kSaved);
  env.WriteFile("QUIRE/ovf1234.tmp", "mail text");
  ReadFrameSettings(env.Run());
  ChangeEverything(env.Run());
  platform::faults::ArmFor(platform::FsCall::Write, 1, ENOSPC, true);
  EXPECT_FALSE(EndFrameSession(env.Run()));
  platform::faults::Reset();
  EXPECT_EQ(env.Boxes().ShownTexts(),
            std::vector<std::string>{"The settings could not be saved in C:\\WINDOWS\\Quire20.ini: Disk full"});
  EXPECT_EQ(File(), kSaved);
  EXPECT_FALSE(env.Exists("QUIRE/ovf1234.tmp"));
}

// The frame's three keys are written one after the other: whatever call fails, the file is
// the old one or holds the first keys new and the others old, every line whole.
TEST(SettingsSweep, TheWriteAtTheEndOfASession) {
  faultsweep::Sweep([](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    env.MakeDir("CAB");
    env.MakeDir("OUT");
    env.MakeDir("NEW");
    env.WriteFile("WINDOWS/Quire20.ini", kSaved);
    ReadFrameSettings(env.Run());
    env.Run().SetTargetDirectory("C:\\NEW\\");
    env.Run().SetCabinetDirectory("C:\\NEW\\");
    env.Run().SetDateStyle(AmericanStyle);
    arm();
    bool done = EndFrameSession(env.Run());
    const std::string file = env.ReadFile("WINDOWS/Quire20.ini");
    const std::string versions[] = {
        kSaved,
        "[Quire20]\r\nCabinetDir=C:\\CAB\\\r\nLastTargetDir=C:\\NEW\\\r\nDateStyle=1\r\nLastDir=C:\\CAB\\\r\n",
        "[Quire20]\r\nCabinetDir=C:\\NEW\\\r\nLastTargetDir=C:\\NEW\\\r\nDateStyle=1\r\nLastDir=C:\\CAB\\\r\n",
        "[Quire20]\r\nCabinetDir=C:\\NEW\\\r\nLastTargetDir=C:\\NEW\\\r\nDateStyle=2\r\nLastDir=C:\\CAB\\\r\n",
    };
    EXPECT_NE(std::find(std::begin(versions), std::end(versions), file), std::end(versions)) << file;
    EXPECT_EQ(faultsweep::Leftovers(env), std::vector<std::string>{});
    faultsweep::ExpectHonestReport(!done && !env.Boxes().ShownTexts().empty(), file == versions[3]);
  });
}

// Whatever call of the start fails, the saved settings survive the end of the session.
TEST(SettingsSweep, TheReadAtTheStartOfASession) {
  faultsweep::Sweep([](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    env.MakeDir("CAB");
    env.MakeDir("OUT");
    env.WriteFile("WINDOWS/Quire20.ini", kSaved);
    arm();
    ReadFrameSettings(env.Run());
    bool fired = faultsweep::Fired();
    platform::faults::Reset();
    bool readWell = env.Run().GetCabinetDirectory() == "C:\\CAB\\" && env.Run().GetDateStyle() == EuropeanStyle;
    faultsweep::ExpectHonestReport(!env.Boxes().ShownTexts().empty(), readWell);
    if (fired) {
      EXPECT_EQ(env.Boxes().ShownTexts().size(), 1u);
    }
    EndFrameSession(env.Run());
    EXPECT_EQ(env.ReadFile("WINDOWS/Quire20.ini"), kSaved);
  });
}

}  // namespace

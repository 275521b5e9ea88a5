#include <gtest/gtest.h>

#include "cabinet/DateStamps.h"
#include "fileops/FileOpErrors.h"
#include "shell/FrameSession.h"
#include "util/IniAccess.h"
#include "support/TestEnvironment.h"
#include "util/SharedValues.h"

namespace {

const char* kSettings =
    "[Quire20]\r\nCabinetDir=C:\\CAB\\\r\nLastTargetDir=C:\\OUT\r\nDateStyle=1\r\nSupportAddress=help@cabinet.example\r\n";

TEST(FrameSettings, StartReadsTheFrameKeysAndTheSupportAddress) {
  TestEnvironment env;
  env.MakeDir("CAB");
  env.MakeDir("OUT");
  env.WriteFile("WINDOWS/Quire20.ini", kSettings);
  ReadFrameSettings();
  EXPECT_EQ(GetCabinetDirectory(), "C:\\CAB\\");
  EXPECT_EQ(GetTargetDirectory(), "C:\\OUT\\");
  EXPECT_EQ(GetDateStyle(), EuropeanStyle);
  EXPECT_EQ(SupportAddress(), "help@cabinet.example");
  SetDateStyle(AmericanStyle);
}

TEST(FrameSettings, AMissingSupportAddressGivesOurDefault) {
  TestEnvironment env;
  ReadFrameSettings();  // creates the settings file, which has no such key
  EXPECT_EQ(SupportAddress(), kDefaultSupportAddress);
  SetDateStyle(AmericanStyle);
}

TEST(FrameSettings, ThePromptsChoiceIsAlsoWhereTheListOpens) {
  TestEnvironment env;
  env.MakeDir("CSERVE/CAB");
  ReadFrameSettings();  // a first start: the new settings file has LastDir=c:\ (the root)
  TakeCabinetChoice("*");
  EXPECT_EQ(GetCabinetDirectory(), "c:\\");
  EXPECT_EQ(IniGetString("LastDir", ""), "c:\\");
  TakeCabinetChoice(env.Dos("CSERVE/CAB"));
  EXPECT_EQ(GetCabinetDirectory(), "C:\\CSERVE\\CAB\\");
  EXPECT_EQ(IniGetString("LastDir", ""), "C:\\CSERVE\\CAB\\");
  SetDateStyle(AmericanStyle);
}

}  // namespace

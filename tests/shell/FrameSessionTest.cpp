#include <gtest/gtest.h>

#include "cabinet/DateStamps.h"
#include "fileops/FileOpErrors.h"
#include "shell/FrameSession.h"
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

}  // namespace

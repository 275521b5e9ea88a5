/*
 * Checks how the program's ini file is created, found, read and rewritten, using a test
 * environment whose WINDOWS folder appears as C:\WINDOWS. A test puts a file there or leaves it
 * out, calls OpenSettingsFile, and then uses the IniGet and IniPut functions; these take no path,
 * so the opening has to come first. Whole files are compared byte for byte, so line ends, spaces
 * and the order of keys all count.
 */
#include <gtest/gtest.h>

#include "platform/FileError.h"
#include "shell/SettingsFile.h"
#include "support/ScratchMount.h"
#include "support/TestEnvironment.h"
#include "util/IniAccess.h"
#include "util/PathHelpers.h"

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  std::string File() { return env.ReadFile("WINDOWS/Quire20.ini"); }
  TestEnvironment env;
};

TEST_F(SettingsFile, FirstStartCreatesTheEightLines) {
  EXPECT_EQ(SettingsFilePath(env.Drives()), "C:\\WINDOWS\\Quire20.ini");
  OpenSettingsFile(env.Drives());
  EXPECT_EQ(File(),
            "[Quire20]\r\n"
            "version=2.0\r\n"
            "LastDir=c:\\\r\n"
            "LastTargetDir=c:\\\r\n"
            "CabinetDir=c:\\\r\n"
            "SortOn = 1\r\n"
            "SortPriority=1\r\n"
            "DateStyle=2\r\n");
  // Registered: keys are read by name alone, "SortOn = 1" included.
  EXPECT_EQ(IniGetInt(kKeySortOn, 0), 1);
  // The fallback 0 differs from the stored 1 and 2, so a key that was not found would show.
  EXPECT_EQ(IniGetInt(kKeySortPriority, 0), 1);
  EXPECT_EQ(IniGetInt(kKeyDateStyle, 0), 2);
  EXPECT_EQ(IniGetString(kKeyCabinetDir, ""), "c:\\");
  EXPECT_EQ(IniGetString(kKeyLastTargetDir, ""), "c:\\");
  EXPECT_EQ(IniGetString(kKeyLastDir, ""), "c:\\");
}

TEST_F(SettingsFile, AnExistingFileIsKeptWhateverItsLetterCase) {
  env.WriteFile("WINDOWS/QUIRE20.INI", "[quire20]\r\nSortOn=0\r\n");
  OpenSettingsFile(env.Drives());
  EXPECT_EQ(env.ReadFile("WINDOWS/QUIRE20.INI"), "[quire20]\r\nSortOn=0\r\n");
  // The two spellings count as two files here, so this catches a second file made beside the
  // first.
  EXPECT_FALSE(env.Exists("WINDOWS/Quire20.ini"));
  EXPECT_EQ(IniGetInt(kKeySortOn, 1), 0);
  // Missing keys give the defaults of the table.
  EXPECT_EQ(IniGetInt(kKeySortPriority, kDefaultSortPriority), 1);
  EXPECT_EQ(IniGetInt(kKeyDateStyle, kDefaultDateStyle), 2);
  EXPECT_EQ(IniGetString(kKeyCabinetDir, ""), "");
}

TEST_F(SettingsFile, CreationNeverReplacesAFile) {
  env.WriteFile("WINDOWS/Quire20.ini", "mine");
  try {
    CreateSettingsFile(env.Drives(), SettingsFilePath(env.Drives()));
    // Reached only when the call returns normally; a silent refusal would otherwise pass, since
    // the contents stay the same.
    FAIL() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.Number(), platform::ERR_FILE_ALREADY_EXISTS);
  }
  EXPECT_EQ(File(), "mine");
}

TEST_F(SettingsFile, ARunWritesItsKeysAndTheyComeBack) {
  OpenSettingsFile(env.Drives());
  EXPECT_EQ(IniPutString(kKeyLastDir, "C:\\CAB\\GENERAL\\"), 1);
  EXPECT_EQ(IniPutInt(kKeySortPriority, 3), 1);
  EXPECT_EQ(IniPutInt(kKeySortOn, -1), 1);  // the sort dialog's "on"
  EXPECT_EQ(IniPutString(kKeyLastTargetDir, "D:\\OUT\\"), 1);
  EXPECT_EQ(IniPutString(kKeyCabinetDir, "C:\\CSERVE\\FCABINET\\"), 1);
  EXPECT_EQ(IniPutInt(kKeyDateStyle, 1), 1);
  // The keys were written in another order, yet each value replaces its old line in place. "SortOn
  // = 1" becomes "SortOn=-1", without the spaces.
  EXPECT_EQ(File(),
            "[Quire20]\r\n"
            "version=2.0\r\n"
            "LastDir=C:\\CAB\\GENERAL\\\r\n"
            "LastTargetDir=D:\\OUT\\\r\n"
            "CabinetDir=C:\\CSERVE\\FCABINET\\\r\n"
            "SortOn=-1\r\n"
            "SortPriority=3\r\n"
            "DateStyle=1\r\n");
  OpenSettingsFile(env.Drives());  // the next start
  EXPECT_EQ(IniGetInt(kKeySortOn, 1), -1);
  EXPECT_EQ(IniGetInt(kKeyDateStyle, 2), 1);
}

TEST_F(SettingsFile, AMessyFileReadsAndSurvivesAWrite) {
  using namespace std::string_literals;
  // The s suffix keeps the text beyond the embedded NUL, where a plain C string would end.
  const std::string messy = "\xff\xfe junk\0\r\nSortOn=5\r\n[Quire20]\nnonsense\r\nDateStyle = 1\r\nLastDir=C:\\X\\"s;
  env.WriteFile("WINDOWS/Quire20.ini", messy);
  OpenSettingsFile(env.Drives());
  EXPECT_EQ(IniGetInt(kKeyDateStyle, 2), 1);
  EXPECT_EQ(IniGetInt(kKeySortOn, kDefaultSortOn), 1);  // the line before the section is no key of it
  EXPECT_EQ(IniGetString(kKeyLastDir, ""), "C:\\X\\");
  EXPECT_EQ(IniPutInt(kKeySortOn, 0), 1);
  // SortOn is missing from the section, so it is appended at the end. The unfinished last line
  // first gets its CR LF, and the bare line feed after [Quire20] becomes CR LF too.
  EXPECT_EQ(File(), "\xff\xfe junk\0\r\nSortOn=5\r\n[Quire20]\r\nnonsense\r\nDateStyle = 1\r\nLastDir=C:\\X\\\r\nSortOn=0\r\n"s);
}

TEST_F(SettingsFile, ACreationThatFailsLeavesNoHalfFile) {
  ScratchMount mount;
  SKIP_UNLESS_MOUNTED(mount.Tmpfs(env.Host("SMALL"), "4k"));
  // The 4096 bytes use up the whole 4k mount, leaving no room for the contents of a new file.
  env.WriteFile("SMALL/filler", std::string(4096, 'x'));
  EXPECT_THROW(CreateSettingsFile(env.Drives(), "C:\\SMALL\\Quire20.ini"), platform::FileError);
  EXPECT_FALSE(env.Exists("SMALL/Quire20.ini"));
}

}  // namespace

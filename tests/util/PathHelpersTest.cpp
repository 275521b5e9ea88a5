/*
 * Checks the helpers that take DOS paths apart, judge file names and settle on a usable directory.
 * Most cases are tables of input and expected text, run through one loop. The directory checks map
 * drive letters to host directories through a DriveTable and pass in the message boxes, so both
 * the returned path and the warning can be examined.
 */
#include <gtest/gtest.h>

#include "platform/Drives.h"
#include "util/PathHelpers.h"
#include "support/TestEnvironment.h"

namespace {

// A backslash is added only where the path lacks one, and a single one is removed even if two
// stand at the end. Removing it from a root leaves C: alone, which no longer spells the root, and
// an empty path becomes a lone backslash when added to.
TEST(Backslashes, AddAndRemoveOnlyOne) {
  struct Case {
    const char* path;
    const char* added;
    const char* removed;
  } cases[] = {
      {"C:\\DIR\\", "C:\\DIR\\", "C:\\DIR"},
      {"C:\\DIR", "C:\\DIR\\", "C:\\DIR"},
      {"C:\\", "C:\\", "C:"},
      {"C:\\DIR\\\\", "C:\\DIR\\\\", "C:\\DIR\\"},
      {"", "\\", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddBackslash(c.path), c.added) << c.path;
    EXPECT_EQ(RemoveBackslash(c.path), c.removed) << c.path;
  }
}

// A trailing backslash is passed over first, so both spellings of C:\A\B give C:\A with its
// backslash. Where there is none to stop at, the first two characters remain and gain one: ABCDEF
// gives AB and a backslash.
TEST(ParentDirectory, StepsUpOneAndStopsAtTheRoot) {
  struct Case {
    const char* path;
    const char* parent;
  } cases[] = {
      {"C:\\A\\B\\", "C:\\A\\"}, {"C:\\A\\B", "C:\\A\\"}, {"C:\\A", "C:\\"}, {"C:\\A\\", "C:\\"},
      {"C:\\", "C:\\"},          {"C:", "C:\\"},
      // Not absolute: must end, whatever it gives.
      {"C:AB", "C:\\"},          {"ABCDEF", "AB\\"},     {"", "\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParentDirectory(c.path), c.parent) << c.path;
}

// Up to eight characters, then at most one dot and up to three more; either side of the dot may be
// empty. The literal with the control character is split in two because B is a hex digit and would
// otherwise join the escape.
TEST(IsValidFileName, DosEightDotThreeNames) {
  struct Case {
    std::string name;
    int16_t valid;
  } cases[] = {
      {"MAIL0001.TXT", 1}, {"mail0001.txt", 1}, {"ABCDEFGH", 1},  {"ABCDEFGH.ABC", 1},
      {".TXT", 1},          {"A.", 1},            {"A\x01" "B", 1},  // control characters pass
      {"", 0},              {"ABCDEFGHI", 0},     {"A.TEXT", 0},     {"A.B.C", 0},
      {"A B", 0},           {"A\"B", 0},          {"ABCDEFGHI.T", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
  // Each character is tried before and after the dot, since both parts must reject it. The dot
  // itself is not in the list, being legal once.
  for (char forbidden : std::string(" |\\,<>?/:;[]*+=\"")) {
    EXPECT_EQ(IsValidFileName(std::string("A") + forbidden), 0) << forbidden;
    EXPECT_EQ(IsValidFileName(std::string("A.") + forbidden), 0) << forbidden;
  }
}

TEST(TrimAtNul, StopsAtTheFirstNulAfterTheFirstCharacter) {
  using namespace std::string_literals;
  struct Case {
    // A std::string is needed here, as a char pointer would lose all text from the first NUL on.
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"General Discussion\0\0\0\0\0\0"s, "General Discussion"},
      {"\0abc\0def"s, "\0abc"s},
      {"\0"s, "\0"s},
      {"no nul", "no nul"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimAtNul(c.text), c.trimmed);
}

class ValidateDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.MakeDir("CAB/GENERAL");
    env.MakeDir("DDRIVE");
    env.WriteFile("CAB/CABINET.DAT", "x");
    // C: and D: are usable drives, while E: is mapped to a host directory that was never made,
    // which tests a known letter with nothing behind it.
    env.Drives() = platform::DriveTable("C=" + env.HostRoot() + ";D=" + env.Host("DDRIVE") + ";E=" + env.Host("missing"));
  }
  TestEnvironment env;
};

// Whatever exists is accepted and gains a closing backslash if it has none. That includes a plain
// file, so the result is no proof of a directory.
TEST_F(ValidateDirectoryTest, KeepsAnExistingDirectoryOrFile) {
  struct Case {
    const char* path;
    const char* result;
  } cases[] = {
      {"C:\\CAB\\GENERAL\\", "C:\\CAB\\GENERAL\\"},
      {"C:\\cab\\general", "C:\\cab\\general\\"},  // as given, not as the host spells it
      {"C:\\", "C:\\"},
      {"C:", "C:\\"},
      {"C:\\CAB\\CABINET.DAT", "C:\\CAB\\CABINET.DAT\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateDirectory(env.Drives(), c.path, env.Boxes()), c.result) << c.path;
}

TEST_F(ValidateDirectoryTest, FallsBackToTheRootOfAUsableDrive) {
  EXPECT_EQ(ValidateDirectory(env.Drives(), "D:\\NOPE", env.Boxes()), "D:\\");
  EXPECT_EQ(ValidateDirectory(env.Drives(), "d:\\nope\\deeper\\", env.Boxes()), "d:\\");
  EXPECT_EQ(ValidateDirectory(env.Drives(), "C:\\CAB\\GONE\\", env.Boxes()), "C:\\");
}

TEST_F(ValidateDirectoryTest, FallsBackToCAfterTheErrorBox) {
  struct Case {
    std::string path;
    const char* text;
  } cases[] = {
      {"Q:\\CAB\\", "Device unavailable"},  // no such drive
      {"E:\\CAB\\", "Device unavailable"},  // a drive whose disk is gone
      {std::string("C:\\CA\0B\\", 8), "Bad file name or number"},
      {"CAB\\", "Bad file name or number"},
  };
  for (const auto& c : cases) {
    env.Boxes().Clear();
    env.Boxes().QueueAnswer(platform::Answer::Ok);
    // The lower-case letter tells this fixed fallback from the root of the caller's own drive,
    // which keeps the letter as given.
    EXPECT_EQ(ValidateDirectory(env.Drives(), c.path, env.Boxes()), "c:\\");
    ASSERT_EQ(env.Boxes().Shown().size(), 1u) << c.path;
    EXPECT_EQ(env.Boxes().Shown()[0].text, c.text);
    EXPECT_EQ(env.Boxes().Shown()[0].buttons, platform::Buttons::Ok);
  }
}

TEST_F(ValidateDirectoryTest, AnEmptyValueGivesCQuietly) {
  EXPECT_EQ(ValidateDirectory(env.Drives(), "", env.Boxes()), "c:\\");
  EXPECT_TRUE(env.Boxes().Shown().empty());
}

TEST(ProgramDirectoryPaths, EndInABackslash) {
  TestEnvironment env;
  EXPECT_EQ(GetWindowsDirectoryPath(env.Drives()), "C:\\WINDOWS\\");
  EXPECT_EQ(GetProgramDirectoryPath(env.Drives()), "C:\\QUIRE\\");
  // Maps C: directly onto the Windows directory, so that directory becomes the root of the drive.
  env.Drives() = platform::DriveTable("C=" + env.Host("WINDOWS"));
  EXPECT_EQ(GetWindowsDirectoryPath(env.Drives()), "C:\\");  // the root has its backslash already
}

}  // namespace

/*
 * Checks which host directories GetWindowsDirectory and GetProgramDirectory pick from the
 * environment, and how these come out as DOS paths on a drive table. Setup clears the overriding
 * variables and points HOME into the test's own tree, so a test starts from the per-user defaults
 * and sets what it needs. The lookups may add drives to the table they are given, so the order of
 * calls matters within a test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/SystemServices.h"
#include "support/TestEnvironment.h"

namespace {

class ProgramDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("QUIRE_WINDIR");
    ::unsetenv("QUIRE_PROGDIR");
    ::setenv("HOME", env.Host("home/ann").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CACHE_HOME");
  }
  TestEnvironment env;
};

TEST_F(ProgramDirectories, ExplicitDirectoriesComeFirst) {
  ::setenv("QUIRE_WINDIR", env.Host("WIN/").c_str(), 1);
  ::setenv("QUIRE_PROGDIR", env.Host("PROG").c_str(), 1);
  // The variable ends in a slash ("WIN/"), the DOS path does not.
  EXPECT_EQ(platform::GetWindowsDirectory(env.Drives()), "C:\\WIN");
  EXPECT_EQ(platform::GetProgramDirectory(env.Drives()), "C:\\PROG");
  EXPECT_TRUE(env.Exists("WIN"));
  EXPECT_TRUE(env.Exists("PROG"));
}

TEST_F(ProgramDirectories, FallBackToThePerUserDirectories) {
  EXPECT_EQ(platform::GetWindowsDirectory(env.Drives()), "C:\\home\\ann\\.config\\quire");
  EXPECT_EQ(platform::GetProgramDirectory(env.Drives()), "C:\\home\\ann\\.cache\\quire");
  struct stat st;
  ASSERT_EQ(::stat(env.Host("home/ann/.cache/quire").c_str(), &st), 0);
  // The mask drops the file type bits from st_mode; what remains must give access to the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // overflow files hold message text

  ::setenv("XDG_CONFIG_HOME", env.Host("cfg").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", env.Host("cache").c_str(), 1);
  EXPECT_EQ(platform::GetWindowsDirectory(env.Drives()), "C:\\cfg\\quire");
  EXPECT_EQ(platform::GetProgramDirectory(env.Drives()), "C:\\cache\\quire");
}

// A drive table that names only the cabinet: the per-user directories become drives of
// their own past the user's letters, each once, and paths on them resolve back.
TEST_F(ProgramDirectories, DefaultsOnNoDriveGetDrivesOfTheirOwn) {
  env.MakeDir("cab");
  env.Drives() = platform::DriveTable("C=" + env.Host("cab") + ";E=" + env.Host("cab"));
  // D is free, but the new letter follows the highest one in use: after E comes F, then G for the
  // next directory.
  EXPECT_EQ(platform::GetWindowsDirectory(env.Drives()), "F:\\");
  EXPECT_EQ(platform::GetProgramDirectory(env.Drives()), "G:\\");
  // Asking again finds the drive made before, so the table ends with four entries: C, E, F and G.
  EXPECT_EQ(platform::GetWindowsDirectory(env.Drives()), "F:\\");
  EXPECT_EQ(env.Drives().Mappings().size(), 4u);
  EXPECT_EQ(env.Drives().DosToHost("F:\\Quire20.ini"), env.Host("home/ann/.config/quire/Quire20.ini"));
  EXPECT_EQ(env.Drives().HostToDos(env.Host("home/ann/.cache/quire/ovf1.tmp")), "G:\\ovf1.tmp");

  // No letter follows Z, so the lookup fails even though lower letters are free.
  env.Drives() = platform::DriveTable("Z=" + env.Host("cab"));
  EXPECT_EQ(ErrorOf([&] { platform::GetWindowsDirectory(env.Drives()); }), platform::ERR_DEVICE_UNAVAILABLE);
}

TEST_F(ProgramDirectories, ADirectoryOnNoDriveIsAClearError) {
  ::setenv("QUIRE_WINDIR", (env.HostRoot() + "-outside").c_str(), 1);
  // The path is a sibling of the host root that shares its spelling as a prefix, so comparing bare
  // prefixes would wrongly place it on a drive.
  try {
    platform::GetWindowsDirectory(env.Drives());
    FAIL() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_NE(std::string(e.what()).find("QUIRE_DRIVES"), std::string::npos) << e.what();
  }
  ::rmdir((env.HostRoot() + "-outside").c_str());
}

}  // namespace

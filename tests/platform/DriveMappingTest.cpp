/*
 * Checks how drive specifications become tables and how paths are translated between DOS and host
 * form. The parsing and HostToDos tests work from specifications alone, while the DosPaths tests
 * create real files, because resolving a DOS path depends on the names and letter case found on
 * the host. ParseDriveTable passes over bad entries and lets later ones win, whereas
 * DriveTableProblem reports the first entry of that sort as text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "support/TestEnvironment.h"

namespace {

TEST(DriveTableParsing, LaterEntriesReplaceAndBadOnesAreSkipped) {
  // Traced through: d becomes D and loses its trailing slash, X is dropped for its relative root,
  // the empty entry is skipped, and the second C removes the first. The replaced drive takes the
  // later place, so the order is D, C, E. The root "/" keeps its slash, as trimming it would leave
  // nothing.
  auto table = platform::ParseDriveTable("C=/srv/c;d=/mnt/floppy/;X=relative;;C=/srv/other;E=/");
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].letter, 'D');
  EXPECT_EQ(table[0].hostRoot, "/mnt/floppy");
  EXPECT_EQ(table[1].letter, 'C');
  EXPECT_EQ(table[1].hostRoot, "/srv/other");
  EXPECT_EQ(table[2].letter, 'E');
  EXPECT_EQ(table[2].hostRoot, "/");
}

TEST(DriveTableParsing, DefaultsToTheHostRootAsC) {
  // The value is copied before unsetenv, since the pointer from getenv need not outlive that call,
  // and is put back at the end because the environment is shared by the whole process.
  std::string saved = std::getenv("QUIRE_DRIVES") ? std::getenv("QUIRE_DRIVES") : "";
  ::unsetenv("QUIRE_DRIVES");
  const platform::DriveTable table = platform::DriveTable::FromEnvironment();
  ASSERT_EQ(table.Mappings().size(), 1u);
  EXPECT_EQ(table.Mappings()[0].letter, 'C');
  EXPECT_EQ(table.Mappings()[0].hostRoot, "/");
  EXPECT_EQ(table.HostToDos("/usr/share"), "C:\\usr\\share");
  if (!saved.empty()) ::setenv("QUIRE_DRIVES", saved.c_str(), 1);
}

TEST(HostToDos, TakesTheDriveWithTheLongestRoot) {
  // The root of D: lies inside that of C:, so /tmp/qx/c/sub/x matches both and only the longer
  // root gives D:\x.
  const platform::DriveTable table("C=/tmp/qx/c;D=/tmp/qx/c/sub");
  struct Case {
    const char* host;
    std::optional<std::string> dos;
  } cases[] = {
      {"/tmp/qx/c", "C:\\"},
      {"/tmp/qx/c/", "C:\\"},
      {"/tmp/qx/c/A/b.msg", "C:\\A\\b.msg"},
      {"/tmp/qx/c/sub/x", "D:\\x"},
      {"/tmp/qx/c/subway", "C:\\subway"},  // a longer name is not under D:
      {"/tmp/qx/cc", std::nullopt},
      {"/elsewhere", std::nullopt},
      {"relative/path", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(table.HostToDos(c.host), c.dos) << c.host;
}

class DosPaths : public ::testing::Test {
 protected:
  TestEnvironment env;
};

TEST_F(DosPaths, ResolveWithoutRegardToCaseAndKeepTheCaseOfNewNames) {
  env.WriteFile("CServe/Fcabinet/General/Mail0001.Msg", "x");
  EXPECT_EQ(env.Drives().DosToHost("C:\\CSERVE\\FCABINET\\GENERAL\\MAIL0001.MSG"),
            env.Host("CServe/Fcabinet/General/Mail0001.Msg"));
  EXPECT_EQ(env.Drives().DosToHost("c:\\cserve\\fcabinet\\NewOne.Txt"), env.Host("CServe/Fcabinet/NewOne.Txt"));
  // From the first missing component on, the spelling given is kept: cserve is found as CServe,
  // but Missing, Deeper and A.b stay as written.
  EXPECT_EQ(env.Drives().DosToHost("C:\\cserve\\Missing\\Deeper\\A.b"), env.Host("CServe/Missing/Deeper/A.b"));
  EXPECT_TRUE(platform::FileExists(env.Drives(), "C:\\cserve\\FCABINET\\general\\mail0001.msg"));
}

// Directories are resolved once and then remembered, but only while they stay directories.
TEST_F(DosPaths, ARememberedDirectoryIsResolvedAnewOnceItIsGone) {
  // This miss must not be remembered, or the directory made next would still be resolved as "cab".
  EXPECT_EQ(env.Drives().DosToHost("C:\\cab\\A.MSG"), env.Host("cab/A.MSG"));  // not there yet
  env.MakeDir("CAB");
  EXPECT_EQ(env.Drives().DosToHost("C:\\cab\\A.MSG"), env.Host("CAB/A.MSG"));
  std::filesystem::remove(env.Host("CAB"));
  // The same DOS name now belongs to a directory spelled differently; a remembered CAB would lead
  // to a path that is gone.
  env.MakeDir("Cab");
  EXPECT_EQ(env.Drives().DosToHost("C:\\cab\\A.MSG"), env.Host("Cab/A.MSG"));
  // Remembering the directory must not freeze its contents: a file created later is still found
  // under its own spelling.
  env.WriteFile("Cab/a.msg", "x");
  EXPECT_EQ(env.Drives().DosToHost("C:\\cab\\A.MSG"), env.Host("Cab/a.msg"));
}

TEST_F(DosPaths, PreferTheExactNameOverAnotherCase) {
  // Both directories can exist only on a case-sensitive host. A search that ignored case from the
  // start could return either, depending on the order of the listing.
  env.MakeDir("abc");
  env.MakeDir("ABC");
  EXPECT_EQ(env.Drives().DosToHost("C:\\abc"), env.Host("abc"));
  EXPECT_EQ(env.Drives().DosToHost("C:\\ABC"), env.Host("ABC"));
}

TEST_F(DosPaths, ATrailingDotNamesTheFileWithoutExtension) {
  env.WriteFile("CAB/ZORB0001", "renamed without extension");
  env.WriteFile("CAB/odd.", "a host name that really ends in a dot");
  EXPECT_EQ(env.Drives().DosToHost("C:\\CAB\\ZORB0001."), env.Host("CAB/ZORB0001"));
  EXPECT_EQ(env.Drives().DosToHost("C:\\cab\\zorb0001."), env.Host("CAB/ZORB0001"));
  // A host name that really ends in a dot comes first; the dot is dropped only when no such entry
  // exists, which holds for new names too.
  EXPECT_EQ(env.Drives().DosToHost("C:\\CAB\\odd."), env.Host("CAB/odd."));
  EXPECT_EQ(env.Drives().DosToHost("C:\\CAB\\new."), env.Host("CAB/new"));
}

TEST_F(DosPaths, NeverClimbAboveTheDriveRoot) {
  // A ".." at the root is dropped, so both vanish here and "etc" lands inside the drive's root
  // instead of in the host's /etc.
  EXPECT_EQ(env.Drives().DosToHost("C:\\..\\..\\etc"), env.Host("etc"));
  EXPECT_EQ(env.Drives().DosToHost("C:\\"), env.HostRoot());
  EXPECT_EQ(env.Drives().DosToHost("C:"), env.HostRoot());
}

TEST_F(DosPaths, BadPathsAreClearErrors) {
  // The path is a std::string because one case contains a zero byte. As a C string it would end at
  // C:\CAB and pass as a valid path; the length of 13 counts the zero and what follows it.
  struct Case {
    std::string path;
    int number;
  } cases[] = {
      {"Q:\\CAB\\A.MSG", platform::ERR_DEVICE_UNAVAILABLE},
      {std::string("C:\\CAB\0\\A.MSG", 13), platform::ERR_BAD_FILE_NAME_OR_NUMBER},
      {"CAB\\A.MSG", platform::ERR_BAD_FILE_NAME_OR_NUMBER},
      {"", platform::ERR_BAD_FILE_NAME_OR_NUMBER},
      {"1:\\A", platform::ERR_BAD_FILE_NAME_OR_NUMBER},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { env.Drives().DosToHost(c.path); }), c.number) << c.path;
    // The existence check answers false for the same paths on which DosToHost throws.
    EXPECT_FALSE(platform::PathExists(env.Drives(), c.path)) << c.path;
  }
}

TEST_F(DosPaths, DriveIsUsableOnlyWhenItsRootIsADirectory) {
  env.WriteFile("plain.txt", "x");
  // D: has a missing root, E: a plain file as its root, and Q: no entry at all; the three must
  // fail alike. Replacing the table affects this test alone, as each test gets its own fixture.
  env.Drives() = platform::DriveTable("C=" + env.HostRoot() + ";D=" + env.Host("gone") + ";E=" + env.Host("plain.txt"));
  EXPECT_TRUE(env.Drives().DriveUsable('c'));
  EXPECT_EQ(platform::CurrentDirectoryOfDrive(env.Drives(), 'c'), "C:\\");
  for (char letter : {'D', 'E', 'Q'}) {
    EXPECT_FALSE(env.Drives().DriveUsable(letter)) << letter;
    EXPECT_EQ(ErrorOf([&] { platform::CurrentDirectoryOfDrive(env.Drives(), letter); }), platform::ERR_DEVICE_UNAVAILABLE)
        << letter;
  }
}

}  // namespace

namespace {

TEST(DriveTableProblem, NamesTheFirstEntryThatIsNoDriveMapping) {
  // One semicolon at the end is allowed, but an empty entry before another is not. Letters are
  // compared without case, so c after C is a repeat.
  struct Case {
    const char* spec;
    const char* problem;  // "" for a valid table
  } cases[] = {
      {"C=/", ""},
      {"C=/srv/c;d=/mnt/floppy", ""},
      {"C=/srv/c;", ""},
      {"garbage", "'garbage' is not a drive entry"},
      {"C=relative/dir", "'C=relative/dir' does not map its drive to an absolute directory"},
      {"1=/tmp", "'1=/tmp' is not a drive entry"},
      {"CC=/tmp", "'CC=/tmp' is not a drive entry"},
      {";;;", "';;;' has an empty entry"},
      {"C=/a;;D=/b", "has an empty entry"},
      {"C=/a;c=/b", "'c=/b' maps drive C: a second time"},
      {"C=/a;D=", "'D=' is not a drive entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    auto problem = platform::DriveTableProblem(c.spec);
    // Streaming *problem is fine here because the message is evaluated only when the check fails,
    // that is, when there is a value.
    if (!*c.problem) {
      EXPECT_FALSE(problem.has_value()) << *problem;
    } else {
      ASSERT_TRUE(problem.has_value());
      // Only part of the text is compared, so a case need not spell out the whole message; the
      // prefix is checked separately at position 0.
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
      EXPECT_EQ(problem->rfind("QUIRE_DRIVES: ", 0), 0u) << *problem;
    }
  }
}

}  // namespace

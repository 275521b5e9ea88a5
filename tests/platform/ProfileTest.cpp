/*
 * Checks reading and writing of INI files by section and key. The fixture puts a deliberately
 * messy file on the scratch drive before each test. Tests read it through the profile functions,
 * or change it and compare the whole file byte for byte, so that damage to unrelated lines shows
 * up. A read that finds nothing gives the default and a write that fails gives false. The later
 * tests cover failed writes, two processes writing at once, linked files, and the mode and owner
 * of a rewritten file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>

#include "platform/Profile.h"
#include "support/ScratchMount.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {

constexpr const char* kIni = "C:\\WINDOWS\\TEST.INI";

// Everything a settings file may hold besides good lines: lines before any section, a
// comment, garbage, binary bytes, LF and CR LF ends and no line end after the last line.
using namespace std::string_literals;
// The s suffix at the end is needed: the text holds a NUL, and a string made from the bare literal
// would stop there and lose every line after it.
const std::string kMessyFile =
    "stray=before any section\r\n"
    "; a comment\r\n"
    "[Quire20]\r\n"
    "SortOn = 1\r\n"
    "  Indented=  spaced value  \r\n"
    "garbage without an equals sign\n"
    "bin\x01\xff\0ary\r\n"
    "Quoted=\"  keep inner  \"\r\n"
    "Single='x'\r\n"
    "OneQuote=\"abc\r\n"
    "Empty=\r\n"
    "Neg=-1\r\n"
    "Plus=+7\r\n"
    "Mixed=12abc\r\n"
    "Text=abc\r\n"
    "Huge=99999999999\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "SortOn=9"s;

class Profile : public ::testing::Test {
 protected:
  void SetUp() override { env.WriteFile("WINDOWS/TEST.INI", kMessyFile); }
  // Reads from kIni and checks on each use that the returned count is the length of the result.
  // The unusual default tells a missing key from a key with an empty value.
  std::string Get(const platform::ProfileText& section, const platform::ProfileText& key,
                  const std::string& def = "<default>", int size = 256) {
    std::string result;
    int count = GetPrivateProfileString(env.Drives(), section, key, def, result, size, kIni);
    EXPECT_EQ(count, static_cast<int>(result.size()));
    return result;
  }
  std::string File() { return env.ReadFile("WINDOWS/TEST.INI"); }
  // Lists a host directory in sorted order, so a test can show exactly which files a write left
  // there.
  std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env.Host(dir))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  TestEnvironment env;
};

TEST_F(Profile, ReadsValuesTheWindowsWay) {
  struct Case {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"Quire20", "SortOn", "1"},                 // blanks around "="
      {"QUIRE20", "sorton", "1"},                 // letter case
      {"quire20", "INDENTED", "spaced value"},    // blanks at both ends
      {"Quire20", "Quoted", "  keep inner  "},    // one pair of quotes removed
      {"Quire20", "Single", "x"},
      {"Quire20", "OneQuote", "\"abc"},           // no pair, nothing removed
      {"Quire20", "Empty", ""},
      {"Quire20", "dup", "first"},                // the first of two
      {"Other", "SortOn", "9"},                   // blanks inside the brackets, no final line end
      {"Quire20", "Missing", "<default>"},
      {"NoSuchSection", "SortOn", "<default>"},
      {"Quire20", "stray", "<default>"},          // lines before any section belong to none
      {"Quire20", "; a comment", "<default>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key), c.value) << c.section << "/" << c.key;
  std::string result = "old";
  // A missing file reads like a missing key: the default replaces the old content of result, and
  // the count is its length, 1.
  EXPECT_EQ(GetPrivateProfileString(env.Drives(), "Quire20", "SortOn", "d", result, 256, "C:\\WINDOWS\\NONE.INI"), 1);
  EXPECT_EQ(result, "d");
}

TEST_F(Profile, ReadsIntegersWithTheirSign) {
  struct Case {
    const char* key;
    int value;
  } cases[] = {
      {"SortOn", 1}, {"Neg", -1}, {"Plus", 7},   {"Mixed", 12},           {"Text", 0},
      {"Empty", 42}, {"Missing", 42}, {"Huge", 2147483647},
  };
  // Digits are read up to the first other character, so "12abc" gives 12 and "abc" gives 0, not
  // the default. The default 42 stands in only for an empty or missing value, and 99999999999 is
  // held at the largest int.
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt(env.Drives(), "quire20", c.key, 42, kIni), c.value) << c.key;
  EXPECT_EQ(GetPrivateProfileInt(env.Drives(), "Quire20", "SortOn", -5, "C:\\WINDOWS\\NONE.INI"), -5);
}

TEST_F(Profile, CutsValuesToTheBuffer) {
  WritePrivateProfileString(env.Drives(), "Long", "Value", std::string(300, 'v'), kIni);
  // The size counts a closing NUL, so 256 leaves room for 255 characters and 4 for three. The
  // default is cut the same way, "default" to "def".
  EXPECT_EQ(Get("Long", "Value"), std::string(255, 'v'));
  EXPECT_EQ(Get("Long", "Value", "", 4), "vvv");
  EXPECT_EQ(Get("Long", "Missing", "default", 4), "def");
}

TEST_F(Profile, ListsKeysAndSections) {
  // Without a key the result is the list of keys, each followed by a NUL, in file order and with
  // the file's spelling. Both dup and DUP appear, while lines without an equals sign do not.
  EXPECT_EQ(Get("quire20", std::nullopt),
            "SortOn\0Indented\0Quoted\0Single\0OneQuote\0Empty\0Neg\0Plus\0Mixed\0Text\0Huge\0dup\0DUP\0"s);
  // Without a section the result is the list of sections; the blanks inside "[ Other ]" are not
  // part of its name.
  EXPECT_EQ(Get(std::nullopt, std::nullopt), "Quire20\0Other\0"s);
  EXPECT_EQ(Get("NoSuchSection", std::nullopt), "");
  // The result has 6 + 1 + 3 + 1 = 11 characters, which leaves one of the 12 places for the NUL
  // that ends the whole list.
  EXPECT_EQ(Get("quire20", std::nullopt, "", 12), "SortOn\0Ind\0"s);  // cut, still ends in a NUL
}

// Replaces the first occurrence only. If the text sought is absent, find gives npos and replace
// throws, so a wrong expectation cannot pass unnoticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST_F(Profile, ReplacesAKeyInPlaceAndKeepsEverythingElse) {
  // The section and key are given in other letters, yet the line keeps its spelling SortOn; the
  // blanks around its equals sign go. The key of the same name in Other must keep its 9.
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "QUIRE20", "sorton", "0", kIni));
  // Only the key's line changes; every line now ends in CR LF, the last one too.
  std::string expected = Replaced(Replaced(kMessyFile, "SortOn = 1", "SortOn=0"), "sign\n", "sign\r\n") + "\r\n";
  EXPECT_EQ(File(), expected);
  EXPECT_EQ(GetPrivateProfileInt(env.Drives(), "Other", "SortOn", 0, kIni), 9);
  EXPECT_EQ(Get("Quire20", "Quoted"), "  keep inner  ");
}

TEST_F(Profile, AddsKeysAtTheEndOfTheirSectionAndNewSectionsAtTheEnd) {
  env.WriteFile("WINDOWS/TEST.INI", "; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  // The new key goes right after x=1, before the blank line that separates the sections. An empty
  // value, as for w below, is stored as "w=" and does not delete anything.
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "a", "New", "v", kIni));
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "C", "z", "3", kIni));
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "B", "w", "", kIni));
  EXPECT_EQ(File(), "; top\r\n[A]\r\nx=1\r\nNew=v\r\n\r\n[B]\r\ny=2\r\nw=\r\n[C]\r\nz=3\r\n");
}

TEST_F(Profile, CreatesAMissingFile) {
  // The file is made with just the section and the key, and is found again under a path in other
  // letters.
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "Quire20", "SortOn", "-1", "C:\\WINDOWS\\NEW.INI"));
  EXPECT_EQ(env.ReadFile("WINDOWS/NEW.INI"), "[Quire20]\r\nSortOn=-1\r\n");
  EXPECT_EQ(GetPrivateProfileInt(env.Drives(), "quire20", "SORTON", 1, "C:\\windows\\new.ini"), -1);
}

TEST_F(Profile, DeletesKeysAndSections) {
  env.WriteFile("WINDOWS/TEST.INI", "[A]\r\nx=1\r\ny=2\r\n; note\r\n[B]\r\nz=3\r\n[a]\r\nx=4\r\n");
  // An absent value deletes the key, but only in the first section of that name: x=4 under [a]
  // stays.
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "A", "X", std::nullopt, kIni));
  EXPECT_EQ(File(), "[A]\r\ny=2\r\n; note\r\n[B]\r\nz=3\r\n[a]\r\nx=4\r\n");
  // An absent key deletes the section, this time every one of that name, so [a] goes along with
  // [A].
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "A", std::nullopt, std::nullopt, kIni));
  EXPECT_EQ(File(), "[B]\r\nz=3\r\n");  // with its comment, and no duplicate left behind
  // Deleting a key or a section that is not there counts as success and leaves the file as it was.
  EXPECT_TRUE(WritePrivateProfileString(env.Drives(), "B", "none", std::nullopt, kIni));
  EXPECT_TRUE(WritePrivateProfileString(env.Drives(), "none", std::nullopt, std::nullopt, kIni));
  EXPECT_TRUE(WritePrivateProfileString(env.Drives(), std::nullopt, std::nullopt, std::nullopt, kIni));  // flush
  EXPECT_EQ(File(), "[B]\r\nz=3\r\n");
  // A key without a section has no place in the file, so this is refused, unlike the call with
  // nothing given at all.
  EXPECT_FALSE(WritePrivateProfileString(env.Drives(), std::nullopt, "z", "1", kIni));
}

TEST_F(Profile, RefusesTextsThatWouldBecomeLinesOfTheirOwn) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"B", "LastDir", "C:\\x\r\nz=evil"},
      {"B", "Last\nDir", "v"},
      {"B\r", "k", "v"},
      {"B", "z=", "v"},
  };
  env.WriteFile("WINDOWS/TEST.INI", "[B]\r\nz=3\r\n");
  // Written as they stand, the first value would add a second z line to [B], and the key "z="
  // would give "z==v", which reads back as the key z. Each is refused as a whole and the file
  // stays unchanged.
  for (const auto& c : cases) EXPECT_FALSE(WritePrivateProfileString(env.Drives(), c.section, c.key, c.value, kIni)) << c.key;
  EXPECT_EQ(File(), "[B]\r\nz=3\r\n");
}

TEST_F(Profile, KeepsTheNameOfTheFileItRewrites) {
  env.WriteFile("WINDOWS/Mixed.Ini", "[S]\r\nk=1\r\n");
  // The lock's name is built from the name on disk, not from the spelling asked for, so writers
  // that spell the path differently still meet at one lock.
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "S", "k", "2", "c:\\windows\\MIXED.INI"));
  EXPECT_EQ(env.ReadFile("WINDOWS/Mixed.Ini"), "[S]\r\nk=2\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(env.Host("WINDOWS"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // No temporary left; the lock file stays for the next writer.
  EXPECT_EQ(names, (std::vector<std::string>{"Mixed.Ini", "Mixed.Ini.lock", "TEST.INI"}));
}

TEST_F(Profile, WinIniAndBareNamesLieInTheWindowsDirectory) {
  ASSERT_TRUE(platform::WriteProfileString(env.Drives(), "Desktop", "Wallpaper", "(None)"));
  EXPECT_EQ(env.ReadFile("WINDOWS/Win.Ini"), "[Desktop]\r\nWallpaper=(None)\r\n");
  std::string result;
  // The count is 6, the length of "(None)".
  EXPECT_EQ(platform::GetProfileString(env.Drives(), "desktop", "wallpaper", "", result, 256), 6);
  EXPECT_EQ(result, "(None)");
  EXPECT_EQ(platform::GetProfileInt(env.Drives(), "Desktop", "TileWallpaper", 3), 3);
  // A bare name is looked up in the Windows directory and finds the fixture's file there.
  EXPECT_EQ(GetPrivateProfileInt(env.Drives(), "Quire20", "Neg", 0, "test.ini"), -1);
  EXPECT_EQ(platform::ProfilePath(env.Drives(), "Win.Ini"), "C:\\WINDOWS\\Win.Ini");
  // A name with a drive is used as it stands, even without a backslash.
  EXPECT_EQ(platform::ProfilePath(env.Drives(), "D:Q.INI"), "D:Q.INI");
}

// --- failed writes leave the old file as it was ---

constexpr const char* kOld = "[Quire20]\r\nLastDir=c:\\old\\\r\n; keep me\r\n";

TEST_F(Profile, AFileTooLargeToWriteLeavesTheOldOne) {
  env.WriteFile("WINDOWS/TEST.INI", kOld);
  // A file size limit makes the write fail half way, with no mount needed.
  rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with EFBIG instead.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, because raising a hard limit again takes privileges. The first
  // line with its line end takes 11 bytes, so a limit of 20 falls inside the LastDir line.
  small.rlim_cur = 20;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The result is kept in a variable so that the limit and the signal handler are restored before
  // any check prints or reads files.
  bool written = WritePrivateProfileString(env.Drives(), "Quire20", "LastDir", "C:\\A\\MUCH\\LONGER\\DIRECTORY\\", kIni);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(File(), kOld);
  EXPECT_EQ(Names("WINDOWS"), (std::vector<std::string>{"TEST.INI", "TEST.INI.lock"}));
}

TEST_F(Profile, AFullDiskLeavesTheOldFile) {
  ScratchMount mount;
  SKIP_UNLESS_MOUNTED(mount.Tmpfs(env.Host("FULL"), "16k"));
  env.WriteFile("FULL/TEST.INI", kOld);
  // A value of 64 KiB cannot fit on the 16 KiB disk, so the new content fails while the old file
  // is still in place.
  EXPECT_FALSE(WritePrivateProfileString(env.Drives(), "Quire20", "LastDir", std::string(64 * 1024, 'x'), "C:\\FULL\\TEST.INI"));
  EXPECT_EQ(env.ReadFile("FULL/TEST.INI"), kOld);
  EXPECT_EQ(Names("FULL"), (std::vector<std::string>{"TEST.INI", "TEST.INI.lock"}));
}

TEST_F(Profile, AReadOnlyDiskLeavesTheOldFile) {
  ScratchMount mount;
  SKIP_UNLESS_MOUNTED(mount.Tmpfs(env.Host("RO"), "64k"));
  env.WriteFile("RO/TEST.INI", kOld);
  ASSERT_TRUE(mount.MakeReadOnly(env.Host("RO")));
  // Neither a lock file nor a temporary can be created on this disk, so the write reports false.
  EXPECT_FALSE(WritePrivateProfileString(env.Drives(), "Quire20", "LastDir", "c:\\new\\", "C:\\RO\\TEST.INI"));
  EXPECT_EQ(env.ReadFile("RO/TEST.INI"), kOld);
}

TEST_F(Profile, WritesThatCannotReachAFileFail) {
  env.MakeDir("WINDOWS/ADIR.INI");
  // A directory under the file's name, a missing directory and a path on Q: all give false. A
  // write makes a missing file, but not the directory for it.
  EXPECT_FALSE(WritePrivateProfileString(env.Drives(), "S", "k", "v", "C:\\WINDOWS\\ADIR.INI"));
  EXPECT_FALSE(WritePrivateProfileString(env.Drives(), "S", "k", "v", "C:\\NODIR\\X.INI"));
  EXPECT_FALSE(WritePrivateProfileString(env.Drives(), "S", "k", "v", "Q:\\X.INI"));
  EXPECT_FALSE(env.Exists("NODIR"));
  EXPECT_EQ(GetPrivateProfileInt(env.Drives(), "S", "k", 5, "Q:\\X.INI"), 5);
}

// --- two writers, and the file's identity ---

// Each process writes its own 500 keys at the same time as the other: every write re-reads
// the file under the lock, so no key of the other is lost.
TEST_F(Profile, TwoProcessesWritingAtOnceKeepEachOthersKeys) {
  env.WriteFile("WINDOWS/TEST.INI", "[Quire20]\r\n");
  std::string before;
  // Both processes start after this read. Were a write to build on what was read here, it would
  // drop the keys the other process has added since.
  GetPrivateProfileString(env.Drives(), "Quire20", "A0", "", before, 256, kIni);  // the file is read once here
  auto writeKeys = [this](char prefix) {
    for (int i = 0; i < 500; ++i)
      if (!WritePrivateProfileString(env.Drives(), "Quire20", prefix + std::to_string(i), std::to_string(i), kIni)) return false;
    return true;
  };
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit leaves without running destructors or exit handlers, so the child neither removes the
  // shared environment nor goes on with the tests. Its exit code carries the result to the parent.
  if (child == 0) ::_exit(writeKeys('A') ? 0 : 1);
  EXPECT_TRUE(writeKeys('B'));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string keys;
  // The buffer must hold all the names, at most four characters and a NUL each; the 256 used
  // elsewhere would cut the list.
  GetPrivateProfileString(env.Drives(), "Quire20", std::nullopt, "", keys, 1 << 20, kIni);
  // Each key in the list ends in one NUL, so 500 keys from each process make 1000.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), '\0'), 1000) << "keys lost";
  for (char prefix : {'A', 'B'})
    for (int i : {0, 250, 499}) EXPECT_EQ(GetPrivateProfileInt(env.Drives(), "Quire20", prefix + std::to_string(i), -1, kIni), i);
}

// A settings file that is a symbolic link: the file it names is written, the link stays.
TEST_F(Profile, ALinkedFileIsWrittenWhereTheLinkPoints) {
  env.WriteFile("REAL/settings.ini", kOld);
  fs::remove(env.Host("WINDOWS/TEST.INI"));
  // A relative target counts from the directory of the link, here WINDOWS, not from the working
  // directory.
  fs::create_symlink("../REAL/settings.ini", env.Host("WINDOWS/TEST.INI"));
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "Quire20", "LastDir", "c:\\new\\", kIni));
  // A rename onto the link's own name would put a plain file in its place and leave the real
  // settings file old.
  EXPECT_TRUE(fs::is_symlink(env.Host("WINDOWS/TEST.INI")));
  EXPECT_EQ(env.ReadFile("REAL/settings.ini"), "[Quire20]\r\nLastDir=c:\\new\\\r\n; keep me\r\n");
  // A link to a file that is not there yet makes that file.
  fs::create_symlink("../REAL/later.ini", env.Host("WINDOWS/LATER.INI"));
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "S", "k", "v", "C:\\WINDOWS\\LATER.INI"));
  EXPECT_TRUE(fs::is_symlink(env.Host("WINDOWS/LATER.INI")));
  EXPECT_EQ(env.ReadFile("REAL/later.ini"), "[S]\r\nk=v\r\n");
}

TEST_F(Profile, AReplacedFileKeepsItsModeAndANewOneIsPrivate) {
  struct Case {
    const char* name;
    mode_t before;  // 0: no file yet
    mode_t after;
  } cases[] = {{"SHARED.INI", 0644, 0644}, {"GROUP.INI", 0640, 0640}, {"MINE.INI", 0600, 0600}, {"NEW.INI", 0, 0600}};
  for (const Case& c : cases) {
    const std::string host = env.Host(std::string("WINDOWS/") + c.name);
    if (c.before) {
      env.WriteFile(std::string("WINDOWS/") + c.name, kOld);
      ::chmod(host.c_str(), c.before);
    }
    // A rewrite puts a new file in the old one's place, so the mode has to be carried over: 0640
    // stays 0640. NEW.INI has nothing to take it from and gets 0600.
    ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "Quire20", "LastDir", "c:\\x\\", std::string("C:\\WINDOWS\\") + c.name));
    struct stat st;
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, c.after) << c.name;
    EXPECT_EQ(st.st_uid, ::geteuid()) << c.name;
  }
  if (::geteuid() != 0) return;  // only root can hand a file to another user
  const std::string host = env.Host("WINDOWS/OTHER.INI");
  env.WriteFile("WINDOWS/OTHER.INI", kOld);
  // The test runs as root here, so a rewritten file would belong to root unless the owner and
  // group were set again from the old one.
  ASSERT_EQ(::chown(host.c_str(), 4321, 4321), 0);
  ASSERT_TRUE(WritePrivateProfileString(env.Drives(), "Quire20", "LastDir", "c:\\x\\", "C:\\WINDOWS\\OTHER.INI"));
  struct stat st;
  ASSERT_EQ(::stat(host.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4321u);
}

}  // namespace

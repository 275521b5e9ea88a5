/*
 * Exercises the file operations on DOS paths against real host files. Tests set the scene through
 * env with paths relative to the root of drive C:, act through the platform functions with DOS
 * paths, and then look at the host side again for exact names and bytes. Failures are compared as
 * error numbers obtained through ErrorOf. The cases of a full or read-only disk need a mount of
 * their own and are skipped where none can be made.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/SystemServices.h"
#include "support/ScratchMount.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Compares the attributes as a whole, not bit by bit, so an entry with an unexpected extra bit
// appears in no list. The names are sorted because a directory has no fixed order.
std::vector<std::string> Names(const std::vector<platform::DirEntry>& entries, int attributes) {
  std::vector<std::string> names;
  for (const auto& e : entries)
    if (e.attributes == attributes) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Reads the host directory directly and keeps names that begin with "~qr", the start of the
// temporary names; rfind with position 0 is a test for a prefix.
std::vector<std::string> LeftoverTemporaries(const std::string& hostDir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(hostDir))
    if (entry.path().filename().string().rfind("~qr", 0) == 0) names.push_back(entry.path().filename());
  return names;
}

class FileSystem : public ::testing::Test {
 protected:
  TestEnvironment env;
};

TEST_F(FileSystem, ListingShowsOnlyVisibleFilesAndDirectories) {
  env.WriteFile("D/MAIL.MSG", "m");
  env.WriteFile("D/.hidden", "h");
  env.MakeDir("D/.hiddendir");
  env.MakeDir("D/SUB");
  ASSERT_EQ(::mkfifo(env.Host("D/pipe").c_str(), 0644), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sockPath = env.Host("D/sock");
  // sun_path is a small fixed array. The path must be shorter than it, so that the copy fits and
  // the zeroed rest ends the string.
  ASSERT_LT(sockPath.size(), sizeof(addr.sun_path));
  std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
  // bind is what creates the socket's entry in the directory.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  // A link is listed as what it points to, a file or a directory; one that points to nothing is
  // left out.
  fs::create_symlink(env.Host("D/MAIL.MSG"), env.Host("D/LINK.MSG"));
  fs::create_directory_symlink(env.Host("D/SUB"), env.Host("D/LINKDIR"));
  fs::create_symlink(env.Host("D/nothing"), env.Host("D/DANGLING"));

  auto entries = platform::ListDirectory(env.Drives(), "C:\\d\\");
  ::close(sock);
  EXPECT_EQ(Names(entries, 0), (std::vector<std::string>{"LINK.MSG", "MAIL.MSG"}));
  EXPECT_EQ(Names(entries, platform::ATTR_DIRECTORY), (std::vector<std::string>{"LINKDIR", "SUB"}));
  // Two files and two directories make four, so the pipe, the socket, the dot names and the
  // dangling link are not listed under some other attribute either.
  EXPECT_EQ(entries.size(), 4u);
}

TEST_F(FileSystem, ListingAMissingDirectoryIsPathNotFound) {
  env.WriteFile("file.txt", "x");
  EXPECT_EQ(ErrorOf([&] { platform::ListDirectory(env.Drives(), "C:\\NOPE"); }), platform::ERR_PATH_NOT_FOUND);
  EXPECT_EQ(ErrorOf([&] { platform::ListDirectory(env.Drives(), "C:\\file.txt"); }), platform::ERR_PATH_NOT_FOUND);
}

TEST_F(FileSystem, WildcardsMatchFilesWithoutRegardToCase) {
  env.WriteFile("P/ovf1234.tmp", "");
  env.WriteFile("P/OVF5678.TMP", "");
  env.WriteFile("P/other.tmp", "");
  env.WriteFile("P/ovf1.txt", "");
  env.MakeDir("P/ovf9999.tmp");
  // The directory ovf9999.tmp fits the pattern too, but only files are returned.
  auto names = platform::ListMatchingFiles(env.Drives(), "C:\\P", "ovf*.tmp");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OVF5678.TMP", "ovf1234.tmp"}));
  EXPECT_EQ(platform::ListMatchingFiles(env.Drives(), "C:\\P", "ovf?.txt"), std::vector<std::string>{"ovf1.txt"});
}

TEST_F(FileSystem, ExistenceTestsTellFilesFromDirectories) {
  env.WriteFile("A/F.TXT", "x");
  struct Case {
    const char* path;
    bool path_, file, dir;
  } cases[] = {
      {"C:\\A\\F.TXT", true, true, false}, {"C:\\a\\f.txt", true, true, false}, {"C:\\A", true, false, true},
      {"C:\\A\\", true, false, true},      {"C:\\", true, false, true},         {"C:\\A\\NONE", false, false, false},
      {"Q:\\A", false, false, false},
  };
  for (const auto& c : cases) {
    // The path on Q: gives a plain false in all three tests, not an error.
    EXPECT_EQ(platform::PathExists(env.Drives(), c.path), c.path_) << c.path;
    EXPECT_EQ(platform::FileExists(env.Drives(), c.path), c.file) << c.path;
    EXPECT_EQ(platform::DirectoryExists(env.Drives(), c.path), c.dir) << c.path;
  }
}

TEST_F(FileSystem, RenameNeverReplacesAnExistingFile) {
  env.WriteFile("R/OLD.MSG", "old");
  env.WriteFile("R/taken.msg", "taken");
  EXPECT_EQ(ErrorOf([&] { platform::RenameNoReplace(env.Drives(), "C:\\R\\OLD.MSG", "C:\\R\\taken.msg"); }),
            platform::ERR_FILE_ALREADY_EXISTS);
  // The same name in other letters is the same file on a DOS drive.
  EXPECT_EQ(ErrorOf([&] { platform::RenameNoReplace(env.Drives(), "C:\\R\\OLD.MSG", "C:\\R\\TAKEN.MSG"); }),
            platform::ERR_FILE_ALREADY_EXISTS);
  EXPECT_EQ(env.ReadFile("R/OLD.MSG"), "old");
  EXPECT_EQ(env.ReadFile("R/taken.msg"), "taken");

  platform::RenameNoReplace(env.Drives(), "C:\\R\\OLD.MSG", "C:\\R\\NEW.MSG");
  EXPECT_FALSE(env.Exists("R/OLD.MSG"));
  EXPECT_EQ(env.ReadFile("R/NEW.MSG"), "old");
}

// The host's rename reports ENOENT both for a missing source and for a missing target directory,
// so errno alone cannot give the two different numbers expected here.
TEST_F(FileSystem, RenameErrorsNameWhatIsMissing) {
  env.WriteFile("R/A.MSG", "a");
  EXPECT_EQ(ErrorOf([&] { platform::RenameNoReplace(env.Drives(), "C:\\R\\NONE.MSG", "C:\\R\\B.MSG"); }),
            platform::ERR_FILE_NOT_FOUND);
  EXPECT_EQ(ErrorOf([&] { platform::RenameNoReplace(env.Drives(), "C:\\R\\A.MSG", "C:\\GONE\\B.MSG"); }),
            platform::ERR_PATH_NOT_FOUND);
  EXPECT_EQ(ErrorOf([&] { platform::RenameReplace(env.Drives(), "C:\\R\\A.MSG", "C:\\GONE\\B.MSG"); }),
            platform::ERR_PATH_NOT_FOUND);
  EXPECT_EQ(env.ReadFile("R/A.MSG"), "a");
}

TEST_F(FileSystem, CopyKeepsEveryByte) {
  // The length is passed because the text holds a NUL, at which a plain literal would end after
  // "VIS". The CR LF and the 0x1A, the old DOS end-of-file mark, would suffer from any handling as
  // text.
  std::string bytes("VIS\0\x01\xff\r\n\x1a tail", 14);
  env.WriteFile("S/A.MSG", bytes);
  // The old target is longer than the 14 new bytes, so a copy that did not cut it would leave a
  // tail.
  env.WriteFile("T/A.MSG", "an older, longer file that is replaced");
  platform::CopyWholeFile(env.Drives(), "C:\\S\\A.MSG", "C:\\T\\a.msg");
  EXPECT_EQ(env.ReadFile("T/A.MSG"), bytes);
  EXPECT_FALSE(env.Exists("T/a.msg"));  // the replaced file keeps its name
  platform::CopyFileSafely(env.Drives(), "C:\\S\\A.MSG", "C:\\T\\B.MSG");
  EXPECT_EQ(env.ReadFile("T/B.MSG"), bytes);
  EXPECT_EQ(platform::FileLength(env.Drives(), "C:\\T\\B.MSG"), 14);
  EXPECT_TRUE(LeftoverTemporaries(env.Host("T")).empty());
}

TEST_F(FileSystem, SafeCopyKeepsTheOldFileWhenTheDiskFills) {
  ScratchMount mount;
  // The mount has to come before the files are written, since it would hide whatever the directory
  // held before. Its 64 KiB cannot take the 200 KiB source, so the copy fails part of the way
  // through.
  SKIP_UNLESS_MOUNTED(mount.Tmpfs(env.Host("FULL"), "64k"));
  env.WriteFile("FULL/A.MSG", "the old copy");
  env.WriteFile("S/BIG.MSG", std::string(200 * 1024, 'x'));
  EXPECT_EQ(ErrorOf([&] { platform::CopyFileSafely(env.Drives(), "C:\\S\\BIG.MSG", "C:\\FULL\\A.MSG"); }), platform::ERR_DISK_FULL);
  EXPECT_EQ(env.ReadFile("FULL/A.MSG"), "the old copy");
  EXPECT_TRUE(LeftoverTemporaries(env.Host("FULL")).empty());
}

TEST_F(FileSystem, WritingOnAReadOnlyDiskIsPermissionDenied) {
  ScratchMount mount;
  SKIP_UNLESS_MOUNTED(mount.Tmpfs(env.Host("RO"), "64k"));
  env.WriteFile("RO/A.MSG", "kept");
  // The file must be in place before this step, as nothing can be written afterwards.
  ASSERT_TRUE(mount.MakeReadOnly(env.Host("RO")));
  EXPECT_EQ(ErrorOf([&] { platform::WriteFileSafely(env.Drives(), "C:\\RO\\A.MSG", "new"); }), platform::ERR_PERMISSION_DENIED);
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(env.Drives(), "C:\\RO\\A.MSG"); }), platform::ERR_PERMISSION_DENIED);
  EXPECT_EQ(env.ReadFile("RO/A.MSG"), "kept");
}

// The error number tells the cases apart: a directory in place of a file, a missing file in an
// existing directory, and a missing directory.
TEST_F(FileSystem, DeleteRefusesDirectoriesAndMissingFiles) {
  env.MakeDir("DIR");
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(env.Drives(), "C:\\DIR"); }), platform::ERR_PATH_FILE_ACCESS);
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(env.Drives(), "C:\\DIR\\NONE"); }), platform::ERR_FILE_NOT_FOUND);
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(env.Drives(), "C:\\NODIR\\NONE"); }), platform::ERR_PATH_NOT_FOUND);
  EXPECT_TRUE(env.Exists("DIR"));
}

TEST_F(FileSystem, SafeWriteReplacesTheWholeContent) {
  env.WriteFile("W/Settings.Ini", "a much longer old content");
  // On a host that tells letter case apart, writing under the spelling asked for would leave two
  // files, Settings.Ini and SETTINGS.INI.
  platform::WriteFileSafely(env.Drives(), "C:\\W\\SETTINGS.INI", "new");
  EXPECT_EQ(env.ReadFile("W/Settings.Ini"), "new");
  EXPECT_FALSE(env.Exists("W/SETTINGS.INI"));  // the existing name is kept
  EXPECT_TRUE(LeftoverTemporaries(env.Host("W")).empty());
}

// Overflow file names come from Rnd(); a temporary file must not shift that sequence.
TEST_F(FileSystem, TemporaryNamesDoNotDrawFromTheSharedRandomSource) {
  int draws = 0;
  platform::SetRandomSource([&] {
    ++draws;
    return 0.5;
  });
  env.WriteFile("T/A.MSG", "a");
  std::string first = platform::TemporaryPathBeside(env.Drives(), "C:\\T\\A.MSG");
  platform::CopyFileSafely(env.Drives(), "C:\\T\\A.MSG", "C:\\T\\B.MSG");
  // The installed function refers to the local draws, so it must be taken out before the test
  // returns.
  platform::SetRandomSource(nullptr);
  EXPECT_EQ(draws, 0);
  // The temporary lies in the target's own directory, which keeps the final rename within one file
  // system.
  EXPECT_EQ(first.rfind("C:\\T\\~qr", 0), 0u) << first;
}

}  // namespace

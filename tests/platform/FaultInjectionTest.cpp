/*
 * Runs file operations on a scratch environment while a shared hook counts the host calls, fails a
 * chosen one with a given errno, or records their order. A test arms the hook or starts the trace
 * right before the operation, so that call numbers refer to that operation alone, then checks the
 * error number that comes out and the files left behind. The hook's state outlives the operation
 * and is put back with Reset, by the test itself or by the fixture's destructor.
 */
#include "platform/FaultInjection.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/Directories.h"
#include "platform/FileSystem.h"
#include "platform/HostCalls.h"
#include "support/TestEnvironment.h"

namespace {

class FaultInjection : public ::testing::Test {
 protected:
  // The destructor body runs before env is destroyed, so the environment is taken down with no
  // failure still armed, even when an assertion ends the test early.
  ~FaultInjection() override { platform::faults::Reset(); }
  TestEnvironment env;
};

// A copy opens the source, creates the target, reads, writes and closes: each a call.
TEST_F(FaultInjection, CountsEveryCallOfACopyAndFailsTheChosenOneOnce) {
  env.WriteFile("A.TXT", "abc");
  // Starts the count at zero, so that Calls() below covers the copy alone.
  platform::faults::Reset();
  platform::CopyWholeFile(env.Drives(), env.Dos("A.TXT"), env.Dos("B.TXT"));
  int64_t calls = platform::faults::Calls();
  EXPECT_GE(calls, 5);

  // Repeats the copy once per counted call and fails the first call, then the second, up to the
  // last one. Fired() proves that the armed call was reached; without it a copy that made fewer
  // calls than before could go unnoticed.
  for (int64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    platform::faults::Arm(n, ENOSPC);
    EXPECT_EQ(ErrorOf([&] { platform::CopyWholeFile(env.Drives(), env.Dos("A.TXT"), env.Dos("B.TXT")); }), platform::ERR_DISK_FULL);
    EXPECT_TRUE(platform::faults::Fired());
    EXPECT_EQ(env.ReadFile("A.TXT"), "abc");
  }
  // One past the last call: the armed failure is never reached, so the copy succeeds and Fired()
  // stays false.
  platform::faults::Arm(calls + 1, ENOSPC);
  EXPECT_EQ(ErrorOf([&] { platform::CopyWholeFile(env.Drives(), env.Dos("A.TXT"), env.Dos("B.TXT")); }), 0);
  EXPECT_FALSE(platform::faults::Fired());
  EXPECT_EQ(env.ReadFile("B.TXT"), "abc");
}

TEST_F(FaultInjection, PersistentFailureKeepsFailingAndMapsTheErrno) {
  env.WriteFile("A.TXT", "abc");
  // The third argument keeps every call from the first on failing, so the three different
  // operations below fail without being armed again.
  platform::faults::Arm(1, EACCES, true);
  EXPECT_EQ(ErrorOf([&] { platform::BinaryFile::OpenRead(env.Drives(), env.Dos("A.TXT")); }), platform::ERR_PERMISSION_DENIED);
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(env.Drives(), env.Dos("A.TXT")); }), platform::ERR_PERMISSION_DENIED);
  EXPECT_EQ(ErrorOf([&] { platform::ListDirectory(env.Drives(), env.DosDir("")); }), platform::ERR_PERMISSION_DENIED);
  platform::faults::Reset();
  EXPECT_TRUE(env.Exists("A.TXT"));
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(env.Drives(), env.Dos("A.TXT")); }), 0);
}

}  // namespace

namespace {

using platform::FsCall;

// A power cut leaves the old file or the new one: the new file's bytes are synced before the
// rename puts it in place, and the directory after it.
TEST(AtomicReplace, SyncsTheFileBeforeTheRenameAndTheDirectoryAfter) {
  TestEnvironment env;
  env.WriteFile("A.TXT", "abc");
  env.WriteFile("OLD.TXT", "old");
  // The trace holds only kinds of calls, so the two Fsyncs are told apart by position: the third
  // call syncs the new file, the sixth the directory.
  const std::vector<FsCall> write = {FsCall::Open, FsCall::Write, FsCall::Fsync, FsCall::Close, FsCall::Rename,
                                     FsCall::Fsync};
  platform::faults::StartTrace();
  platform::WriteFileSafely(env.Drives(), env.Dos("OLD.TXT"), "new");
  EXPECT_EQ(platform::faults::Trace(), write);

  platform::faults::StartTrace();
  platform::CopyFileSafely(env.Drives(), env.Dos("A.TXT"), env.Dos("OLD.TXT"));
  const std::vector<FsCall> copy = {FsCall::Open, FsCall::Unlink, FsCall::Open,  FsCall::Read,   FsCall::Write,
                                    FsCall::Fsync, FsCall::Close,  FsCall::Rename, FsCall::Fsync};
  EXPECT_EQ(platform::faults::Trace(), copy);
  platform::faults::Reset();

  // A failed sync keeps the old file.
  for (int64_t nth : {3, 6}) {
    env.WriteFile("OLD.TXT", "old");
    // Call 3 comes before the Rename, so the old text survives its failure. Call 6 comes after it:
    // the error is still reported, but the new text is already in place.
    platform::faults::Arm(nth, EIO);
    EXPECT_EQ(ErrorOf([&] { platform::WriteFileSafely(env.Drives(), env.Dos("OLD.TXT"), "new"); }), platform::ERR_DEVICE_IO);
    platform::faults::Reset();
    EXPECT_EQ(env.ReadFile("OLD.TXT"), nth == 3 ? "old" : "new") << nth;
  }
}

}  // namespace

namespace {

using platform::FsCall;

// A listing whose nth read fails is an error, not a shorter directory; the listings of name
// resolution are not offered to the hook and find their names.
TEST(ListingFaults, AReadThatFailsHalfWayFailsTheListing) {
  TestEnvironment env;
  for (int i = 0; i < 5; ++i) env.WriteFile("D/F" + std::to_string(i) + ".TXT", "x");
  platform::faults::Reset();
  ASSERT_EQ(platform::ListDirectory(env.Drives(), env.DosDir("D")).size(), 5u);
  const int64_t reads = platform::faults::CallsOf(FsCall::ReadDir);
  EXPECT_EQ(reads, 8) << "one read per name, \".\" and \"..\", and the one that finds the end";
  EXPECT_EQ(platform::faults::Calls(), 1) << "only the opening of the listing counts by default";
  // The eighth read is the one that finds the end. readdir returns null both there and on an
  // error, and only errno tells the two apart, so a failure at n = 8 is the easiest to mistake for
  // a complete listing.
  for (int64_t n = 1; n <= reads; ++n) {
    SCOPED_TRACE(n);
    platform::faults::ArmFor(FsCall::ReadDir, n, EIO);
    EXPECT_EQ(ErrorOf([&] { platform::ListDirectory(env.Drives(), env.DosDir("D")); }), platform::ERR_DEVICE_IO);
  }
  platform::faults::ArmFor(FsCall::ReadDir, 1, EIO, true);
  EXPECT_TRUE(platform::FileExists(env.Drives(), env.Dos("d/f3.txt"))) << "a name found without regard to case";
  std::vector<std::string> names;
  // The same host listing takes the armed failure once it is asked to offer its reads. It returns
  // false and leaves the cause in errno, which has to be read before another call changes it.
  EXPECT_FALSE(platform::host::ListNames(env.Host("D"), [&](const char* name, unsigned char) {
    names.push_back(name);
    return true;
  }, platform::host::ListFaults::Offered));
  EXPECT_EQ(errno, EIO);
  platform::faults::Reset();
}

// A stat, an mkdir and an rmdir pass the seam: stats only when a test asks for them.
TEST(ListingFaults, StatMkdirAndRmdirFailWhenArmed) {
  TestEnvironment env;
  env.WriteFile("A.TXT", "abc");
  platform::faults::Arm(1, EIO, true);
  EXPECT_TRUE(platform::FileExists(env.Drives(), env.Dos("A.TXT"))) << "Arm leaves stats alone";
  EXPECT_EQ(ErrorOf([&] { platform::MakeDirectory(env.Drives(), env.Dos("NEW")); }), platform::ERR_DEVICE_IO);
  EXPECT_FALSE(env.Exists("NEW"));
  platform::faults::Reset();
  platform::MakeDirectory(env.Drives(), env.Dos("NEW"));
  platform::faults::ArmFor(FsCall::RemoveDir, 1, EACCES);
  EXPECT_EQ(ErrorOf([&] { platform::RemoveDirectory(env.Drives(), env.Dos("NEW")); }), platform::ERR_PERMISSION_DENIED);
  EXPECT_TRUE(env.Exists("NEW"));
  // With every stat failing, FileExists can only answer false, while FileLength has a way to
  // report the error and does.
  platform::faults::ArmFor(FsCall::Stat, 1, EIO, true);
  EXPECT_FALSE(platform::FileExists(env.Drives(), env.Dos("A.TXT")));
  EXPECT_EQ(ErrorOf([&] { platform::FileLength(env.Drives(), env.Dos("A.TXT")); }), platform::ERR_DEVICE_IO);
  EXPECT_GE(platform::faults::CallsOf(FsCall::Stat), 2);
  platform::faults::Reset();
  EXPECT_EQ(platform::FileLength(env.Drives(), env.Dos("A.TXT")), 3);
}

}  // namespace

#include "platform/FaultInjection.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "support/TestEnvironment.h"

namespace {

class FaultInjection : public ::testing::Test {
 protected:
  ~FaultInjection() override { platform::faults::Reset(); }
  TestEnvironment env;
};

// A copy opens the source, creates the target, reads, writes and closes: each a call.
TEST_F(FaultInjection, CountsEveryCallOfACopyAndFailsTheChosenOneOnce) {
  env.WriteFile("A.TXT", "abc");
  platform::faults::Reset();
  platform::CopyWholeFile(env.Dos("A.TXT"), env.Dos("B.TXT"));
  int64_t calls = platform::faults::Calls();
  EXPECT_GE(calls, 5);

  for (int64_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    platform::faults::Arm(n, ENOSPC);
    EXPECT_EQ(ErrorOf([&] { platform::CopyWholeFile(env.Dos("A.TXT"), env.Dos("B.TXT")); }), platform::ERR_DISK_FULL);
    EXPECT_TRUE(platform::faults::Fired());
    EXPECT_EQ(env.ReadFile("A.TXT"), "abc");
  }
  platform::faults::Arm(calls + 1, ENOSPC);
  EXPECT_EQ(ErrorOf([&] { platform::CopyWholeFile(env.Dos("A.TXT"), env.Dos("B.TXT")); }), 0);
  EXPECT_FALSE(platform::faults::Fired());
  EXPECT_EQ(env.ReadFile("B.TXT"), "abc");
}

TEST_F(FaultInjection, PersistentFailureKeepsFailingAndMapsTheErrno) {
  env.WriteFile("A.TXT", "abc");
  platform::faults::Arm(1, EACCES, true);
  EXPECT_EQ(ErrorOf([&] { platform::BinaryFile::OpenRead(env.Dos("A.TXT")); }), platform::ERR_PERMISSION_DENIED);
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(env.Dos("A.TXT")); }), platform::ERR_PERMISSION_DENIED);
  EXPECT_EQ(ErrorOf([&] { platform::ListDirectory(env.DosDir("")); }), platform::ERR_PERMISSION_DENIED);
  platform::faults::Reset();
  EXPECT_TRUE(env.Exists("A.TXT"));
  EXPECT_EQ(ErrorOf([&] { platform::DeleteFile(env.Dos("A.TXT")); }), 0);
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
  const std::vector<FsCall> write = {FsCall::Open, FsCall::Write, FsCall::Fsync, FsCall::Close, FsCall::Rename,
                                     FsCall::Fsync};
  platform::faults::StartTrace();
  platform::WriteFileSafely(env.Dos("OLD.TXT"), "new");
  EXPECT_EQ(platform::faults::Trace(), write);

  platform::faults::StartTrace();
  platform::CopyFileSafely(env.Dos("A.TXT"), env.Dos("OLD.TXT"));
  const std::vector<FsCall> copy = {FsCall::Open, FsCall::Unlink, FsCall::Open,  FsCall::Read,   FsCall::Write,
                                    FsCall::Fsync, FsCall::Close,  FsCall::Rename, FsCall::Fsync};
  EXPECT_EQ(platform::faults::Trace(), copy);
  platform::faults::Reset();

  // A failed sync keeps the old file.
  for (int64_t nth : {3, 6}) {
    env.WriteFile("OLD.TXT", "old");
    platform::faults::Arm(nth, EIO);
    EXPECT_EQ(ErrorOf([&] { platform::WriteFileSafely(env.Dos("OLD.TXT"), "new"); }), platform::ERR_DEVICE_IO);
    platform::faults::Reset();
    EXPECT_EQ(env.ReadFile("OLD.TXT"), nth == 3 ? "old" : "new") << nth;
  }
}

}  // namespace

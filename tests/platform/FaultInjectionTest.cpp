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

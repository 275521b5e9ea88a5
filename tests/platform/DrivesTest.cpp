/*
 * Checks that drive table text gives upper-case letters and trimmed roots, and that malformed
 * entries are dropped.
 */
#include <gtest/gtest.h>

#include "platform/Drives.h"

TEST(DriveTable, ParsesEntriesAndUpperCasesLetters) {
  auto table = platform::ParseDriveTable("c=/srv/c/;D=/mnt/floppy;bad;E");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].letter, 'C');
  EXPECT_EQ(table[0].hostRoot, "/srv/c");
  EXPECT_EQ(table[1].hostRoot, "/mnt/floppy");
}

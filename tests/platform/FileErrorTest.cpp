/*
 * Pins down two mappings, from error numbers to their texts and from host errno values to those
 * numbers, by walking a table for each.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/FileError.h"

namespace {

// The numbers and texts the program tells failures apart by and shows to the user.
TEST(FileErrors, ClassicNumbersAndTexts) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {
      {52, "Bad file name or number"}, {53, "File not found"},   {55, "File already open"},
      {57, "Device I/O error"},        {58, "File already exists"}, {61, "Disk full"},
      {62, "Input past end of file"},  {67, "Too many files"},   {68, "Device unavailable"},
      {70, "Permission denied"},       {71, "Disk not ready"},   {75, "Path/File access error"},
      {76, "Path not found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ErrorText(c.number), c.text) << c.number;
    platform::FileError error(c.number);
    EXPECT_EQ(error.Number(), c.number);
    // The exception carries the same text as ErrorText gives, so a caller may show either.
    EXPECT_STREQ(error.what(), c.text);
  }
}

// Several host errors share a number: ENOSPC, EDQUOT and EFBIG all give 61, so a full disk, a
// used-up quota and a size limit look alike to callers, while EISDIR stays apart as 75.
TEST(FileErrors, HostErrorsMapToTheNumbersCopyAndMoveTellApart) {
  struct Case {
    int err;
    int number;
  } cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EEXIST, 58}, {ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61},
      {EACCES, 70}, {EPERM, 70},   {EROFS, 70},  {ENXIO, 68},  {ENODEV, 68}, {ENOMEDIUM, 68},
      {EIO, 57},    {EMFILE, 67},  {ENFILE, 67}, {EBUSY, 55},  {EISDIR, 75}, {ENAMETOOLONG, 52},
      {EBADF, 52},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ErrorNumberFromErrno(c.err), c.number) << c.err;
}

}  // namespace

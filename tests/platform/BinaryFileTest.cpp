/*
 * Reads and writes real files in a scratch environment and checks that BinaryFile agrees with
 * bytes known from outside it. Files are prepared on the host side, opened by DOS path and
 * compared by content, length and position, while failures are compared by the error number that
 * ErrorOf takes from a callable. The tests on the fixture cover position, end of file, opening and
 * creating. The later ones read around block borders and hold OpenListedFile to the results of
 * OpenRead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "support/TestEnvironment.h"

namespace {

using platform::BinaryFile;

class BinaryFiles : public ::testing::Test {
 protected:
  TestEnvironment env;
};

TEST_F(BinaryFiles, ReadsKeepThePositionAndStopAtTheEnd) {
  // The literal is split because "\x05abc" would be read as one long hex escape, and the length of
  // 8 keeps the zero byte from ending the string.
  env.WriteFile("F.BIN", std::string("VIS\0\x05" "abc", 8));
  BinaryFile file = BinaryFile::OpenRead(env.Drives(), "C:\\f.bin");
  EXPECT_EQ(file.Length(), 8);
  EXPECT_EQ(file.Read(3), "VIS");
  EXPECT_EQ(file.Position(), 3);
  file.Skip(1);
  EXPECT_EQ(file.ReadByte(), 5);
  EXPECT_FALSE(file.AtEnd());
  // Three bytes are left at position 5, so asking for four fails instead of returning a short
  // result; ReadUpTo is the call that accepts fewer.
  EXPECT_EQ(ErrorOf([&] { file.Read(4); }), platform::ERR_INPUT_PAST_END);
  file.Seek(5);
  EXPECT_EQ(file.ReadUpTo(10), "abc");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadUpTo(10), "");
  EXPECT_EQ(ErrorOf([&] { file.ReadByte(); }), platform::ERR_INPUT_PAST_END);
  // A position past the end is accepted and counts as the end; only a negative one is refused.
  file.Seek(100);
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(ErrorOf([&] { file.Seek(-1); }), 63);
}

TEST_F(BinaryFiles, OpeningWhatIsNoRegularFileFails) {
  env.MakeDir("DIR");
  // Nothing holds the other end of the pipe, so an ordinary blocking open for reading would hang
  // the test.
  ASSERT_EQ(::mkfifo(env.Host("PIPE").c_str(), 0644), 0);
  struct Case {
    const char* path;
    int number;
  } cases[] = {
      {"C:\\NONE.MSG", platform::ERR_FILE_NOT_FOUND},
      {"C:\\NODIR\\NONE.MSG", platform::ERR_PATH_NOT_FOUND},
      {"C:\\DIR", platform::ERR_PATH_FILE_ACCESS},
      {"C:\\PIPE", platform::ERR_DEVICE_UNAVAILABLE},  // and never blocks
      {"Q:\\A.MSG", platform::ERR_DEVICE_UNAVAILABLE},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { BinaryFile::OpenRead(env.Drives(), c.path); }), c.number) << c.path;
}

TEST_F(BinaryFiles, CreateNewNeverOpensAnExistingFile) {
  env.WriteFile("OLD.TXT", "keep me");
  // The other letter case matters: on a case-sensitive host an exclusive create of "old.txt" would
  // succeed beside OLD.TXT.
  EXPECT_EQ(ErrorOf([&] { BinaryFile::CreateNew(env.Drives(), "C:\\old.txt"); }), platform::ERR_FILE_ALREADY_EXISTS);
  EXPECT_EQ(env.ReadFile("OLD.TXT"), "keep me");
  EXPECT_EQ(ErrorOf([&] { BinaryFile::CreateNew(env.Drives(), "C:\\NODIR\\NEW.TXT"); }), platform::ERR_PATH_NOT_FOUND);

  BinaryFile out = BinaryFile::CreateNew(env.Drives(), "C:\\New.Txt");
  out.Write("abc");
  out.Write(std::string("\0d", 2));
  EXPECT_EQ(out.Position(), 5);
  EXPECT_EQ(out.Length(), 5);
  out.Close();
  EXPECT_EQ(env.ReadFile("New.Txt"), std::string("abc\0d", 5));
}

}  // namespace

namespace {

// Reads served from the first block, across its end, and long ones past the buffer, all
// give the file's own bytes at the position asked for.
TEST(BinaryFileBuffer, EveryReadGivesTheBytesAtItsPosition) {
  TestEnvironment env;
  std::string bytes;
  // The pattern repeats only every 26 bytes, so a read that is off by one block of 4096 gives
  // other letters (4096 % 26 is 14).
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + (i * 7) % 26);
  env.WriteFile("BIG.BIN", bytes);
  BinaryFile file = BinaryFile::OpenRead(env.Drives(), "C:\\BIG.BIN");
  // The cases share one open file, so their order matters: each read meets the buffer left by the
  // one before. For example, 20 bytes from 4090 end at 4110, across the border at 4096, and the
  // next case jumps back to 5.
  struct Case {
    int64_t position;
    size_t count;
  } cases[] = {{0, 3}, {4090, 20}, {5, 1}, {100000, 70000}, {4096, 65536}, {299990, 10}, {60000, 200000}, {2, 4}};
  for (const auto& c : cases) {
    file.Seek(c.position);
    EXPECT_EQ(file.Read(c.count), bytes.substr(static_cast<size_t>(c.position), c.count)) << c.position;
    EXPECT_EQ(file.Position(), c.position + static_cast<int64_t>(c.count));
  }
  file.Seek(299999);
  EXPECT_EQ(file.ReadByte(), static_cast<uint8_t>(bytes.back()));
  EXPECT_EQ(ErrorOf([&] { file.ReadByte(); }), platform::ERR_INPUT_PAST_END);
}

}  // namespace

namespace {

// A listed file knows its length from its first read when it is shorter than the block, and
// from the host otherwise; what is no regular file by now fails as OpenRead fails.
TEST(ListedFiles, LengthAndFailuresAreThoseOfOpenRead) {
  TestEnvironment env;
  // A first read that returns 4096 bytes looks the same for a file of 4096 as for one of 70000, so
  // sizes on both sides of that border are tried.
  for (size_t size : {0, 1, 4095, 4096, 4097, 70000}) {
    env.WriteFile("F.BIN", std::string(size, 'q'));
    BinaryFile file = BinaryFile::OpenListedFile(env.Drives().ResolvePath("C:\\F.BIN"));
    EXPECT_EQ(file.Length(), static_cast<int64_t>(size));
    EXPECT_EQ(file.ReadUpTo(100000), std::string(size, 'q'));
  }
  env.MakeDir("DIR");
  ASSERT_EQ(::mkfifo(env.Host("PIPE").c_str(), 0644), 0);
  for (const char* path : {"C:\\DIR", "C:\\PIPE", "C:\\NONE"}) {
    // The two calls are compared with each other; the numbers themselves are fixed by the OpenRead
    // test above.
    EXPECT_EQ(ErrorOf([&] { BinaryFile::OpenListedFile(env.Drives().ResolvePath(path)); }),
              ErrorOf([&] { BinaryFile::OpenRead(env.Drives(), path); }))
        << path;
  }
}

}  // namespace

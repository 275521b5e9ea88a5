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
  env.WriteFile("F.BIN", std::string("VIS\0\x05" "abc", 8));
  BinaryFile file = BinaryFile::OpenRead("C:\\f.bin");
  EXPECT_EQ(file.Length(), 8);
  EXPECT_EQ(file.Read(3), "VIS");
  EXPECT_EQ(file.Position(), 3);
  file.Skip(1);
  EXPECT_EQ(file.ReadByte(), 5);
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(ErrorOf([&] { file.Read(4); }), platform::ERR_INPUT_PAST_END);
  file.Seek(5);
  EXPECT_EQ(file.ReadUpTo(10), "abc");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadUpTo(10), "");
  EXPECT_EQ(ErrorOf([&] { file.ReadByte(); }), platform::ERR_INPUT_PAST_END);
  file.Seek(100);
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(ErrorOf([&] { file.Seek(-1); }), 63);
}

TEST_F(BinaryFiles, OpeningWhatIsNoRegularFileFails) {
  env.MakeDir("DIR");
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
  for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { BinaryFile::OpenRead(c.path); }), c.number) << c.path;
}

TEST_F(BinaryFiles, CreateNewNeverOpensAnExistingFile) {
  env.WriteFile("OLD.TXT", "keep me");
  EXPECT_EQ(ErrorOf([] { BinaryFile::CreateNew("C:\\old.txt"); }), platform::ERR_FILE_ALREADY_EXISTS);
  EXPECT_EQ(env.ReadFile("OLD.TXT"), "keep me");
  EXPECT_EQ(ErrorOf([] { BinaryFile::CreateNew("C:\\NODIR\\NEW.TXT"); }), platform::ERR_PATH_NOT_FOUND);

  BinaryFile out = BinaryFile::CreateNew("C:\\New.Txt");
  out.Write("abc");
  out.Write(std::string("\0d", 2));
  EXPECT_EQ(out.Position(), 5);
  EXPECT_EQ(out.Length(), 5);
  out.Close();
  EXPECT_EQ(env.ReadFile("New.Txt"), std::string("abc\0d", 5));
}

}  // namespace

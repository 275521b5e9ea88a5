// A hostile cabinet index: a sparse file of gigabytes is read no further than its first MiB,
// and the user is told; records longer than the usual 43 bytes are all found within it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "filelist/FileList.h"
#include "platform/FaultInjection.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"

namespace {

TEST(CabinetIndexBounds, AHugeSparseIndexIsReadUpToOneMegabyteAndSaysSo) {
  TestEnvironment env;
  std::vector<fixture::FolderRecord> folders;
  for (int i = 0; i < 1000; ++i) folders.push_back({i, "Title " + std::to_string(i), ' '});
  std::string index = fixture::MakeCabinetDat(folders);
  index.resize((1 << 20) + 19, '\0');
  index += fixture::MakeCabinetDat({{7, "Beyond the megabyte", ' '}}).substr(19);
  env.WriteFile("CAB/CABINET.DAT", index);
  ASSERT_EQ(::truncate(env.Host("CAB/CABINET.DAT").c_str(), 20LL << 30), 0);  // 20 GB, sparse
  env.MakeDir("CAB/GENERAL");
  FakeFileListView view;
  FileListCore core(view, env.Run());
  core.SetCurrentDir(env.DosDir("CAB"));
  EXPECT_EQ(core.ReadCabinetIndex(), 1000);
  EXPECT_EQ(core.FolderTitles()[0], "Title 0");
  EXPECT_EQ(core.FolderTitles()[7], "Title 7");
  EXPECT_EQ(core.FolderTitles()[999], "Title 999");
  const std::string note = " is larger than 1 MB: only its first 1 MB was read, so folders recorded after that "
                           "show without their titles";
  EXPECT_EQ(core.IndexNote(), "C:\\CAB\\cabinet.dat" + note);
  core.BuildFileList();  // the scan names the index as the directory lists it
  EXPECT_TRUE(core.CabinetPresent());
  EXPECT_EQ(view.indexProblems, std::vector<std::string>{"C:\\CAB\\CABINET.DAT" + note});
}

// Records of 100 bytes (a later version's index): the last of 1000 lies near 100,000 bytes.
TEST(CabinetIndexBounds, LongerRecordsKeepEveryTitle) {
  TestEnvironment env;
  std::string index(19, '\0');
  for (int i = 0; i < 1000; ++i) {
    std::string record = fixture::MakeCabinetDat({{i, "Long " + std::to_string(i), ' '}}).substr(19);
    index += record + std::string(100 - record.size(), '\0');
  }
  env.WriteFile("CAB/CABINET.DAT", index);
  FakeFileListView view;
  FileListCore core(view, env.Run());
  core.SetCurrentDir(env.DosDir("CAB"));
  EXPECT_EQ(core.ReadCabinetIndex(), 1000);
  EXPECT_EQ(core.FolderTitles()[999], "Long 999");
  EXPECT_EQ(core.IndexNote(), "");
}

}  // namespace

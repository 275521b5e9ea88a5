// A hostile cabinet index: a sparse file of gigabytes is read no further than the records
// of 1000 folders can reach.
#include <gtest/gtest.h>
#include <unistd.h>

#include "filelist/FileList.h"
#include "platform/FaultInjection.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"

namespace {

TEST(CabinetIndexBounds, AHugeSparseIndexIsReadOnlyWhereFolderRecordsCanBe) {
  TestEnvironment env;
  std::vector<fixture::FolderRecord> folders;
  for (int i = 0; i < 1000; ++i) folders.push_back({i, "Title " + std::to_string(i), ' '});
  std::string index = fixture::MakeCabinetDat(folders);
  index += fixture::MakeCabinetDat({{7, "Beyond the records", ' '}}).substr(19);  // a 1001st record
  env.WriteFile("CAB/CABINET.DAT", index);
  ASSERT_EQ(::truncate(env.Host("CAB/CABINET.DAT").c_str(), 20LL << 30), 0);  // 20 GB, sparse
  FakeFileListView view;
  FileListCore core(view);
  core.SetCurrentDir(env.DosDir("CAB"));
  EXPECT_EQ(core.ReadCabinetIndex(), 1000);
  EXPECT_EQ(core.FolderTitles()[0], "Title 0");
  EXPECT_EQ(core.FolderTitles()[7], "Title 7");
  EXPECT_EQ(core.FolderTitles()[999], "Title 999");
}

}  // namespace

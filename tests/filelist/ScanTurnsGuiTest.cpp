// The scan of a large directory reads its files on several threads while the window keeps
// its turns on its own thread: a timer fires during the scan, and the list is the one a
// single thread makes.
#include <gtest/gtest.h>

#include <QTimer>
#include <string>
#include <thread>

#include "filelist/FileList.h"
#include "filelist/ListFixtures.h"
#include "platform/ParallelChunks.h"
#include "support/FakeFileListView.h"
#include "support/gui/GuiHarness.h"

namespace {

TEST(ScanTurnsTest, ATimerFiresWhileManyFilesAreReadOnSeveralThreads) {
  GuiHarness gui;
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = std::to_string(i);
    gui.Env().WriteFile("MANY/M" + n + ".MSG", listfixture::Mail("Subject " + n, "Ann", "Bob"));
  }
  FakeFileListView view;
  FileListCore core{view, gui.Run()};
  core.SetCurrentDir(gui.Env().DosDir("MANY"));
  gui.Run().SetReadThreadsCap(1);
  core.ScanDirectory();
  const std::vector<FileEntry> one = core.Entries();

  const std::thread::id windowThread = std::this_thread::get_id();
  int ticks = 0;
  bool tickedElsewhere = false;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    tickedElsewhere = tickedElsewhere || std::this_thread::get_id() != windowThread;
  });
  gui.Run().SetReadThreadsCap(4);
  timer.start();
  core.ScanDirectory();
  timer.stop();

  EXPECT_GT(ticks, 2);
  EXPECT_FALSE(tickedElsewhere);
  ASSERT_EQ(core.Entries().size(), one.size());
  for (size_t i = 0; i < one.size(); ++i) {
    ASSERT_EQ(core.Entries()[i].FileName, one[i].FileName) << "entry " << i;
    ASSERT_EQ(core.Entries()[i].Caption, one[i].Caption) << "entry " << i;
  }
}

}  // namespace

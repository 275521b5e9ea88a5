// A long sort gives the window its turns through the frame's event hook: a timer fires while
// the keys are sorted and while the groups are shuffled, though the sort steps never read
// the clock themselves.
#include <gtest/gtest.h>

#include <QTimer>
#include <map>
#include <string>

#include "cabinet/MessageKinds.h"
#include "filelist/Sorting.h"
#include "support/FakeFileListView.h"
#include "support/gui/GuiHarness.h"

namespace {

std::vector<FileEntry> ManyEntries(int count) {
  std::vector<FileEntry> entries(1);
  entries[0].Caption = "..";
  entries[0].Kind = KIND_PARENT;
  for (int i = 0; i < count; ++i) {
    FileEntry entry;
    entry.Caption = "Subject " + std::to_string((i * 7919) % count);
    entry.Group = i % 5 == 0 ? GROUP_DIRECTORY : (i % 7 == 0 ? GROUP_OTHER : GROUP_MESSAGE);
    entries.push_back(std::move(entry));
  }
  return entries;
}

class SortTurnsTest : public ::testing::Test {
 protected:
  // How often the timer fired in each phase of the sort (the progress box's text).
  std::map<std::string, int> TimerTicksByPhase() {
    std::map<std::string, int> phases;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (view.busy) ++phases[gui.Env().Progress().Text()];
    });
    timer.start();
    SortFileList(core);
    return phases;
  }

  GuiHarness gui;  // the harness's hook processes the pending events at every turn
  FakeFileListView view;
  FileListCore core{view, gui.Run()};
};

// Between the phases the sort yields three times with "Sorting" shown and twice with
// "Shuffling Files"; more ticks than that come from the turns within the phases.
TEST_F(SortTurnsTest, ATimerFiresWhileThirtyTwoThousandEntriesAreSortedAndShuffled) {
  core.SetEntries(ManyEntries(32000));
  core.SetSortOrder(SORT_SUBJECT, -1);
  std::map<std::string, int> ticks = TimerTicksByPhase();
  EXPECT_GT(ticks["Sorting"], 20) << "too few turns while the keys were sorted";
  EXPECT_GT(ticks["Shuffling Files"], 4) << "too few turns while the groups were shuffled";
  EXPECT_EQ(core.Entries()[1].Caption, "Subject 1");
}

}  // namespace

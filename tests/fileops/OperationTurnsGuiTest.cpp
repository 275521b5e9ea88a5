// The long file operations on a large directory give the window its turns through the
// frame's event hook: a timer fires while files are deleted, moved and renamed, and the list
// is busy meanwhile.
#include <gtest/gtest.h>

#include <QTimer>
#include <fstream>
#include <string>

#include "fileops/CopyMove.h"
#include "fileops/Delete.h"
#include "fileops/Rename.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/gui/GuiHarness.h"
#include "util/RunContext.h"

namespace {

class AllRenamed : public RenameDialog {
 public:
  std::optional<RenameChoice> ShowModal(const std::string&) override { return RenameChoice{RenameMode::All, "", "zorb"}; }
};

class OperationTurnsTest : public ::testing::Test {
 protected:
  void Open(int files) {
    const std::string mail =
        fixture::MakeMail(sample::PlainMail("Subject", "Ann", "Bob", sample::MailDate(), "Body text."));
    gui.Env().MakeDir("CAB");
    gui.Env().MakeDir("TARGET");
    for (int i = 0; i < files; ++i) std::ofstream(gui.Env().Host("CAB/M" + std::to_string(i) + ".MSG")) << mail;
    gui.Run().SetTargetDirectory(gui.Env().DosDir("TARGET"));
    core.SetCurrentDir(gui.Env().DosDir("CAB"));
    core.BuildFileList();
    view.lastClicked = 1;
  }
  // The ticks of a timer while the operation runs; the list must be busy at each of them, so
  // that the user cannot start another operation on it meanwhile.
  template <typename Operation>
  int TicksWhile(Operation operation) {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++ticks;
      EXPECT_TRUE(view.busy) << "the list was usable during the operation";
    });
    timer.start();
    operation();
    timer.stop();
    return ticks;
  }

  GuiHarness gui;  // its hook processes the pending events at every turn that is due
  FakeFileListView view;
  FileListCore core{view, gui.Run()};
};

TEST_F(OperationTurnsTest, ATimerFiresWhileAllFilesAreDeleted) {
  Open(6000);
  gui.Boxes().QueueAnswer(platform::Answer::Yes);
  EXPECT_GT(TicksWhile([&] { DeleteFiles(core, true); }), 2);
  EXPECT_EQ(core.Entries().size(), 1u);
}

TEST_F(OperationTurnsTest, ATimerFiresWhileAllFilesAreRenamed) {
  Open(6000);
  AllRenamed dialog;
  EXPECT_GT(TicksWhile([&] { RenameFiles(core, dialog); }), 2);
  EXPECT_EQ(core.Entries()[6000].FileName.substr(0, 8), "zorb6000");
}

TEST_F(OperationTurnsTest, ATimerFiresWhileAllFilesAreMoved) {
  Open(400);
  gui.Boxes().QueueAnswer(platform::Answer::Yes);
  EXPECT_GT(TicksWhile([&] { RunMoveCommand(core, true); }), 2);
  EXPECT_EQ(core.Entries().size(), 1u);
}

}  // namespace

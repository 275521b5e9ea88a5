// quire DIR and quire FILE: the desktop program starts on that directory as if it had been
// chosen with Path, or with the message open in a viewer; a path that is no use is refused
// with its name before any window opens.
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/DesktopStart.h"
#include "filelist/FileListForm.h"
#include "shell/MainForm.h"
#include "support/MessageFileWriter.h"
#include "support/gui/GuiHarness.h"
#include "util/RunContext.h"
#include "viewer/FileViewForm.h"

namespace {

class DesktopStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui.MakeCabinet("CAB");
    gui.WriteSettings({"CabinetDir=C:\\CAB\\", "LastDir=C:\\CAB\\"});
    fixture::MailSpec mail;
    mail.header.kind = 1;
    mail.header.subject = "Lunch";
    mail.from = "Jane Doe";
    mail.to = "76543,210";
    mail.body = "Hi there";
    gui.Env().WriteFile("CAB/GENERAL/MAIL.MSG", fixture::MakeMail(mail));
  }

  std::optional<StartPath> Read(const std::string& path) {
    std::string copy = path;
    char name[] = "quire-desktop";
    char* argv[] = {name, copy.data(), nullptr};
    return ReadStartPath(gui.Env().Drives(), 2, argv);
  }

  // Starts the frame with the factory for the path given on the command line.
  MainForm& StartOn(const std::string& relative) {
    const std::optional<StartPath> start = Read(gui.Env().Host(relative));
    EXPECT_TRUE(start.has_value());
    gui.FileListFactory() = FileListFactoryFor(start.value_or(StartPath{}));
    OfferStartCabinet(gui.Run(), start.value_or(StartPath{}));
    return gui.StartFrame();
  }

  template <typename T>
  std::vector<T*> Children(MainForm& frame) {
    std::vector<T*> found;
    for (QMdiSubWindow* sub : frame.MdiArea()->subWindowList())
      if (T* child = qobject_cast<T*>(sub->widget())) found.push_back(child);
    return found;
  }

  GuiHarness gui;
};

TEST_F(DesktopStartTest, ADirectoryIsShownAsIfChosenWithPath) {
  MainForm& frame = StartOn("CAB/GENERAL");
  const auto lists = Children<FileListForm>(frame);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->Core().CurrentDir(), "C:\\CAB\\GENERAL\\");
  EXPECT_TRUE(Children<FileViewForm>(frame).empty());
  ASSERT_TRUE(gui.CloseFrame());
  EXPECT_NE(gui.SettingsText().find("LastDir=C:\\CAB\\GENERAL\\"), std::string::npos) << gui.SettingsText();
}

// The last directory, a cabinet, is not read first: its folder window would have been filled.
TEST_F(DesktopStartTest, OnlyTheDirectoryAskedForIsRead) {
  gui.MakeCabinet("CAB", {"Travel"});
  gui.Env().MakeDir("PLAIN");
  gui.Env().WriteFile("PLAIN/NOTES.TXT", "text");
  MainForm& frame = StartOn("PLAIN");
  const auto lists = Children<FileListForm>(frame);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->Core().CurrentDir(), "C:\\PLAIN\\");
  EXPECT_EQ(lists[0]->Core().Entries().size(), 2u);
  EXPECT_TRUE(lists[0]->FolderListEmpty()) << "the cabinet of LastDir was read before the directory asked for";
  EXPECT_TRUE(gui.CloseFrame());
}

TEST_F(DesktopStartTest, AMessageFileOpensInAViewerBesideTheListOfItsFolder) {
  MainForm& frame = StartOn("CAB/GENERAL/MAIL.MSG");
  const auto viewers = Children<FileViewForm>(frame);
  ASSERT_EQ(viewers.size(), 1u);
  EXPECT_EQ(viewers[0]->Record().Header.Path, "C:\\CAB\\GENERAL\\MAIL.MSG");
  const auto lists = Children<FileListForm>(frame);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->Core().CurrentDir(), "C:\\CAB\\GENERAL\\") << "the list shows the message's folder";
  EXPECT_TRUE(gui.CloseFrame());
}

// A file that is no message is not shown as an empty viewer: a box says what it is.
TEST_F(DesktopStartTest, AFileThatIsNoMessageSaysWhatItIs) {
  gui.Env().WriteFile("CAB/GENERAL/NOTES.TXT", "plain words");
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  MainForm& frame = StartOn("CAB/GENERAL/NOTES.TXT");
  EXPECT_TRUE(Children<FileViewForm>(frame).empty());
  ASSERT_EQ(gui.Boxes().Shown().size(), 1u);
  EXPECT_EQ(gui.Boxes().Shown()[0].text, "NOTES.TXT is no message of a filing cabinet: it is a Non-cabinet file.");
  EXPECT_EQ(gui.Boxes().Shown()[0].detail, "The list shows the directory it is in.");
  const auto lists = Children<FileListForm>(frame);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->Core().CurrentDir(), "C:\\CAB\\GENERAL\\");
}

// The settings name a cabinet that is not there (an earlier prompt was cancelled): a
// directory given that is a cabinet, or a folder of one, is taken without asking.
TEST_F(DesktopStartTest, ACabinetGivenOnTheCommandLineIsTakenWithoutThePrompt) {
  for (const char* given : {"CAB", "CAB/GENERAL", "CAB/GENERAL/MAIL.MSG"}) {
    SCOPED_TRACE(given);
    gui.WriteSettings({"CabinetDir=c:\\", "LastDir=C:\\CAB\\"});
    StartOn(given);  // a prompt would find no scripted answer
    EXPECT_EQ(gui.Run().GetCabinetDirectory(), "C:\\CAB\\");
    EXPECT_TRUE(gui.Boxes().Shown().empty());
    ASSERT_TRUE(gui.CloseFrame());
    EXPECT_NE(gui.SettingsText().find("CabinetDir=C:\\CAB\\"), std::string::npos) << "the next start asks no more";
  }
  // A directory that is no cabinet still leads to the prompt.
  gui.WriteSettings({"CabinetDir=c:\\", "LastDir=C:\\CAB\\"});
  gui.Env().MakeDir("ELSE");
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  gui.QueueDirectoryCancel();
  StartOn("ELSE");
  EXPECT_EQ(gui.Boxes().Shown().size(), 1u);
}

TEST_F(DesktopStartTest, APathThatIsNoUseIsRefusedWithItsName) {
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {gui.Env().Host("CAB/NOPE.MSG"), gui.Env().Host("CAB/NOPE.MSG") + ": No such file or directory\n"},
      {"/proc/version", "quire: /proc/version: does not lie on any drive of QUIRE_DRIVES\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Read(c.path).has_value());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.ends_with(c.error)) << err;
  }
  const std::optional<StartPath> none = [this] {
    char name[] = "quire-desktop";
    char* argv[] = {name, nullptr};
    return ReadStartPath(gui.Env().Drives(), 1, argv);
  }();
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->dos, "");
}

// The icon every window shows comes with the program: the SVG drawn at the sizes the
// window managers ask for.
TEST(DesktopIcon, TheProgramsIconIsBuiltIn) {
  GuiHarness::App();
  const QIcon icon(":/quire/quire.svg");
  for (int size : {16, 32, 64, 256}) {
    SCOPED_TRACE(size);
    const QPixmap pixmap = icon.pixmap(size, size);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.width(), size);
  }
}

}  // namespace

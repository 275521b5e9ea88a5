/*
 * Runs the modal directory dialog from start path to result. A test first queues a script, and any
 * answers for message boxes, then calls Choose; this passes the start path in and shows the
 * dialog, the script acts on the open form, and Choose returns the picked directory with a closing
 * backslash, or nothing after a cancel. Scripts must be queued before Choose because it returns
 * only once the dialog is done. One form instance serves all showings, so what a test leaves on
 * it, such as its size, can reach the next one.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

#include "filelist/ChangeDirForm.h"
#include "platform/Drives.h"
#include "support/gui/GuiHarness.h"
#include "widgets/QtTwips.h"

namespace {

// The dialog's protocol, answered by scripts: Path in, the dialog shown modally, Path out.
class ChangeDirTest : public ::testing::Test {
 protected:
  // GENERAL is made before FOLDER00.001 so that the sorted order in the tree is not just the order
  // of creation. CABINET.DAT also serves as a plain file where a directory is expected.
  void SetUp() override {
    gui.Env().MakeDir("CAB/GENERAL");
    gui.Env().MakeDir("CAB/FOLDER00.001");
    gui.Env().MakeDir("CAB/.hidden");
    gui.Env().WriteFile("CAB/CABINET.DAT", "");
    gui.Env().MakeDir("D/DATA");
  }
  // C: is the environment's drive; D: maps a directory inside it; E: maps nothing that exists.
  void MapThreeDrives() {
    // Replaces the drive table inside the environment, so it has to run before Drives() is handed
    // to Choose. GONE is never created, which makes E: a drive that is listed but cannot be
    // opened.
    gui.Env().Drives() = platform::DriveTable("C=" + gui.Env().HostRoot() + ";D=" + gui.Env().Host("D") + ";E=" + gui.Env().Host("GONE"));
  }

  GuiHarness gui;
};

TEST_F(ChangeDirTest, CancelGivesNothingWhateverWasSelected) {
  gui.QueueDirectoryDialog([](ChangeDirForm& form) {
    // A failed ASSERT in a script leaves only the script, not the test. The dialog then stays
    // unanswered and counts as cancelled.
    ASSERT_TRUE(form.PickDirectory("C:\\CAB\\GENERAL"));
    form.PressCancel();
  });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB\\", gui.Env().Drives(), gui.Boxes()), std::nullopt);
  // Escape or the window's close is a cancel too.
  gui.QueueDirectoryDialog([](ChangeDirForm& form) { form.reject(); });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB\\", gui.Env().Drives(), gui.Boxes()), std::nullopt);
}

TEST_F(ChangeDirTest, OkWithoutAChangeGivesTheStartAsValidated) {
  // A missing closing backslash is added and the letter case stays as given, so "c:\" is not
  // turned into "C:\".
  const std::pair<QString, QString> cases[] = {
      {"C:\\CAB", "C:\\CAB\\"},
      {"C:\\CAB\\GENERAL\\", "C:\\CAB\\GENERAL\\"},
      {"c:\\", "c:\\"},
      {"C:\\CAB\\NOT-THERE", "C:\\"},  // a directory that has vanished: its drive's root
  };
  for (const auto& [start, result] : cases) {
    gui.QueueDirectoryOk();
    EXPECT_EQ(ChangeDirForm::Choose(start, gui.Env().Drives(), gui.Boxes()), result) << start.toStdString();
  }
  // The vanished directory falls back to the root without a word, unlike a start that names a
  // plain file, which brings up a box.
  EXPECT_TRUE(gui.Boxes().Shown().empty());
}

TEST_F(ChangeDirTest, OpensTheStartInTheTreeWithItsSubdirectories) {
  gui.QueueDirectoryDialog([](ChangeDirForm& form) {
    EXPECT_EQ(form.windowTitle(), "Change Directory");
    EXPECT_EQ(form.OpenDirectory(), "C:\\CAB\\");
    // The drive is reported in lower case although the start path was written with a capital.
    EXPECT_EQ(form.CurrentDrive(), QChar('c'));
    EXPECT_EQ(form.Subdirectories(), (QStringList{"FOLDER00.001", "GENERAL"}));  // sorted, no hidden ones
    auto* tree = form.findChild<QTreeWidget*>("DirBox");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "CAB");
    ASSERT_NE(tree->currentItem()->parent(), nullptr);
    EXPECT_EQ(tree->currentItem()->parent()->text(0), "C:\\");
    const QWidget* path = form.findChild<QWidget*>("Path");  // Path is a value, shown nowhere
    EXPECT_TRUE(!path || path->isHidden());
    form.PressOk();
  });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB\\", gui.Env().Drives(), gui.Boxes()), "C:\\CAB\\");
}

TEST_F(ChangeDirTest, ChoosingADirectoryInTheTreeIsWhatOkGives) {
  gui.QueueDirectoryDialog([](ChangeDirForm& form) {
    auto* tree = form.findChild<QTreeWidget*>("DirBox");
    QTreeWidgetItem* cab = tree->currentItem();
    ASSERT_EQ(cab->childCount(), 2);
    // Index 1 is GENERAL because the children are sorted after FOLDER00.001; the count asserted
    // above ensures that the index exists. Making the item current is enough to change the open
    // directory.
    tree->setCurrentItem(cab->child(1));  // GENERAL, as a click in the tree
    EXPECT_EQ(form.OpenDirectory(), "C:\\CAB\\GENERAL\\");
    form.findChild<QPushButton*>("OkLabel")->click();
  });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB", gui.Env().Drives(), gui.Boxes()), "C:\\CAB\\GENERAL\\");
}

TEST_F(ChangeDirTest, TheDriveBoxOffersTheDrivesOfTheTable) {
  MapThreeDrives();
  gui.QueueDirectoryDialog([](ChangeDirForm& form) {
    EXPECT_EQ(form.DriveNames(), (QStringList{"c:", "d:", "e:"}));
    form.PickDrive('d');
    EXPECT_EQ(form.CurrentDrive(), QChar('d'));
    // A newly picked drive opens at its root, spelled with the lower case letter of the drive box,
    // and Choose returns that spelling.
    EXPECT_EQ(form.OpenDirectory(), "d:\\");
    EXPECT_EQ(form.Subdirectories(), QStringList{"DATA"});
    form.PressOk();
  });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB", gui.Env().Drives(), gui.Boxes()), "d:\\");
  EXPECT_TRUE(gui.Boxes().Shown().empty());
}

TEST_F(ChangeDirTest, ADriveThatDoesNotAnswerFallsBackWithAMessage) {
  MapThreeDrives();
  // The drive check may report the drive's own error first; the dialog's message comes last.
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  gui.QueueDirectoryDialog([](ChangeDirForm& form) {
    form.PickDrive('e');
    EXPECT_EQ(form.CurrentDrive(), QChar('c'));
    // The fallback goes to the root of C:, not back to the CAB directory the dialog started in.
    EXPECT_EQ(form.OpenDirectory(), "c:\\");
    form.PressOk();
  });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB", gui.Env().Drives(), gui.Boxes()), "c:\\");
  std::vector<std::string> shown = gui.Boxes().ShownTexts();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "Drive not responding");
  // Together with the check of the last text this allows an earlier message from the drive check,
  // but demands the dialog's own message exactly once.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Drive not responding"), 1);
}

TEST_F(ChangeDirTest, AStartThatCannotBeOpenedShowsABangAndOpensDriveC) {
  gui.Env().WriteFile("PLAIN.TXT", "a file, not a directory");
  gui.Boxes().QueueAnswer(platform::Answer::Ok);
  gui.QueueDirectoryDialog([](ChangeDirForm& form) {
    EXPECT_EQ(form.CurrentDrive(), QChar('c'));
    EXPECT_EQ(form.OpenDirectory(), "c:\\");
    form.PressOk();
  });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\PLAIN.TXT", gui.Env().Drives(), gui.Boxes()), "c:\\");
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"!"});
}

TEST_F(ChangeDirTest, IsHiddenAfterUseAndServesTheNextStart) {
  // Keeps the address of the form shown first, to prove that the later showing uses the same
  // object, hidden in between and not rebuilt.
  ChangeDirForm* first = nullptr;
  gui.QueueDirectoryDialog([&](ChangeDirForm& form) {
    first = &form;
    form.PressOk();
  });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB\\GENERAL", gui.Env().Drives(), gui.Boxes()), "C:\\CAB\\GENERAL\\");
  EXPECT_FALSE(ChangeDirForm::Instance().isVisible());
  EXPECT_EQ(&ChangeDirForm::Instance(), first);
  gui.QueueDirectoryOk();
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB", gui.Env().Drives(), gui.Boxes()), "C:\\CAB\\");
  // The harness records the start paths as the caller gave them, still without the backslash that
  // the results carry.
  EXPECT_EQ(gui.DirectoryStarts(), (QStringList{"C:\\CAB\\GENERAL", "C:\\CAB"}));
}

TEST_F(ChangeDirTest, ADialogNobodyAnswersCountsAsCancelled) {
  ChangeDirForm& form = ChangeDirForm::Instance();
  // Takes the steps one at a time, path in, dialog shown, result out, so that Chosen() can be
  // checked separately after ShowModal has returned.
  form.SetPath("C:\\CAB", gui.Env().Drives(), gui.Boxes());
  gui.QueueDialog("ChangeDirForm", [](QDialog&) {});  // shown, then left open
  EXPECT_EQ(form.ShowModal(), std::nullopt);
  EXPECT_EQ(form.Chosen(), std::nullopt);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace

namespace {

// The design size is the smallest; larger, the tree takes the room. Names are whole, with a
// scroll bar where the tree is narrower, never cut to "FOLDER00....".
TEST_F(ChangeDirTest, TheDialogCanBeMadeLargerAndTheTreeShowsWholeNames) {
  // The folder lies four levels deep, so indentation pushes its name far to the right in a tree of
  // the smallest size.
  gui.Env().MakeDir("CSERVE/FCABINET/FOLDER00.001/FOLDER00.002");
  gui.QueueDirectoryDialog([this](ChangeDirForm& form) {
    auto* tree = form.findChild<QTreeWidget*>("DirBox");
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Holds only while the shared form still has its smallest size, so a test that enlarges it for
    // good has to set it back.
    EXPECT_EQ(form.minimumSize(), form.size());
    EXPECT_LT(form.minimumSize().width(), form.maximumSize().width()) << "not of a fixed size";
    QTreeWidgetItem* folder = nullptr;
    // MatchRecursive alone still compares whole names, since exact matching is the zero flag; it
    // only extends the search below the top level.
    for (QTreeWidgetItem* item : tree->findItems("FOLDER00.002", Qt::MatchRecursive)) folder = item;
    ASSERT_NE(folder, nullptr);
    gui.ProcessEvents();
    const int textWidth = tree->fontMetrics().horizontalAdvance("FOLDER00.002");
    EXPECT_GE(tree->visualItemRect(folder).width(), textWidth) << "the name is cut";
    const QSize before = tree->size();
    form.resize(form.width() + 200, form.height() + 150);
    gui.ProcessEvents();
    // The tree must take up the whole growth, 200 by 150 pixels, with nothing going to the other
    // controls or to the margins.
    EXPECT_EQ(tree->size(), before + QSize(200, 150));
    form.PressCancel();
  });
  ChangeDirForm::Choose("C:\\CSERVE\\FCABINET\\FOLDER00.001\\FOLDER00.002\\", gui.Env().Drives(), gui.Boxes());
}

}  // namespace

namespace {

// A path typed into the dialog, DOS or host, is taken by Enter or Ok; one that names no
// directory is said and the box keeps the focus, the dialog open.
TEST_F(ChangeDirTest, ATypedPathDosOrHostIsTaken) {
  // A typed DOS path keeps its letter case, while a host path comes back as the DOS path of the
  // drive that holds it. Both gain the closing backslash if it is missing.
  const std::pair<std::string, QString> cases[] = {
      {"C:\\CAB\\GENERAL", "C:\\CAB\\GENERAL\\"},
      {"c:\\cab\\folder00.001\\", "c:\\cab\\folder00.001\\"},
      {gui.Env().Host("CAB/GENERAL"), "C:\\CAB\\GENERAL\\"},
  };
  for (const auto& [typed, chosen] : cases) {
    SCOPED_TRACE(typed);
    gui.QueueDirectoryDialog([typed = typed](ChangeDirForm& form) {
      form.TypedPathBox()->setFocus();
      QTest::keyClicks(form.TypedPathBox(), QString::fromStdString(typed));
      // Return alone must both take the path and close the dialog, as the script presses no
      // button. The start is "C:\", so the expected directory can only come from the typed text.
      QTest::keyClick(form.TypedPathBox(), Qt::Key_Return);
    });
    EXPECT_EQ(ChangeDirForm::Choose("C:\\", gui.Env().Drives(), gui.Boxes()), chosen);
  }
  EXPECT_TRUE(gui.Boxes().Shown().empty());
}

// The typed path sits between the drive box and the buttons, wide enough for its whole
// placeholder; the tree, the drive box and the buttons keep their design columns.
TEST_F(ChangeDirTest, TheTypedPathSitsAboveTheButtonsAndShowsItsWholePlaceholder) {
  gui.QueueDirectoryDialog([](ChangeDirForm& form) {
    QLineEdit* typed = form.TypedPathBox();
    auto* drive = form.findChild<QWidget*>("DriveBox");
    auto* ok = form.findChild<QPushButton*>("OkLabel");
    auto* cancel = form.findChild<QPushButton*>("CancelLabel");
    ASSERT_TRUE(drive && ok && cancel);
    EXPECT_GT(typed->y(), drive->geometry().bottom());
    EXPECT_LT(typed->geometry().bottom(), ok->y());
    EXPECT_EQ(ok->y(), cancel->y());
    // The frame takes its width on both sides. With a box 200 pixels wide and a frame of 2, the
    // text has 200 - 4 - 4 = 192 pixels, and the placeholder must fit into that.
    const int frame = 2 * typed->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, typed);
    const int text = typed->width() - frame - 4;  // a line edit's own margin of 2 on each side
    EXPECT_GE(text, typed->fontMetrics().horizontalAdvance(typed->placeholderText()));
    // Left edges in twips, 1440 to the inch: at 96 pixels an inch 180 is 12 pixels and 1440 is 96.
    // Converting them with the program's own function avoids fixed pixel numbers here.
    const std::pair<const char*, int> columns[] = {
        {"DirBox", 180}, {"DriveBox", 180}, {"OkLabel", 180}, {"CancelLabel", 1440}};
    for (const auto& [name, left] : columns)
      EXPECT_EQ(form.findChild<QWidget*>(name)->x(), twips::ToPixelsX(left)) << name;
    EXPECT_LE(cancel->geometry().right(), form.width());
    form.PressCancel();
  });
  EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB\\", gui.Env().Drives(), gui.Boxes()), std::nullopt);
}

TEST_F(ChangeDirTest, ATypedPathThatIsNoDirectoryIsSaidAndTheDialogStays) {
  // A missing directory, a host directory outside the mapped drives, a plain file, and a word that
  // is no path at all.
  const std::string bad[] = {"C:\\CAB\\NOPE", "/proc", "C:\\CAB\\CABINET.DAT", "nonsense"};
  for (const std::string& typed : bad) {
    SCOPED_TRACE(typed);
    // The boxes are shared by the four rounds; without clearing them, the check for exactly one
    // box would fail from the second round on.
    gui.Boxes().Clear();
    gui.Boxes().QueueAnswer(platform::Answer::Ok);
    gui.QueueDirectoryDialog([&, typed](ChangeDirForm& form) {
      form.activateWindow();
      // Qt reports a focus widget only for the active window, so the focus check below would be
      // meaningless before the form is active.
      gui.WaitUntil([&] { return QApplication::activeWindow() == &form; });
      form.TypedPathBox()->setText(QString::fromStdString(typed));
      form.PressOk();
      EXPECT_TRUE(form.isVisible()) << "a path that is no directory closed the dialog";
      EXPECT_EQ(QApplication::focusWidget(), form.TypedPathBox());
      // The refused path leaves the dialog open, so the script must end it itself; the cancel also
      // explains the empty result.
      form.PressCancel();
    });
    EXPECT_EQ(ChangeDirForm::Choose("C:\\CAB\\", gui.Env().Drives(), gui.Boxes()), std::nullopt);
    ASSERT_EQ(gui.Boxes().Shown().size(), 1u);
    EXPECT_EQ(gui.Boxes().Shown()[0].text, typed + ": no such directory");
  }
}

// The size the user gave it comes back at the next showing, in this run and the next.
TEST_F(ChangeDirTest, TheDialogKeepsTheSizeItWasGiven) {
  gui.MakeCabinet("CAB");
  gui.WriteSettings({"CabinetDir=C:\\CAB\\"});
  gui.StartFrame();
  ChangeDirForm& form = ChangeDirForm::Instance();
  const QSize larger = form.minimumSize() + QSize(200, 150);
  gui.QueueDirectoryDialog([&](ChangeDirForm& shown) {
    shown.resize(larger);
    // The size is kept even when the dialog is cancelled, and the check below expects it in the
    // settings as soon as Choose has returned.
    shown.PressCancel();
  });
  ChangeDirForm::Choose("C:\\CAB\\", gui.Env().Drives(), gui.Boxes());
  EXPECT_NE(gui.SettingsText().find("DirDialogSize=" + std::to_string(larger.width()) + "," +
                                    std::to_string(larger.height())),
            std::string::npos)
      << gui.SettingsText();
  // With the form back at its smallest size, the larger one seen at the next showing must come
  // from the stored value and not from the form itself.
  form.resize(form.minimumSize());  // as a new run makes it
  gui.QueueDirectoryDialog([&](ChangeDirForm& shown) {
    EXPECT_EQ(shown.size(), larger);
    shown.PressCancel();
  });
  ChangeDirForm::Choose("C:\\CAB\\", gui.Env().Drives(), gui.Boxes());
  // Puts the shared form back to its smallest size for tests that run after this one, as when the
  // tests are repeated or shuffled.
  form.resize(form.minimumSize());
}

}  // namespace

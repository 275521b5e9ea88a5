/*
 * Drives the real export and rename forms with simulated clicks, keys and focus changes, first on
 * their own and then through RunExportFilesCommand and RenameFiles. A form the test shows itself
 * is prepared with Activate and then shown with ShowActive. A modal one blocks its caller, so the
 * user's steps are queued with QueueDialog before the call that opens it. Boxes are checked and
 * completed when they lose the focus, and the tests also confirm with Enter, where the focus has
 * not been moved to another control first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "fileops/ExportForm.h"
#include "fileops/FileOpsFixtures.h"
#include "fileops/RenameForm.h"
#include "support/gui/GuiHarness.h"

using opsfixture::OpsWorld;
using platform::Answer;

namespace {

// Holds the harness in a base class because OpsWorld needs gui.Env() in its constructor. Bases are
// built before members, so as a member of the test class gui would not exist yet.
struct Harness {
  GuiHarness gui;
};

// The order of the bases matters: Harness comes before OpsWorld, so gui is built first and
// destroyed after it.
class DialogsGuiTest : protected Harness, public ::testing::Test, public OpsWorld {
 protected:
  DialogsGuiTest() : OpsWorld(gui.Env()) {}

  // A dialog shown by a test itself, active, so the focus moves as a user moves it.
  void ShowActive(QDialog& dialog) {
    dialog.show();
    // activateWindow only asks the window system, which may refuse or delay; setActiveWindow makes
    // Qt treat the dialog as active at once. Without an active window focusWidget() would not
    // report the box. The event pass then delivers the focus changes.
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    gui.ProcessEvents();
  }
  // Replaces the text instead of adding to it, so a box can be reused within one test.
  void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    box->clear();
    gui.Type(box, text);
  }
  // The focus leaves for another control of the dialog (as with Tab).
  void Leave(QWidget* to) {
    to->setFocus(Qt::TabFocusReason);
    gui.ProcessEvents();
  }
  // For a dialog that is already visible: the same steps as ShowActive without the show.
  void Activate(QDialog& dialog) {
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    gui.ProcessEvents();
  }
};

TEST_F(DialogsGuiTest, ExportOptionsSwitchPanelsAndEmptyTheOtherBox) {
  ExportForm form(gui.Run());
  form.Activate();
  ShowActive(form);
  EXPECT_TRUE(form.MultOption()->isChecked());
  EXPECT_TRUE(form.MultPanel()->isVisible());
  EXPECT_FALSE(form.SinglePanel()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), form.MultStubBox()) << "the dialog opens with the focus in its box";
  // Both panels cover the same rectangle, so one must be hidden whenever the other is shown.
  EXPECT_EQ(form.MultPanel()->geometry(), form.SinglePanel()->geometry());
  TypeInto(form.MultStubBox(), "zorb");
  gui.Click(form.SingleOption());
  EXPECT_EQ(QApplication::focusWidget(), form.NewNameBox());
  EXPECT_TRUE(form.SinglePanel()->isVisible());
  EXPECT_FALSE(form.MultPanel()->isVisible());
  // The stub typed before the switch is gone, so only the box of the chosen option can hold text.
  EXPECT_EQ(form.MultStubBox()->text(), "");
  TypeInto(form.NewNameBox(), "report.txt");
  gui.Click(form.MultOption());
  EXPECT_EQ(form.NewNameBox()->text(), "");
  EXPECT_EQ(form.findChild<QLabel*>("CancelFlag"), nullptr) << "no hidden control holds the result";
}

TEST_F(DialogsGuiTest, ExportBoxesAreCheckedWhenTheyLoseTheFocus) {
  ExportForm form(gui.Run());
  form.Activate();
  ShowActive(form);
  TypeInto(form.MultStubBox(), "abcdef");
  Leave(form.OkButton());
  // A stub is cut to four characters, "abcdef" to "abcd", which with a four-digit number makes a
  // DOS base name of eight.
  EXPECT_EQ(form.MultStubBox()->text(), "abcd");

  // Queued before the focus moves, since leaving the box is what brings up the message.
  Answer(Answer::Ok);
  TypeInto(form.MultStubBox(), "a;b");
  Leave(form.CancelButton());
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not valid characters for a filename."});
  EXPECT_EQ(form.MultStubBox()->text(), "");

  Activate(form);
  gui.Click(form.SingleOption());
  // A name without an extension gets .txt, one with an extension keeps it, and an empty box stays
  // empty instead of turning into ".txt".
  const std::pair<QString, QString> names[] = {{"report", "report.txt"}, {"report.doc", "report.doc"}, {"", ""}};
  for (const auto& [typed, left] : names) {
    TypeInto(form.NewNameBox(), typed);
    Leave(form.OkButton());
    EXPECT_EQ(form.NewNameBox()->text(), left) << typed.toStdString();
  }
  // Drops the earlier message about the stub, so that Shown() holds only what the next name
  // causes.
  env.Boxes().Clear();
  Answer(Answer::Ok);
  TypeInto(form.NewNameBox(), "my report");
  Leave(form.OkButton());
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not a valid filename"});
  EXPECT_EQ(form.NewNameBox()->text(), "");
}

// One form serves all four cases in turn, so a stub accepted by Ok must not survive into the
// Cancel that follows.
TEST_F(DialogsGuiTest, ExportDialogResultsOkCancelAndTheFrame) {
  ExportForm form(gui.Run());
  struct Case {
    const char* how;
    std::function<void(ExportForm&)> leave;
    bool cancelled;
  };
  const Case cases[] = {
      {"Ok", [this](ExportForm& f) { gui.Click(f.OkButton()); }, false},
      {"Cancel", [this](ExportForm& f) { gui.Click(f.CancelButton()); }, true},
      {"frame", [](ExportForm& f) { f.close(); }, true},
      {"Enter", [this](ExportForm& f) { gui.PressKey(Qt::Key_Return, f.MultStubBox()); }, false},
  };
  for (const Case& c : cases) {
    gui.QueueDialog("ExportForm", [&](QDialog&) {
      TypeInto(form.MultStubBox(), "zorb");
      c.leave(form);
    });
    std::optional<ExportChoice> choice = form.ShowModal();
    EXPECT_EQ(!choice, c.cancelled) << c.how;
    EXPECT_TRUE(form.Choice().multOption) << c.how;
    // After a cancel the stub reads empty although "zorb" was typed, while the option still reads
    // as the numbered one.
    EXPECT_EQ(form.Choice().stub, c.cancelled ? "" : "zorb") << c.how;
    if (choice) {
      EXPECT_EQ(choice->stub, "zorb") << c.how;
    }
    EXPECT_FALSE(form.isVisible()) << c.how;
  }
}

// Enter confirms while the focus is still in the stub box, so a bad stub has to be refused even if
// no other control was visited first.
TEST_F(DialogsGuiTest, ExportStubConfirmedWithEnterIsCheckedBeforeAnythingIsWritten) {
  WriteMails({"A.MSG"});
  Open("CAB");
  ExportForm form(gui.Run());
  form.SingleOption()->setChecked(true);  // a previous use; activating chooses MultOption again
  gui.QueueDialog("ExportForm", [&](QDialog&) {
    EXPECT_TRUE(form.MultOption()->isChecked());
    TypeInto(form.MultStubBox(), "..\\x");
    gui.PressKey(Qt::Key_Return, form.MultStubBox());
  });
  Answer(Answer::Ok);
  RunExportFilesCommand(list, 1, form);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not valid characters for a filename."});
  EXPECT_TRUE(HostNames("TARGET").empty());
  // Used as it stands, "..\x" plus 0001 would climb out of TARGET and create x0001.txt one level
  // up, which is where this looks.
  EXPECT_FALSE(env.Exists("x0001.txt"));
}

TEST_F(DialogsGuiTest, ExportWithTheRealDialogWritesTheSingleFile) {
  WriteMails({"A.MSG", "B.MSG"});
  Open("CAB");
  ExportForm form(gui.Run());
  gui.QueueDialog("ExportForm", [&](QDialog&) {
    gui.Click(form.SingleOption());
    TypeInto(form.NewNameBox(), "both");
    gui.Click(form.OkButton());
  });
  RunExportFilesCommand(list, 1, form);
  // The typed "both" gets its extension on the way. Two messages go into one file, and the
  // progress text counts messages, not files.
  EXPECT_EQ(HostNames("TARGET"), std::vector<std::string>{"both.txt"});
  EXPECT_EQ(env.Progress().Text(), "2 files exported out of 2");
}

TEST_F(DialogsGuiTest, RenameActivationChoosesTheSingleModeWithTheFocusInTheNameBox) {
  RenameForm form(gui.Run());
  // Leftovers of an earlier use, set on purpose: Activate has to undo both the option and the
  // text.
  form.AllOption()->setChecked(true);
  form.NewNameBox()->setText("left over");
  form.SetOldName("OLD.MSG");
  form.Activate();
  ShowActive(form);
  EXPECT_TRUE(form.SingleOption()->isChecked());
  EXPECT_TRUE(form.SinglePanel()->isVisible());
  EXPECT_FALSE(form.MultPanel()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), form.NewNameBox());
  EXPECT_EQ(form.NewNameBox()->text(), "");
  EXPECT_EQ(form.OldNameBox()->text(), "OLD.MSG");
  EXPECT_EQ(form.result(), QDialog::Rejected) << "until Ok, the dialog's answer is Cancel";
  // Renaming the selection and renaming all share the numbered panel.
  for (QRadioButton* option : {form.SelectedOption(), form.AllOption()}) {
    gui.Click(option);
    EXPECT_TRUE(form.MultPanel()->isVisible());
    EXPECT_FALSE(form.SinglePanel()->isVisible());
  }
}

TEST_F(DialogsGuiTest, RenameNameBoxTakesTheOldExtensionAndTheStubIsCut) {
  RenameForm form(gui.Run());
  form.SetOldName("OLD.MSG");
  form.Activate();
  ShowActive(form);
  TypeInto(form.NewNameBox(), "new");
  Leave(form.OkButton());
  // The extension comes from the old name, OLD.MSG, not from a fixed default as in the export
  // form.
  EXPECT_EQ(form.NewNameBox()->text(), "new.MSG");
  gui.Click(form.SelectedOption());
  TypeInto(form.MultStubBox(), "zorbix");
  Leave(form.OkButton());
  EXPECT_EQ(form.MultStubBox()->text(), "zorb");
  Answer(Answer::Ok);
  TypeInto(form.MultStubBox(), "a*");
  Leave(form.OkButton());
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not valid characters for a filename."});
  EXPECT_EQ(form.MultStubBox()->text(), "");
}

TEST_F(DialogsGuiTest, RenameWithTheRealDialog) {
  WriteMails({"OLD.MSG", "B.MSG"});
  Open("CAB");
  view.Click(Row("OLD.MSG"));
  RenameForm form(gui.Run());
  // A name typed and confirmed with Enter: the old extension is added all the same.
  gui.QueueDialog("RenameForm", [&](QDialog&) {
    EXPECT_EQ(form.OldNameBox()->text(), "OLD.MSG");
    // Typed without clearing first, so this relies on activation having emptied the box; the same
    // holds for "other" below, after "new" was used.
    gui.Type(form.NewNameBox(), "new");
    gui.PressKey(Qt::Key_Return, form.NewNameBox());
  });
  RenameFiles(list, form);
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"B.MSG", "new.MSG"}));
  // Closing through the frame is Cancel.
  gui.QueueDialog("RenameForm", [&](QDialog&) {
    gui.Type(form.NewNameBox(), "other");
    form.close();
  });
  RenameFiles(list, form);
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"B.MSG", "new.MSG"}));
  // All files, numbered.
  gui.QueueDialog("RenameForm", [&](QDialog&) {
    gui.Click(form.AllOption());
    TypeInto(form.MultStubBox(), "zorb");
    gui.Click(form.OkButton());
  });
  RenameFiles(list, form);
  // Numbering starts at 0001 and each file keeps its .MSG extension.
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"zorb0001.MSG", "zorb0002.MSG"}));
}

}  // namespace

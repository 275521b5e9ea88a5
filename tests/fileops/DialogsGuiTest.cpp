#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "fileops/ExportForm.h"
#include "fileops/FileOpsFixtures.h"
#include "fileops/RenameForm.h"
#include "shell/QtModal.h"

using opsfixture::FileOpsTest;
using platform::Answer;

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "guitests_fileops";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
}

// The dialog shown and active, so focus moves between its controls as a user's would.
void ShowActive(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  QApplication::setActiveWindow(&dialog);
  QApplication::processEvents();
}

void Type(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  box->setText(text);
}

void PressEnter(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

class DialogsGuiTest : public FileOpsTest {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void TearDown() override { modal::SetRunner({}); }
  // Every modal dialog is shown modeless and driven by act instead of by a user.
  void WhenShown(std::function<void(QDialog&)> act) {
    modal::SetRunner([act](QDialog& dialog) {
      ShowActive(dialog);
      act(dialog);
      return dialog.result();
    });
  }
};

TEST_F(DialogsGuiTest, ExportOptionsSwitchPanelsAndEmptyTheOtherBox) {
  ExportForm form;
  form.Activate();
  ShowActive(form);
  EXPECT_TRUE(form.MultOption()->isChecked());
  EXPECT_TRUE(form.MultPanel()->isVisible());
  EXPECT_FALSE(form.SinglePanel()->isVisible());
  form.MultStubBox()->setText("zorb");
  form.SingleOption()->click();
  EXPECT_TRUE(form.SinglePanel()->isVisible());
  EXPECT_FALSE(form.MultPanel()->isVisible());
  EXPECT_EQ(form.MultStubBox()->text(), "");
  form.NewNameBox()->setText("report.txt");
  form.MultOption()->click();
  EXPECT_EQ(form.NewNameBox()->text(), "");
  EXPECT_EQ(form.findChild<QRadioButton*>("SingleOption")->text(), "Export to a single text file");
  EXPECT_EQ(form.findChild<QLabel*>("CancelFlag")->isVisible(), false);
}

TEST_F(DialogsGuiTest, ExportBoxesAreCheckedWhenTheyLoseTheFocus) {
  ExportForm form;
  form.Activate();
  ShowActive(form);
  Type(form.MultStubBox(), "abcdef");
  form.OkButton()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(form.MultStubBox()->text(), "abcd");

  Answer(Answer::Ok);
  Type(form.MultStubBox(), "a;b");
  form.CancelButton()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not valid characters for a filename."});
  EXPECT_EQ(form.MultStubBox()->text(), "");

  form.SingleOption()->click();
  const std::pair<QString, QString> names[] = {{"report", "report.txt"}, {"report.doc", "report.doc"}, {"", ""}};
  for (const auto& [typed, left] : names) {
    Type(form.NewNameBox(), typed);
    form.OkButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form.NewNameBox()->text(), left) << typed.toStdString();
  }
  env.Boxes().Clear();
  Answer(Answer::Ok);
  Type(form.NewNameBox(), "my report");
  form.OkButton()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not a valid filename"});
  EXPECT_EQ(form.NewNameBox()->text(), "");
}

TEST_F(DialogsGuiTest, ExportDialogResultsOkCancelAndTheFrame) {
  ExportForm form;
  struct Case {
    const char* how;
    std::function<void(ExportForm&)> leave;
    bool cancelled;
  };
  const Case cases[] = {
      {"Ok", [](ExportForm& f) { f.OkButton()->click(); }, false},
      {"Cancel", [](ExportForm& f) { f.CancelButton()->click(); }, true},
      {"frame", [](ExportForm& f) { f.close(); }, true},
      {"Enter", [](ExportForm& f) { PressEnter(f.MultStubBox()); }, false},
  };
  for (const Case& c : cases) {
    WhenShown([&](QDialog&) {
      form.MultStubBox()->setFocus(Qt::MouseFocusReason);
      form.MultStubBox()->setText("zorb");
      c.leave(form);
    });
    ExportChoice choice = form.ShowModal();
    EXPECT_EQ(choice.cancelled, c.cancelled) << c.how;
    EXPECT_EQ(choice.multOption, true) << c.how;
    EXPECT_EQ(choice.stub, c.cancelled ? "" : "zorb") << c.how;
    EXPECT_FALSE(form.isVisible()) << c.how;
  }
}

TEST_F(DialogsGuiTest, ExportStubConfirmedWithEnterIsCheckedBeforeAnythingIsWritten) {
  WriteMails({"A.MSG"});
  Open("CAB");
  ExportForm form;
  form.SingleOption()->setChecked(true);  // a previous use; activating chooses MultOption again
  WhenShown([&](QDialog&) {
    EXPECT_TRUE(form.MultOption()->isChecked());
    form.MultStubBox()->setFocus(Qt::MouseFocusReason);
    form.MultStubBox()->setText("..\\x");
    PressEnter(form.MultStubBox());
  });
  Answer(Answer::Ok);
  RunExportFilesCommand(list, 1, form);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not valid characters for a filename."});
  EXPECT_TRUE(HostNames("TARGET").empty());
  EXPECT_FALSE(env.Exists("x0001.txt"));
}

TEST_F(DialogsGuiTest, RenameActivationChoosesTheSingleModeWithTheFocusInTheNameBox) {
  RenameForm form;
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
  EXPECT_EQ(form.CancelFlag()->text(), "true");
  for (QRadioButton* option : {form.SelectedOption(), form.AllOption()}) {
    option->click();
    EXPECT_TRUE(form.MultPanel()->isVisible());
    EXPECT_FALSE(form.SinglePanel()->isVisible());
  }
}

TEST_F(DialogsGuiTest, RenameNameBoxTakesTheOldExtensionAndTheStubIsCut) {
  RenameForm form;
  form.SetOldName("OLD.MSG");
  form.Activate();
  ShowActive(form);
  Type(form.NewNameBox(), "new");
  form.OkButton()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(form.NewNameBox()->text(), "new.MSG");
  form.SelectedOption()->click();
  Type(form.MultStubBox(), "zorbix");
  form.OkButton()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(form.MultStubBox()->text(), "zorb");
  Answer(Answer::Ok);
  Type(form.MultStubBox(), "a*");
  form.OkButton()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Not valid characters for a filename."});
  EXPECT_EQ(form.MultStubBox()->text(), "");
}

TEST_F(DialogsGuiTest, RenameWithTheRealDialog) {
  WriteMails({"OLD.MSG", "B.MSG"});
  Open("CAB");
  view.Click(Row("OLD.MSG"));
  RenameForm form;
  // A name typed and confirmed with Enter: the old extension is added all the same.
  WhenShown([&](QDialog&) {
    EXPECT_EQ(form.OldNameBox()->text(), "OLD.MSG");
    form.NewNameBox()->setText("new");
    PressEnter(form.NewNameBox());
  });
  RenameFiles(list, form);
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"B.MSG", "new.MSG"}));
  // Closing through the frame is Cancel.
  WhenShown([&](QDialog&) {
    form.NewNameBox()->setText("other");
    form.close();
  });
  RenameFiles(list, form);
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"B.MSG", "new.MSG"}));
  // All files, numbered.
  WhenShown([&](QDialog&) {
    form.AllOption()->click();
    form.MultStubBox()->setText("zorb");
    form.OkButton()->click();
  });
  RenameFiles(list, form);
  EXPECT_EQ(HostNames("CAB"), (std::vector<std::string>{"zorb0001.MSG", "zorb0002.MSG"}));
}

}  // namespace

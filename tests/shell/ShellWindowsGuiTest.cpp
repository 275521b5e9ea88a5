/*
 * Drives the program's Qt windows as a user would and checks the about box, progress box, message
 * boxes, font choice and the room for captions. For a modal dialog a test first queues a handler
 * and then triggers the menu, so the handler is ready when the dialog opens; it makes its checks
 * inside and closes the dialog. The printer font is reached through a reference from a free
 * function, so the font tests set it themselves before they use it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "filelist/ChangeDirForm.h"
#include "platform/PrinterSurface.h"
#include "shell/AboutForm.h"
#include "shell/CrierForm.h"
#include "shell/FrameSession.h"
#include "shell/MainForm.h"
#include "shell/QtMessageBoxes.h"
#include "support/gui/GuiHarness.h"
#include "widgets/QtUiFont.h"

namespace {

// Each test gets its own harness, with a cabinet and settings that name it already written.
// Starting the main window is left to the test, because the caption test for the dialogs does
// without it.
class ShellWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui.MakeCabinet("CAB");
    gui.WriteSettings({"CabinetDir=C:\\CAB\\", "LastTargetDir=C:\\CAB\\", "DateStyle=2"});
  }
  GuiHarness gui;
};

// --- about box ---

TEST_F(ShellWindowsTest, AboutShowsFourLinesAndPassesTheFocusOn) {
  gui.StartFrame();
  // The expectations in the handler run only if the dialog opens. Without this flag a menu item
  // that did nothing would pass.
  bool shown = false;
  gui.QueueDialog("AboutForm", [&](QDialog& dialog) {
    shown = true;
    // The cast is unchecked and relies on the name given to QueueDialog belonging to this form.
    auto& about = static_cast<AboutForm&>(dialog);
    EXPECT_EQ(about.windowTitle(), "About Quire 2.01");
    EXPECT_EQ(gui.Find<QLabel>("Label1", &about)->text(), "Quire 2.01");
    EXPECT_EQ(about.Text1()->toPlainText().split('\n').size(), 4);
    // A widget has the keyboard focus only in an active window, and the activation arrives as an
    // event. Hence the window is activated first and the events are processed before the focus is
    // checked.
    about.activateWindow();
    about.Text1()->setFocus();
    gui.ProcessEvents();
    EXPECT_TRUE(about.Command1()->hasFocus());
    EXPECT_FALSE(about.Text1()->hasFocus());
    gui.Click(about.Command1());
    EXPECT_FALSE(about.isVisible());
  });
  gui.Trigger("AboutMenu");
  EXPECT_TRUE(shown);
}

TEST(AboutText, HasFourLinesSeparatedByCarriageReturnAndLineFeedAndNoneAfterTheLast) {
  RunContext run;
  std::string text = AboutText(run);
  // Separators are one fewer than lines, so the count starts at 1: three CR LF pairs give 4.
  // Moving on by 2 skips the pair just found; otherwise the search would find it for ever.
  size_t lines = 1, at = 0;
  while ((at = text.find("\r\n", at)) != std::string::npos) ++lines, at += 2;
  EXPECT_EQ(lines, 4u);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // no bare line feeds
  EXPECT_NE(text.substr(text.size() - 2), "\r\n");
  EXPECT_NE(text.find("Copyright"), std::string::npos);
  EXPECT_NE(text.find('@'), std::string::npos);
}

// --- progress box ---

TEST_F(ShellWindowsTest, CrierOkHidesTheButtonThenTheBox) {
  MainForm& frame = gui.StartFrame();
  CrierForm& crier = frame.Crier();
  // The calls go through the ProgressBox interface, while the form itself is needed only to look
  // at its widgets.
  platform::ProgressBox& box = crier;
  box.SetCaption("Copying Files");
  box.SetText("0 files copied out of 3");
  EXPECT_FALSE(box.IsVisible());  // setting the text does not show it
  box.Show();
  EXPECT_TRUE(box.IsVisible());
  EXPECT_EQ(crier.windowTitle(), "Copying Files");
  EXPECT_EQ(crier.CrierBox()->text(), "0 files copied out of 3");
  EXPECT_FALSE(crier.OkButton()->isVisible());
  box.SetText("3 files copied out of 3");
  box.ShowOkButton();
  EXPECT_TRUE(crier.OkButton()->isVisible());
  gui.Click("OkButton", &crier);
  // With the box hidden, isVisible would be false for any child. isVisibleTo asks whether the
  // button would show if the box did, so it proves that the button itself was hidden.
  EXPECT_FALSE(crier.OkButton()->isVisibleTo(&crier));
  EXPECT_FALSE(box.IsVisible());
  // Ready for the next use: shown again without the button.
  box.Show();
  EXPECT_TRUE(box.IsVisible());
  EXPECT_FALSE(crier.OkButton()->isVisible());
}

// One button serves as both Stop and Ok. As Stop it only sets a flag that the running operation
// can ask for; as Ok it closes the box. Hide ends the Stop role, and ShowStopButton clears the
// flag.
TEST_F(ShellWindowsTest, CrierStopOnlyNotesThePressAndTheBoxsEndPutsOkBack) {
  MainForm& frame = gui.StartFrame();
  CrierForm& crier = frame.Crier();
  platform::ProgressBox& box = crier;
  box.SetCaption("Searching");
  box.Show();
  box.ShowStopButton();
  EXPECT_TRUE(crier.OkButton()->isVisible());
  EXPECT_EQ(crier.OkButton()->text(), "Stop");
  EXPECT_FALSE(box.StopPressed());
  gui.Click("OkButton", &crier);
  EXPECT_TRUE(box.StopPressed());
  EXPECT_TRUE(box.IsVisible()) << "the operation hides the box when it has stopped";
  box.Hide();
  EXPECT_FALSE(crier.OkButton()->isVisibleTo(&crier));
  box.Show();
  box.ShowStopButton();
  EXPECT_FALSE(box.StopPressed()) << "a new operation forgets the earlier press";
  // The role changes while the box is still open: the same button now reads Ok, and a click hides
  // the box.
  box.ShowOkButton();
  EXPECT_EQ(crier.OkButton()->text(), "Ok");
  gui.Click("OkButton", &crier);
  EXPECT_FALSE(box.IsVisible());
}

// --- message boxes ---

TEST(QtMessageBoxesTest, BuildsExactlyTheButtonsIconAndTitle) {
  // Qt needs an application object before any widget is made, and this test has no fixture to
  // provide one.
  GuiHarness::App();
  struct Case {
    platform::Buttons buttons;
    platform::Icon icon;
    QMessageBox::StandardButtons expectedButtons;
    QMessageBox::Icon expectedIcon;
    // The button that Escape stands for. In a Yes/No box it is No, so dismissing a question such
    // as "Delete 3 files?" does not agree to it.
    QMessageBox::StandardButton escape;
  } cases[] = {
      {platform::Buttons::Ok, platform::Icon::None, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
      {platform::Buttons::Ok, platform::Icon::Stop, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok},
      {platform::Buttons::YesNo, platform::Icon::Exclamation, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
       QMessageBox::No},
      {platform::Buttons::YesNo, platform::Icon::Information, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Information, QMessageBox::No},
  };
  for (const Case& c : cases) {
    // Build returns the box without running it, so its properties can be read with no modal loop
    // waiting for an answer.
    auto box = QtMessageBoxes::Build({"Delete 3 files?", c.buttons, c.icon, "Deleting", ""}, nullptr);
    EXPECT_EQ(box->standardButtons(), c.expectedButtons);
    EXPECT_EQ(box->icon(), c.expectedIcon);
    EXPECT_EQ(box->windowTitle(), "Deleting");
    EXPECT_EQ(box->text(), "Delete 3 files?");
    EXPECT_EQ(box->escapeButton(), box->button(c.escape));
  }
  // Left to itself, Qt guesses the format and would render the tags as bold text. Plain text shows
  // a message with angle brackets as written.
  auto plain = QtMessageBoxes::Build({"<b>not markup</b>", platform::Buttons::Ok, platform::Icon::None, platform::kAppTitle, ""}, nullptr);
  EXPECT_EQ(plain->windowTitle(), "Quire 2.0");
  EXPECT_EQ(plain->textFormat(), Qt::PlainText);
  EXPECT_EQ(QtMessageBoxes::AnswerOf(QMessageBox::Yes), platform::Answer::Yes);
  EXPECT_EQ(QtMessageBoxes::AnswerOf(QMessageBox::No), platform::Answer::No);
  EXPECT_EQ(QtMessageBoxes::AnswerOf(QMessageBox::Ok), platform::Answer::Ok);
}

// --- Select Font ---

TEST_F(ShellWindowsTest, SelectFontStartsFromThePrinterFontAndWritesTheChoiceBack) {
  gui.StartFrame();
  platform::CurrentPrinterFont() = {"DejaVu Sans", 12.0, true, false};
  // Family, size and weight all differ from the font set above, so a choice that was not written
  // back fails on each of them.
  QFont chosen("DejaVu Serif");
  chosen.setPointSizeF(14.0);
  chosen.setBold(false);
  gui.QueueDialog("FontDialog", [&](QDialog& dialog) {
    auto& fonts = static_cast<QFontDialog&>(dialog);
    EXPECT_EQ(fonts.currentFont().family(), "DejaVu Sans");
    EXPECT_EQ(fonts.currentFont().pointSizeF(), 12.0);
    EXPECT_TRUE(fonts.currentFont().bold());
    fonts.setCurrentFont(chosen);
    fonts.accept();
  });
  gui.PickMenu({"Options", "Select Font"});
  const platform::PrinterFont& now = platform::CurrentPrinterFont();
  EXPECT_EQ(now.name, "DejaVu Serif");
  EXPECT_EQ(now.size, 14.0);
  EXPECT_FALSE(now.bold);
}

TEST_F(ShellWindowsTest, CancellingSelectFontLeavesThePrinterFont) {
  gui.StartFrame();
  // Italic is set and bold is clear, the reverse of the starting font in the test above, so a font
  // left over from there would be noticed.
  platform::CurrentPrinterFont() = {"DejaVu Sans Mono", 9.0, false, true};
  gui.QueueFontCancel();
  gui.Trigger("FontMenu");
  const platform::PrinterFont& now = platform::CurrentPrinterFont();
  EXPECT_EQ(now.name, "DejaVu Sans Mono");
  EXPECT_EQ(now.size, 9.0);
  EXPECT_FALSE(now.bold);
  EXPECT_TRUE(now.italic);
}

// --- captions and layout ---

void ExpectCaptionFits(QWidget* widget, CaptionSpace::Kind kind, const QString& text) {
  // A fatal assertion leaves only this helper, which is enough to keep the next line from using a
  // null widget; the calling test goes on.
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(CaptionFits(widget->font(), text, widget->width(), widget->height(), kind))
      << widget->objectName().toStdString() << " \"" << text.toStdString() << "\" in " << widget->width() << "x"
      << widget->height();
}

TEST_F(ShellWindowsTest, EveryCaptionOfTheStripFitsItsControl) {
  gui.StartFrame();
  auto* label1 = gui.Find<QLabel>("Label1");
  auto* button = gui.Find<QPushButton>("ChangeTargetDirectoryButton");
  EXPECT_EQ(label1->text(), "Target Directory for Copy, Move, Etc.:");
  EXPECT_EQ(QString(button->text()).remove('&'), "Change Target");  // the access key marked
  ExpectCaptionFits(label1, CaptionSpace::Label, label1->text());
  ExpectCaptionFits(button, CaptionSpace::Button, button->text());
  // The hint bar takes the longest hints of every window.
  auto* hintBox = gui.Find<QLabel>("HintBox");
  // The table holds captions for several kinds of control; only those of kind Panel belong in the
  // hint bar.
  for (const CaptionSpace& caption : FixedCaptions())
    if (caption.kind == CaptionSpace::Panel) ExpectCaptionFits(hintBox, CaptionSpace::Panel, caption.text);
  // The controls do not overlap inside the strip.
  auto* target = gui.Find<QWidget>("TargetDirectoryBox");
  EXPECT_FALSE(label1->geometry().intersects(button->geometry()));
  EXPECT_FALSE(target->geometry().intersects(hintBox->geometry()));
  EXPECT_FALSE(button->geometry().intersects(hintBox->geometry()));
  // rect is in the strip's own coordinates and geometry in those of the parent, so the two compare
  // correctly only while HintBox is a direct child of Picture1.
  EXPECT_TRUE(gui.Find<QWidget>("Picture1")->rect().contains(hintBox->geometry()));
}

TEST_F(ShellWindowsTest, TheDialogsButtonsFitTheirCaptions) {
  // Neither dialog is shown in this test, so the sizes must already be right before a form is
  // opened.
  ChangeDirForm& dirs = ChangeDirForm::Instance();
  for (const char* name : {"OkLabel", "CancelLabel"}) {
    auto* button = gui.Find<QPushButton>(name, &dirs);
    ExpectCaptionFits(button, CaptionSpace::Button, button->text());
    EXPECT_TRUE(dirs.rect().contains(button->geometry())) << name;
  }
  AboutForm about(gui.Run());
  ExpectCaptionFits(about.Command1(), CaptionSpace::Button, "Ok");
  EXPECT_TRUE(about.rect().contains(about.Command1()->geometry()));
  auto* title = gui.Find<QLabel>("Label1", &about);
  // Only the width of the title is measured, as a single line of text.
  EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
}

}  // namespace

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filelist/ChangeDirForm.h"
#include "filelist/FileListForm.h"
#include "filelist/SearchForm.h"
#include "filelist/SortForm.h"
#include "fileops/ExportForm.h"
#include "fileops/RenameForm.h"
#include "mail/MailboxNameForm.h"
#include "shell/AboutForm.h"
#include "shell/CrierForm.h"
#include "shell/MainForm.h"
#include "support/SampleMessages.h"
#include "support/gui/GuiHarness.h"
#include "util/RunContext.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtTwips.h"
#include "widgets/QtUiFont.h"

namespace {

// --- the layout itself ---

class DesignLayoutTest : public ::testing::Test {
 protected:
  // A caption and its box on one row, a button below the caption, and a list that takes
  // the owner's extra room.
  void Build(const QString& caption) {
    owner = std::make_unique<QWidget>();
    layout = new DesignLayout(owner.get(), QSize(3000, 2400));
    label = new QLabel(caption, owner.get());
    box = new QLineEdit(owner.get());
    button = new QPushButton("Ok", owner.get());
    list = new QWidget(owner.get());
    layout->Add(label, {120, 120, 600, 255});
    layout->Add(box, {780, 120, 2100, 285});
    layout->Add(button, {120, 600, 900, 315});
    layout->Add(list, {120, 1020, 2760, 1260}, Qt::Horizontal | Qt::Vertical);
    layout->StretchAt(2880, 2280);
    owner->show();
    gui.ProcessEvents();
  }
  GuiHarness gui;
  std::unique_ptr<QWidget> owner;
  DesignLayout* layout = nullptr;
  QLabel* label = nullptr;
  QLineEdit* box = nullptr;
  QPushButton* button = nullptr;
  QWidget* list = nullptr;
};

TEST_F(DesignLayoutTest, ContentsThatFitKeepEveryDesignRectangle) {
  Build("Name:");
  EXPECT_EQ(layout->minimumSize(), twips::Size(3000, 2400));
  EXPECT_EQ(label->geometry(), twips::Rect(120, 120, 600, 255));
  EXPECT_EQ(box->geometry(), twips::Rect(780, 120, 2100, 285));
  EXPECT_EQ(button->geometry(), twips::Rect(120, 600, 900, 315));
  EXPECT_EQ(list->geometry(), twips::Rect(120, 1020, 2760, 1260));
}

TEST_F(DesignLayoutTest, ALongCaptionPushesWhatLiesRightOfItAndWidensTheOwner) {
  Build("A caption a good deal longer than its design");
  const int needed = label->fontMetrics().horizontalAdvance(label->text());
  const int deficit = needed - twips::ToPixelsX(600);
  ASSERT_GT(deficit, 0);
  EXPECT_EQ(label->width(), needed);
  EXPECT_EQ(box->x(), twips::ToPixelsX(780) + deficit) << "the design gap kept";
  EXPECT_EQ(box->width(), twips::ToPixelsX(2100));
  EXPECT_EQ(layout->minimumSize(), twips::Size(3000, 2400) + QSize(deficit, 0));
  EXPECT_EQ(button->pos(), twips::Rect(120, 600, 1, 1).topLeft()) << "left of the grown edge: unmoved";
  EXPECT_FALSE(label->geometry().intersects(box->geometry()));
}

TEST_F(DesignLayoutTest, ALargerFontHeightensTheRowsAndMovesTheRowsBelow) {
  Build("Name:");
  QFont large = QApplication::font();
  large.setPointSizeF(large.pointSizeF() * 3);
  label->setFont(large);
  button->setFont(large);
  layout->activate();
  EXPECT_GE(label->height(), label->fontMetrics().height());
  EXPECT_GE(button->height(), button->fontMetrics().height());
  EXPECT_GT(button->y(), label->geometry().bottom());
  EXPECT_GT(list->y(), button->geometry().bottom());
  EXPECT_EQ(list->height(), twips::ToPixelsY(1260)) << "what needs no more keeps its size";
}

TEST_F(DesignLayoutTest, ALargerOwnerStretchesOnlyTheMarkedControl) {
  Build("Name:");
  owner->resize(owner->size() + QSize(200, 150));
  gui.ProcessEvents();
  EXPECT_EQ(list->size(), twips::Size(2760, 1260) + QSize(200, 150));
  EXPECT_EQ(box->size(), twips::Size(2100, 285)) << "it spans the stretching column but does not stretch";
  EXPECT_EQ(button->geometry(), twips::Rect(120, 600, 900, 315));
}

// A caption that comes and goes (or changes) keeps the room of the widest it can show, so
// the box beside it stays put whichever it shows.
TEST_F(DesignLayoutTest, AKeptRoomHoldsTheWidestCaptionWhicheverIsShown) {
  Build("Name:");
  const QString longest = "A caption a good deal longer than its design";
  layout->KeepRoomFor(label, {"Name:", longest});
  layout->activate();
  const QPoint boxAt = box->pos();
  EXPECT_GT(boxAt.x(), label->fontMetrics().horizontalAdvance(longest));
  for (const QString& shown : {QString(), longest, QString("Name:")}) {
    label->setText(shown);
    gui.ProcessEvents();
    EXPECT_EQ(box->pos(), boxAt) << shown.toStdString();
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(longest)) << shown.toStdString();
  }
}

// A value keeps its design width whatever it holds, and is a line of its font high even
// while empty: the rows below do not move when it is filled.
TEST_F(DesignLayoutTest, AValueKeepsItsWidthAndHoldsALineOfItsFontEmptyOrNot) {
  Build("");
  layout->KeepWidth(label);
  QFont large = QApplication::font();
  large.setPointSizeF(large.pointSizeF() * 3);
  label->setFont(large);
  layout->activate();
  const QRect empty = label->geometry();
  EXPECT_GE(empty.height(), label->fontMetrics().height());
  EXPECT_EQ(empty.width(), twips::ToPixelsX(600));
  const int buttonTop = button->y();
  label->setText("A value a good deal longer than its design");
  gui.ProcessEvents();
  EXPECT_EQ(label->geometry(), empty);
  EXPECT_EQ(button->y(), buttonTop);
}

// An owner placed smaller than its least size (a frame that sized its child by hand) takes
// the room from the stretching control; the others keep theirs.
TEST_F(DesignLayoutTest, AnOwnerBelowItsLeastSizeTakesTheRoomFromTheStretchingControlOnly) {
  Build("Name:");
  const QSize least = layout->minimumSize();
  layout->setGeometry(QRect(QPoint(), least - QSize(10, 6)));
  EXPECT_EQ(list->size(), twips::Size(2760, 1260) - QSize(10, 6));
  EXPECT_EQ(box->geometry(), twips::Rect(780, 120, 2100, 285)) << "it spans the stretching column";
  EXPECT_EQ(button->geometry(), twips::Rect(120, 600, 900, 315));
  layout->setGeometry(QRect(QPoint(), QSize(1, 1)));
  EXPECT_GE(list->width(), 1) << "its stretching gap goes down to a pixel, no further";
  EXPECT_GE(list->height(), 1);
  EXPECT_LT(list->width(), twips::ToPixelsX(2760) - 10);
  EXPECT_EQ(button->size(), twips::Size(900, 315));
}

// --- the dialogs at a large font ---

struct Window {
  const char* name;
  std::function<QWidget*()> make;
};

// The controls a design layout places: the children of the window and of its panels.
std::vector<QWidget*> PlacedControls(QWidget& window) {
  std::vector<QWidget*> controls;
  for (QWidget* child : window.findChildren<QWidget*>())
    if (const DesignLayout* layout = design::LayoutOf(child->parentWidget());
        layout && layout->indexOf(child) >= 0 && child->isVisibleTo(&window))
      controls.push_back(child);
  return controls;
}

std::string NameOf(const QWidget* widget) {
  std::string name = widget->objectName().toStdString();
  if (auto* label = qobject_cast<const QLabel*>(widget)) name += " \"" + label->text().toStdString() + "\"";
  return name.empty() ? widget->metaObject()->className() : name;
}

using Pair = std::pair<QWidget*, QWidget*>;

std::vector<Pair> OverlappingSiblings(const std::vector<QWidget*>& controls) {
  std::vector<Pair> pairs;
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (controls[i]->parentWidget() == controls[j]->parentWidget() &&
          controls[i]->geometry().intersects(controls[j]->geometry()))
        pairs.emplace_back(controls[i], controls[j]);
  return pairs;
}

QString Caption(QString text) { return text.remove('&'); }

// The control shows what it holds whole: its caption, its line of text.
void ExpectShownWhole(QWidget* control) {
  const QFont font = control->font();
  const int w = control->width(), h = control->height();
  if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
    if (label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(w), h) << NameOf(label);
      for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts))
        EXPECT_LE(label->fontMetrics().horizontalAdvance(word), w - 2 * label->frameWidth()) << NameOf(label);
    } else {
      EXPECT_TRUE(CaptionFits(font, Caption(label->text()), w - 2 * label->frameWidth(), h, CaptionSpace::Label))
          << NameOf(label) << " in " << w << "x" << h;
    }
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    EXPECT_TRUE(CaptionFits(font, Caption(button->text()), w, h, CaptionSpace::Button)) << NameOf(button);
  } else if (auto* option = qobject_cast<QAbstractButton*>(control)) {
    EXPECT_LE(option->sizeHint().width(), w) << NameOf(option);
    EXPECT_LE(option->fontMetrics().height(), h) << NameOf(option);
  } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)) {
    EXPECT_LE(control->fontMetrics().height(), h) << NameOf(control);
  }
}

void Grab(QWidget& window, const std::string& name) {
  const QByteArray dir = qgetenv("QUIRE_GRAB_DIR");  // to look at the windows
  if (!dir.isEmpty()) window.grab().save(QDir(QString::fromUtf8(dir)).filePath(QString::fromStdString(name) + ".png"));
}

class LayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui.MakeCabinet("CAB");
    gui.WriteSettings({"CabinetDir=C:\\CAB\\", "LastTargetDir=C:\\CAB\\", "DateStyle=2"});
    gui.StartFrame();  // the settings the account's panel reads
  }
  void TearDown() override { QApplication::setFont(UiFont()); }
  // The design's font, or one at least twice as large and of 16 points.
  void SetLargeFont(bool large) {
    QFont font = UiFont();
    if (large) font.setPointSizeF(std::max(16.0, 2 * font.pointSizeF()));
    QApplication::setFont(font);
    // The change reaches nested layouts one turn of the event loop at a time.
    for (int i = 0; i < 4; ++i) gui.ProcessEvents();
  }
  void ExpectGrowsWhole(QWidget& window, const std::string& name);
  GuiHarness gui;
};

// A dialog with one of its options chosen: the controls that option shows.
QWidget* WithOption(QWidget* form, const char* option) {
  form->findChild<QRadioButton*>(option)->setChecked(true);
  return form;
}

// The windows that are given a run need one only to be made here: an empty run.
RunContext& EmptyRun() {
  static RunContext run;
  return run;
}

const Window kWindows[] = {
    {"SortForm", [] { return new SortForm(); }},
    {"SearchForm", [] { return new SearchForm(); }},
    {"ChangeDirForm", [] { return &ChangeDirForm::Instance(); }},
    {"RenameForm", [] { return new RenameForm(); }},
    {"RenameFormMult", [] { return WithOption(new RenameForm(), "AllOption"); }},
    {"ExportForm", [] { return new ExportForm(); }},
    {"MailboxNameForm", [] { return new MailboxNameForm(EmptyRun()); }},
    {"MailboxNameFormAccount", [] { return WithOption(new MailboxNameForm(EmptyRun()), "ImapOption"); }},
    {"AboutForm", [] { return new AboutForm(EmptyRun()); }},
    {"CrierForm",
     [] {
       auto* crier = new CrierForm();
       crier->SetCaption("Exporting");
       crier->SetText("Exporting the messages of C:\\CSERVE\\FCABINET\\FOLDER00.001 to the mailbox file");
       crier->ShowStopButton();
       return crier;
     }},
};

// At twice the font, every caption and line of text is shown whole, every control lies
// inside its parent, and no two controls overlap that did not at the design's font: the
// windows grow rather than cut.
void LayoutsTest::ExpectGrowsWhole(QWidget& window, const std::string& name) {
  window.show();
  gui.ProcessEvents();
  Grab(window, name + "-normal");
  const QSize normal = window.size();
  const std::vector<Pair> designOverlaps = OverlappingSiblings(PlacedControls(window));
  SetLargeFont(true);
  Grab(window, name + "-large");
  EXPECT_GT(window.width() * window.height(), normal.width() * normal.height());
  const std::vector<QWidget*> controls = PlacedControls(window);
  for (QWidget* control : controls) {
    ExpectShownWhole(control);
    EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry())) << NameOf(control);
  }
  for (const Pair& pair : OverlappingSiblings(controls))
    EXPECT_NE(std::find(designOverlaps.begin(), designOverlaps.end(), pair), designOverlaps.end())
        << NameOf(pair.first) << " overlaps " << NameOf(pair.second);
  SetLargeFont(false);
}

TEST_F(LayoutsTest, AtTwiceTheFontTheDialogsGrowAndNothingIsCutOrOverlaps) {
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.name);
    SetLargeFont(false);
    QWidget* window = w.make();
    ExpectGrowsWhole(*window, w.name);
    window->hide();
    if (window->objectName() != "ChangeDirForm") delete window;  // the one that lives on
  }
}

// The frame's strip grows with its caption and button; the hint bar keeps its design size.
TEST_F(LayoutsTest, AtTwiceTheFontTheFramesStripGrowsAndItsHintBarKeepsItsSize) {
  QWidget* strip = gui.Find<QWidget>("Picture1");
  ExpectGrowsWhole(*strip, "Picture1");
  SetLargeFont(true);
  EXPECT_EQ(gui.Find<QWidget>("HintBox")->size(), twips::Size(4035, 615));
}

}  // namespace

namespace {

// The frame with its list on a forum message whose subject is too long for its boxes.
class ListLayoutsTest : public LayoutsTest {
 protected:
  void SetUp() override {
    fixture::MailSpec mail = sample::ForumMessage();
    mail.header.subject = "A subject long enough to be cut at twice the font, and then some more words";
    gui.Env().WriteFile("CAB/FORUM.MSG", fixture::MakeMail(mail));
    gui.MakeCabinet("CAB");
    gui.WriteSettings({"CabinetDir=C:\\CAB\\", "LastTargetDir=C:\\CAB\\", "LastDir=C:\\CAB\\", "DateStyle=2"});
    gui.FileListFactory() = [](MainForm& frame) { return FileListForm::Open(frame, frame.Run()); };
    frame = &gui.StartFrame();
    form = gui.Find<FileListForm>("FileListForm");
    ASSERT_NE(form, nullptr);
    list = gui.Find<QListView>("FileListBox", form);
    const QModelIndexList lines = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "A subject");
    ASSERT_EQ(lines.size(), 1);
    line = lines.front();
  }
  MainForm* frame = nullptr;
  FileListForm* form = nullptr;
  QListView* list = nullptr;
  QModelIndex line;
};

// The list's window with the details of the message clicked: captions and values grow with
// the font, the long values still end in "…" within their boxes.
TEST_F(ListLayoutsTest, AtTwiceTheFontTheFileListsButtonsAndDetailsGrowWhole) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(line).center());
  ASSERT_EQ(gui.Find<QLabel>("FileBox", form)->text(), "FORUM.MSG");
  ExpectGrowsWhole(*form, "FileListForm");
  SetLargeFont(true);
  auto* subject = gui.Find<QLabel>("SubjectBox", form);
  EXPECT_TRUE(subject->text().endsWith(QChar(0x2026)));
  EXPECT_LE(subject->fontMetrics().horizontalAdvance(subject->text()), subject->contentsRect().width());
  EXPECT_GT(form->height() - gui.Find<QWidget>("DetailFrame", form)->geometry().bottom(), 0);
}

// The viewer at twice the font: the header's captions and the buttons grow whole, the text
// and the buttons keep the window's resize rule without overlapping.
TEST_F(ListLayoutsTest, AtTwiceTheFontTheViewersHeaderAndButtonsGrowWhole) {
  frame->OpenViewer("C:\\CAB\\FORUM.MSG");
  auto* viewer = gui.Find<QWidget>("FileViewForm");
  ASSERT_NE(viewer, nullptr);
  ExpectGrowsWhole(*viewer, "FileViewForm");
  SetLargeFont(true);
  QWidget* window = viewer->parentWidget();
  auto* close = gui.Find<QWidget>("CloseButton", viewer);
  auto* text = gui.Find<QWidget>("Text1", viewer);
  EXPECT_EQ(close->geometry().bottom() + 1, window->height() - twips::ToPixelsY(525)) << "its bottom's distance kept";
  EXPECT_EQ(text->width(), window->width() - twips::ToPixelsX(245));
  EXPECT_GT(text->y(), gui.Find<QWidget>("Panel3D1", viewer)->geometry().bottom());
}

}  // namespace

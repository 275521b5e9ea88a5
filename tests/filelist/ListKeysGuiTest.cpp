// The file-list window and its dialogs from the keyboard: Escape cancels the sort, a refused
// date or name gives its box the focus back and says what is accepted, Backspace goes up,
// the context menu of a line, and the caption of a search result.
#include <QContextMenuEvent>
#include <functional>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "filelist/ChangeDirForm.h"
#include "filelist/FileListWindowFixture.h"
#include "filelist/SearchForm.h"
#include "filelist/Searching.h"
#include "filelist/SortForm.h"
#include "shell/CrierForm.h"
#include "fileops/RenameForm.h"
#include "util/PathHelpers.h"
#include "widgets/QtTwips.h"

using listwin::FileListWindowTest;
using platform::Answer;

namespace {

const char* const kFolderOne = "C:\\CAB\\FOLDER00.001\\";

class ListKeysTest : public FileListWindowTest {
 protected:
  std::vector<std::string> Details() {
    std::vector<std::string> details;
    for (const auto& request : gui.Boxes().Shown()) details.push_back(request.detail);
    return details;
  }
};

TEST_F(ListKeysTest, EscapeInTheSortDialogCancelsAndOkStillApplies) {
  Start(kFolderOne);
  const Captions before = Lines();
  gui.QueueDialog("SortForm", [](QDialog& dialog) {
    auto& sort = static_cast<SortForm&>(dialog);
    sort.KeyOption(SORT_DATE)->click();
    sort.NoSortOption()->click();
    QTest::keyClick(&sort, Qt::Key_Escape);
    EXPECT_FALSE(sort.isVisible());
  });
  gui.Click(Button("SortButton"));
  EXPECT_EQ(form->Core().SortKey(), SORT_SUBJECT);
  EXPECT_EQ(form->Core().SortEnabled(), 1);
  EXPECT_EQ(Lines(), before);
  // The next showing starts from the values in force, and Enter (Ok) applies.
  gui.QueueDialog("SortForm", [](QDialog& dialog) {
    auto& sort = static_cast<SortForm&>(dialog);
    EXPECT_TRUE(sort.KeyOption(SORT_SUBJECT)->isChecked());
    EXPECT_TRUE(sort.SortOption()->isChecked());
    sort.KeyOption(SORT_DATE)->click();
    QTest::keyClick(&sort, Qt::Key_Return);
  });
  gui.Click(Button("SortButton"));
  EXPECT_EQ(form->Core().SortKey(), SORT_DATE);
}

// Arrows among the key options choose, as in one group of radio buttons: Up then Enter applies
// the key above; every option answers to its own access key.
TEST_F(ListKeysTest, ArrowsAndAccessKeysInTheSortDialogChooseTheKey) {
  Start(kFolderOne);
  struct Step {
    int16_t focused;  // where the focus is before the arrow (Tab may leave it on any option)
    Qt::Key arrow;
    int16_t expected;
  };
  // Subject is the key in force at first; the options stand Date, Subject, From, To, Type.
  const Step steps[] = {{SORT_SUBJECT, Qt::Key_Up, SORT_DATE},
                        {SORT_DATE, Qt::Key_Down, SORT_SUBJECT},
                        {SORT_TO, Qt::Key_Up, SORT_FROM},
                        {SORT_DATE, Qt::Key_Right, SORT_SUBJECT}};
  for (const Step& step : steps) {
    gui.QueueDialog("SortForm", [this, step](QDialog& dialog) {
      auto& sort = static_cast<SortForm&>(dialog);
      sort.activateWindow();
      ASSERT_TRUE(gui.WaitUntil([&] { return QApplication::activeWindow() == &sort; }));
      QRadioButton* from = sort.KeyOption(step.focused);
      from->setFocus();
      QTest::keyClick(from, step.arrow);
      EXPECT_TRUE(sort.KeyOption(step.expected)->hasFocus());
      EXPECT_TRUE(sort.KeyOption(step.expected)->isChecked()) << "the arrow moved the focus only";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    gui.Click(Button("SortButton"));
    EXPECT_EQ(form->Core().SortKey(), step.expected) << "from " << step.focused;
  }
  gui.QueueDialog("SortForm", [this](QDialog& dialog) {
    auto& sort = static_cast<SortForm&>(dialog);
    QStringList keys;
    QList<QRadioButton*> options = sort.findChildren<QRadioButton*>();
    for (QRadioButton* option : options) {
      const int amp = option->text().indexOf('&');
      ASSERT_GE(amp, 0) << option->objectName().toStdString() << " has no access key";
      keys << option->text().mid(amp + 1, 1).toLower();
    }
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), options.size()) << "two options share an access key";
    sort.activateWindow();
    ASSERT_TRUE(gui.WaitUntil([&] { return QApplication::activeWindow() == &sort; }));
    QRadioButton* type = sort.KeyOption(SORT_TYPE);
    sort.OkButton()->setFocus();
    gui.PressKey(QKeySequence("Alt+" + type->text().mid(type->text().indexOf('&') + 1, 1)));
    EXPECT_TRUE(gui.WaitUntil([&] { return type->isChecked(); }, 1000));  // an access key clicks after a beat
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  gui.Click(Button("SortButton"));
  EXPECT_EQ(form->Core().SortKey(), SORT_TYPE);
}

TEST_F(ListKeysTest, ARefusedDateGetsTheFocusBackAndTheBoxNamesTheFormsAccepted) {
  Start(kFolderOne);
  gui.Boxes().QueueAnswer(Answer::Ok);
  gui.QueueDialog("SearchForm", [this](QDialog& dialog) {
    auto& search = static_cast<SearchForm&>(dialog);
    search.activateWindow();
    gui.WaitUntil([&] { return QApplication::activeWindow() == &search; });
    search.AfterBox()->setFocus();
    QTest::keyClicks(search.AfterBox(), "14/3/95");
    QTest::keyClick(search.AfterBox(), Qt::Key_Tab);
    EXPECT_EQ(search.AfterBox()->text(), "");
    EXPECT_TRUE(gui.WaitUntil([&] { return QApplication::focusWidget() == search.AfterBox(); }, 1000))
        << "the focus stayed on the next box";
    dialog.reject();
  });
  gui.Click(Button("SearchButton"));
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"not in date format"});
  EXPECT_EQ(Details(), std::vector<std::string>{kDateForms});
  // Every form the text names is one the search takes.
  for (const char* form : {"3/14/1995", "3-14-1995", "3/14/95", "1995-03-14"}) {
    int32_t day = 0;
    EXPECT_TRUE(ParseSearchDate(form, day)) << form;
  }
}

TEST_F(ListKeysTest, ARefusedNameGetsTheFocusBackAndTheBoxSaysTheRule) {
  Start(kFolderOne);
  RenameForm form(gui.Run());
  form.SetOldName("OLD.MSG");
  form.Activate();
  form.show();
  form.activateWindow();
  ASSERT_TRUE(gui.WaitUntil([&] { return QApplication::activeWindow() == &form; }));
  form.NewNameBox()->setFocus();
  gui.Boxes().QueueAnswer(Answer::Ok);
  QTest::keyClicks(form.NewNameBox(), "TOOLONGNAME.MSG");
  QTest::keyClick(form.NewNameBox(), Qt::Key_Tab);
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"Not a valid filename"});
  EXPECT_EQ(Details(), std::vector<std::string>{ValidFileNameRule()});
  EXPECT_NE(ValidFileNameRule().find("8.3"), std::string::npos);
  EXPECT_TRUE(gui.WaitUntil([&] { return QApplication::focusWidget() == form.NewNameBox(); }, 1000));
  form.hide();
}

TEST_F(ListKeysTest, BackspaceGoesUpToTheDirectoryAbove) {
  Start("C:\\CAB\\FOLDER00.001\\SUB\\");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Backspace);
  EXPECT_EQ(Text("PathNameBox"), kFolderOne);
  QTest::keyClick(list, Qt::Key_Backspace);
  EXPECT_EQ(Text("PathNameBox"), "C:\\CAB\\");
  EXPECT_TRUE(list->hasFocus());
}

// A new directory's list shows no detail of the last folder's message: the panel is back to
// its captions, whether the directory changed by Backspace or by the Path dialog.
TEST_F(ListKeysTest, ANewDirectoryClearsTheDetailPanel) {
  Start(kFolderOne);
  const std::vector<std::function<void()>> changes = {
      [this] {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Backspace);
      },
      [this] {
        gui.QueueDirectoryChoice("C:\\CAB\\FOLDER00.002\\");
        gui.Click(Button("ChangeDirButton"));
      }};
  for (size_t i = 0; i < changes.size(); ++i) {
    gui.QueueDirectoryChoice(kFolderOne);
    gui.Click(Button("ChangeDirButton"));
    ClickLine("Trip to Rome");
    ASSERT_EQ(Text("SubjectBox"), "Trip to Rome");
    changes[i]();
    EXPECT_NE(Text("PathNameBox"), kFolderOne) << i;
    for (const char* box : {"Pathbox", "FileBox", "SubjectBox", "TypeBox", "DateBox", "ToBox", "FromBox"})
      EXPECT_EQ(Text(box), "") << box << " after change " << i;
    for (const auto& [label, caption] : {std::pair{"Label3", "Subj:"}, {"Label5", "To:"}, {"Label7", "From:"}})
      EXPECT_EQ(Text(label), caption) << i;
  }
}

// At a title font too large for their design widths, the progress box of a copy, the Sort
// dialog and the directory dialog are still wide enough for their whole titles.
TEST_F(ListKeysTest, TheBoxesAndDialogsAreAsWideAsTheirTitles) {
  const QFont before = QApplication::font("QTitleBar");
  QFont large = before;
  large.setPointSize(before.pointSize() > 0 ? before.pointSize() * 2 : 20);
  QApplication::setFont(large, "QTitleBar");
  Start(kFolderOne);
  QStringList fitted;
  auto check = [&fitted](QWidget& window) {
    EXPECT_GE(window.width(), twips::TitleWidth(window)) << window.windowTitle().toStdString();
    fitted << window.windowTitle();
  };
  gui.QueueDialog("SortForm", [&](QDialog& dialog) { check(dialog); });
  gui.Click(Button("SortButton"));
  gui.QueueDirectoryDialog([&](ChangeDirForm& dialog) { check(dialog); });
  gui.Click(Button("ChangeDirButton"));
  // The progress box as a copy sets it up (its caption fits the box each time it is set).
  auto* crier = gui.Find<CrierForm>("CrierForm");
  crier->SetCaption("Copying Files");
  check(*crier);
  QApplication::setFont(before, "QTitleBar");
  EXPECT_EQ(fitted, (QStringList{"Sort Options", "Change Directory", "Copying Files"}));
}

// The menu of a line selects it and offers what the menus do; Open does what a double click does.
TEST_F(ListKeysTest, TheContextMenuOfALineOffersTheMenusCommands) {
  Start(kFolderOne);
  ClickLine("Lobby chat");
  QStringList offered;
  const int rome = Row("Trip to Rome");
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) offered << action->objectName() + (action->isEnabled() ? "" : " (disabled)");
    for (QAction* action : menu->actions())
      if (action->objectName() == "OpenLineMenu") action->trigger();
    menu->close();
  });
  const QPoint at = list->visualRect(LineIndex(rome)).center();
  emit list->customContextMenuRequested(at);
  gui.ProcessEvents();
  EXPECT_EQ(offered, (QStringList{"OpenLineMenu", "CopySelectedMenu", "CopyAllMenu", "MoveSelectedMenu", "MoveAllMenu",
                                  "RenameMenu", "DeleteSelectedMenu", "DeleteAllMenu", "ExportSelectedMenu",
                                  "ExportAllMenu", "ExportMailboxMenu"}));
  EXPECT_TRUE(LineSelected(rome));
  EXPECT_FALSE(LineSelected(Row("Lobby chat"))) << "the line clicked is selected alone";
  EXPECT_EQ(Text("SubjectBox"), "Trip to Rome");
  EXPECT_EQ(Viewers(), 1);
}

// The menu key opens the menu of the current line, not of the line under the list's middle.
TEST_F(ListKeysTest, TheMenuKeyOpensTheMenuOfTheCurrentLine) {
  Start(kFolderOne);
  ClickLine("Quake news");
  bool shown = false;
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    shown = menu != nullptr;
    if (menu) menu->close();
  });
  list->setFocus();
  QContextMenuEvent key(QContextMenuEvent::Keyboard, list->rect().center(), list->mapToGlobal(list->rect().center()));
  QApplication::sendEvent(list, &key);
  gui.ProcessEvents();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Text("SubjectBox"), "Quake news") << "the menu was of another line";
  EXPECT_TRUE(LineSelected(Row("Quake news")));
}

TEST_F(ListKeysTest, TheCaptionSaysWhenTheListHoldsASearchResult) {
  Start(kFolderOne);
  const long all = static_cast<long>(Lines().size()) - 1;
  auto search = [this](const QString& subject) {
    gui.QueueDialog("SearchForm", [subject](QDialog& dialog) {
      static_cast<SearchForm&>(dialog).SubjectBox()->setText(subject);
      static_cast<SearchForm&>(dialog).OkButton()->click();
    });
    gui.Click(Button("SearchButton"));
  };
  search("trip");
  EXPECT_EQ(form->windowTitle(), QString("List of Files \u2014 search result, 2 of %1").arg(all));
  EXPECT_EQ(form->parentWidget()->windowTitle(), form->windowTitle());
  search("rome");  // a search of the result still counts from the whole directory
  EXPECT_EQ(form->windowTitle(), QString("List of Files \u2014 search result, 1 of %1").arg(all));
  gui.Click(Button("UnsearchButton"));
  EXPECT_EQ(form->windowTitle(), "List of Files");
}

}  // namespace

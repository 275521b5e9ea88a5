// The sort and search dialogs, run from the file-list window's buttons.
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "filelist/SearchForm.h"
#include "filelist/SortForm.h"
#include "shell/CrierForm.h"
#include "filelist/FileListWindowFixture.h"
#include "platform/FileSystem.h"

using listwin::FileListWindowTest;
using platform::Answer;

namespace {

const char* const kFolderOne = "C:\\CAB\\FOLDER00.001\\";

// Drives the real dialogs through the file-list window. A test writes files if it needs its own,
// calls Start on a directory, runs a dialog with a script, and compares Lines() with the expected
// captions. The dialogs are kept between uses, so what one script leaves in the boxes is there for
// the next.
class SortSearchTest : public FileListWindowTest {
 protected:
  // C:\MSGS\: e-mails only, subjects in mixed case, dates apart.
  void WriteMessagesOnly() {
    // Each key puts these four in a different order. By subject it is Apple, banana, cherry, Date
    // palm; by date Apple, Date palm, banana, cherry; by sender Date palm, cherry, Apple, banana;
    // by recipient banana, cherry, Apple, Date palm. A sort by the wrong key therefore cannot
    // pass.
    const struct {
      const char* name;
      const char* subject;
      const char* from;
      const char* to;
      int year, month, day;
    } mails[] = {
        {"A.MSG", "banana", "Zed", "Ann", 1995, 6, 1},   {"B.MSG", "Apple", "Yvonne", "Carl", 1993, 1, 2},
        {"C.MSG", "cherry", "Xavier", "Bea", 1996, 2, 3}, {"D.MSG", "Date palm", "Walt", "Dora", 1994, 4, 4},
    };
    for (const auto& m : mails)
      gui.Env().WriteFile(std::string("MSGS/") + m.name,
                          listfixture::Mail(m.subject, m.from, m.to, fixture::MakeStamp(m.year, m.month, m.day)));
  }

  // The script is queued before the click, because the click is what opens the dialog and the
  // script has to act while it is open. The cast relies on the object name "SortForm" belonging to
  // a SortForm.
  void RunSort(std::function<void(SortForm&)> script) {
    gui.QueueDialog("SortForm", [script = std::move(script)](QDialog& dialog) { script(static_cast<SortForm&>(dialog)); });
    gui.Click(Button("SortButton"));
  }
  // Works as RunSort does. The script must end the dialog itself, through Ok, Cancel or reject.
  void RunSearch(std::function<void(SearchForm&)> script) {
    gui.QueueDialog("SearchForm",
                    [script = std::move(script)](QDialog& dialog) { script(static_cast<SearchForm&>(dialog)); });
    gui.Click(Button("SearchButton"));
  }
  // Replaces the whole content without moving the focus, so filling a date box does not count as
  // leaving it.
  static void Fill(QLineEdit* box, const QString& text) {
    box->setText(text);
  }
  // Walks the key constants from SORT_SUBJECT to SORT_TYPE, which must stay consecutive. A mixed
  // state is reported as a failure of its own and then returned as disabled.
  static bool KeysEnabled(const SortForm& sort) {
    bool all = true, any = false;
    for (int16_t key = SORT_SUBJECT; key <= SORT_TYPE; ++key) {
      all = all && sort.KeyOption(key)->isEnabled();
      any = any || sort.KeyOption(key)->isEnabled();
    }
    EXPECT_EQ(all, any) << "the five key options are enabled or disabled together";
    return all;
  }
};

// ---- Sort ------------------------------------------------------------------------------

TEST_F(SortSearchTest, TheSortDialogShowsTheSettingsInForceAndTheKeysFollowSort) {
  WriteMessagesOnly();
  Start("C:\\MSGS\\");
  EXPECT_EQ(Lines(), Captions({"..", "Apple", "banana", "cherry", "Date palm"})) << "by subject, ignoring case";
  // Clicking "Don't Sort" and back again checks that the key options follow at once, while the
  // dialog is still open, and not just after Ok.
  RunSort([](SortForm& sort) {
    EXPECT_EQ(sort.windowTitle(), "Sort Options");
    EXPECT_TRUE(sort.SortOption()->isChecked());
    EXPECT_TRUE(sort.KeyOption(SORT_SUBJECT)->isChecked());
    EXPECT_TRUE(KeysEnabled(sort));
    sort.NoSortOption()->click();
    EXPECT_FALSE(KeysEnabled(sort));
    sort.SortOption()->click();
    EXPECT_TRUE(KeysEnabled(sort));
    sort.KeyOption(SORT_DATE)->click();
    sort.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Apple", "Date palm", "banana", "cherry"})) << "by date";
  EXPECT_EQ(form->Core().SortKey(), SORT_DATE);
  // The setting is a number with -1 for on and 0 for off, so compare it with these values and not
  // with 1.
  EXPECT_EQ(form->Core().SortEnabled(), -1);

  // The second opening must show the date key chosen in the first. Senders then sort as Walt,
  // Xavier, Yvonne, Zed.
  RunSort([](SortForm& sort) {
    EXPECT_TRUE(sort.KeyOption(SORT_DATE)->isChecked());
    sort.KeyOption(SORT_FROM)->click();
    sort.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Date palm", "cherry", "Apple", "banana"})) << "by sender";
  // This dialog has no way to back out: closing it applies the chosen key just as Ok would, and
  // the list comes out as Ann, Bea, Carl, Dora.
  RunSort([](SortForm& sort) {
    sort.KeyOption(SORT_TO)->click();
    sort.reject();  // closed through its frame: the options as they were left
  });
  EXPECT_EQ(Lines(), Captions({"..", "banana", "cherry", "Apple", "Date palm"})) << "by recipient";
}

TEST_F(SortSearchTest, TypeOfFileStaysSelectedWhenTheDialogOpensAgain) {
  Start(kFolderOne);
  RunSort([](SortForm& sort) {
    sort.KeyOption(SORT_TYPE)->click();
    sort.OkButton()->click();
  });
  RunSort([](SortForm& sort) {
    EXPECT_TRUE(sort.KeyOption(SORT_TYPE)->isChecked());
    EXPECT_FALSE(sort.KeyOption(SORT_SUBJECT)->isChecked());
    sort.OkButton()->click();
  });
  // Nine lines: the parent line at 0, six messages at 1 to 6, then the directory and the plain
  // file.
  Captions lines = Lines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(Captions(lines.begin() + 7, lines.end()), Captions({"SUB", "NOTES.TXT"})) << "directories and plain files follow the messages";
  EXPECT_EQ(lines[1], "Trip to Rome") << "kind 1 first";
  EXPECT_EQ(lines[6], "Quake news") << "kind 6 last of the messages";
}

TEST_F(SortSearchTest, DontSortFromTheSettingsOpensTheDialogWithTheKeysDisabled) {
  WriteMessagesOnly();
  // Starts from stored settings instead of clicks. A priority of 4 has to come back as the From
  // option, checked although it is disabled.
  Start("C:\\MSGS\\", {"SortOn=0", "SortPriority=4"});
  // Without the key sort, a directory of messages only comes out in reverse listing order.
  Captions expected = {".."};
  const std::map<std::string, std::string> subjects = {
      {"A.MSG", "banana"}, {"B.MSG", "Apple"}, {"C.MSG", "cherry"}, {"D.MSG", "Date palm"}};
  // Inserting right behind ".." reverses the order: a listing of A, B, C, D becomes "..", D, C, B,
  // A. The listing is read here because its order is up to the file system. at() throws for a name
  // outside the map, so the directory may hold nothing but these four mails.
  for (const platform::DirEntry& entry : platform::ListDirectory(gui.Env().Drives(), "C:\\MSGS\\")) expected.insert(expected.begin() + 1, subjects.at(entry.name));
  EXPECT_EQ(Lines(), expected);
  RunSort([](SortForm& sort) {
    EXPECT_TRUE(sort.NoSortOption()->isChecked());
    EXPECT_FALSE(sort.SortOption()->isChecked());
    EXPECT_TRUE(sort.KeyOption(SORT_FROM)->isChecked());
    EXPECT_FALSE(KeysEnabled(sort));
    sort.OkButton()->click();
  });
  // The group pass reverses the list it is given: Ok again turns it back to listing order.
  EXPECT_EQ(Lines(), Captions({expected[0], expected[4], expected[3], expected[2], expected[1]}));
  EXPECT_EQ(form->Core().SortEnabled(), 0);
}

TEST_F(SortSearchTest, TheSortDialogsOptionsSitInTheirTwoGroups) {
  Start();
  RunSort([](SortForm& sort) {
    QWidget* upper = sort.findChild<QWidget*>("Panel3D1");
    QWidget* lower = sort.findChild<QWidget*>("Panel3D2");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_LT(upper->geometry().bottom(), lower->geometry().top());
    EXPECT_EQ(sort.SortOption()->parentWidget(), upper);
    // The caption carries an ampersand for its keyboard shortcut, which is removed before
    // comparing.
    EXPECT_EQ(sort.NoSortOption()->text().remove('&'), "Don't Sort");
    const std::pair<int16_t, const char*> stacked[] = {
        {SORT_DATE, "Date"}, {SORT_SUBJECT, "Subject"}, {SORT_FROM, "From"}, {SORT_TO, "To"}, {SORT_TYPE, "Type of File"}};
    // Starts below zero so that the first option passes even at the very top of its panel.
    int lastTop = -1;
    // The pairs are listed from top to bottom as displayed, which is not the order of the key
    // constants.
    for (const auto& [key, caption] : stacked) {
      QRadioButton* option = sort.KeyOption(key);
      EXPECT_EQ(option->parentWidget(), lower) << caption;
      EXPECT_EQ(option->text().remove('&'), caption);
      EXPECT_GT(option->y(), lastTop) << caption << " is stacked below the one before";
      lastTop = option->y();
    }
    EXPECT_GT(sort.OkButton()->y(), lower->geometry().bottom());
    EXPECT_EQ(sort.findChildren<QPushButton*>().size(), 1) << "no cancel button";
    sort.OkButton()->click();
  });
  // Finding the form after it has closed proves that it still exists, which is why its options can
  // keep their state.
  EXPECT_TRUE(gui.Find<SortForm>("SortForm", form)->isHidden()) << "hidden, not destroyed";
}

// ---- Search ----------------------------------------------------------------------------

TEST_F(SortSearchTest, AnEmptySearchKeepsTheMessagesAndTheParentLine) {
  Start(kFolderOne);
  RunSearch([](SearchForm& search) {
    EXPECT_EQ(search.windowTitle(), "Search");
    EXPECT_EQ(search.OkField()->text(), "N");
    EXPECT_TRUE(search.OkField()->isHidden());
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Best TRIPS of 1994", "Infoplex notes", "Lobby chat", "Modems explained",
                                  "Quake news", "Trip to Rome"}));
}

// Both ways out are tried with a subject that matches nothing, so a search run by mistake would
// show as a list cut down to "..".
TEST_F(SortSearchTest, CancellingOrClosingTheSearchLeavesTheList) {
  Start(kFolderOne);
  Captions before = Lines();
  RunSearch([](SearchForm& search) {
    Fill(search.SubjectBox(), "nothing like this");
    search.CancelButton()->click();
    EXPECT_EQ(search.OkField()->text(), "N");
  });
  EXPECT_EQ(Lines(), before);
  RunSearch([](SearchForm& search) {
    EXPECT_EQ(search.SubjectBox()->text(), "nothing like this") << "the boxes keep their text between uses";
    search.reject();
  });
  EXPECT_EQ(Lines(), before);
}

TEST_F(SortSearchTest, TextCriteriaMatchAnywhereIgnoringCaseAndSearchesNarrowStepByStep) {
  Start(kFolderOne);
  RunSearch([](SearchForm& search) {
    Fill(search.SubjectBox(), "trip");
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Best TRIPS of 1994", "Trip to Rome"}));
  RunSearch([](SearchForm& search) {
    // The subject box still holds "trip" from the search before, so it is emptied to test the
    // sender by itself. The list, however, is still the narrowed one.
    Fill(search.SubjectBox(), "");
    Fill(search.SenderBox(), "LIC");
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Trip to Rome"}));
  RunSearch([](SearchForm& search) {
    Fill(search.SenderBox(), "");
    Fill(search.RecipBox(), "al");  // "All" would match, but it is no longer in the list
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({".."}));
  gui.Click(Button("UnsearchButton"));
  EXPECT_EQ(Count(), 9) << "UnSearch restores the whole directory";
}

TEST_F(SortSearchTest, DateBoundsAreInclusiveAndCrossedBoundsLeaveOnlyTheParentLine) {
  Start(kFolderOne);
  RunSearch([](SearchForm& search) {
    // The same day in two spellings, as both bounds: the message of that day has to remain.
    Fill(search.AfterBox(), "3/14/95");
    Fill(search.BeforeBox(), "03/14/1995");
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Trip to Rome"}));
  // Brings the messages back first. Otherwise the empty result below could come from the earlier
  // search and not from the crossed bounds.
  gui.Click(Button("UnsearchButton"));
  RunSearch([](SearchForm& search) {
    // Both dates are valid, so no message box appears and no answer is queued; no day can be after
    // the one and before the other.
    Fill(search.AfterBox(), "1/1/96");
    Fill(search.BeforeBox(), "1/1/95");
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({".."}));
}

TEST_F(SortSearchTest, ADateBoxLeftWithMonth13ShowsNotInDateFormatAndIsEmptied) {
  Start(kFolderOne);
  // Queued ahead because the message box opens in the middle of the script, at the moment the
  // focus changes.
  gui.Boxes().QueueAnswer(Answer::Ok);
  RunSearch([this](SearchForm& search) {
    search.activateWindow();
    // Focus changes reach the boxes just while their window is the active one, and activation can
    // take a while to arrive from the window system. Without the wait, leaving the box might not
    // trigger the check.
    gui.WaitUntil([&] { return QApplication::activeWindow() == &search; });
    search.AfterBox()->setFocus();
    Fill(search.AfterBox(), "13/01/95");
    search.SubjectBox()->setFocus();  // leaving the box
    EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"not in date format"});
    EXPECT_EQ(search.AfterBox()->text(), "");
    // The emptied box sets no bound, so the search goes by the subject alone.
    Fill(search.SubjectBox(), "rome");
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Trip to Rome"}));
}

// A search without the refused bound would find more than was asked for: Ok stays in the
// dialog with the focus in the box, and the next Ok searches with the date typed there.
TEST_F(SortSearchTest, OkWithAnInvalidDateReturnsToTheDialogWithTheFocusInThatBox) {
  Start(kFolderOne);
  // One answer for one message: the second Ok, with a valid date, must not open another box.
  gui.Boxes().QueueAnswer(Answer::Ok);
  RunSearch([this](SearchForm& search) {
    search.activateWindow();
    gui.WaitUntil([&] { return QApplication::activeWindow() == &search; });
    Fill(search.AfterBox(), "3/1/95");
    Fill(search.BeforeBox(), "yesterday");
    // Keeps the focus out of both date boxes, so the refusal comes from the check on Ok and not
    // from leaving a box. It also makes the later move to BeforeBox visible.
    search.SubjectBox()->setFocus();
    search.OkButton()->click();  // as Enter does: the box keeps the focus
    EXPECT_TRUE(search.isVisible());
    EXPECT_EQ(search.BeforeBox()->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), search.BeforeBox());
    EXPECT_EQ(search.OkField()->text(), "N");
    // An ISO date is as good here as the slashed one in the other box. March 1 to March 31
    // includes the Rome message of 3/14/95.
    Fill(search.BeforeBox(), "1995-03-31");
    search.OkButton()->click();
  });
  EXPECT_EQ(gui.Boxes().ShownTexts(), std::vector<std::string>{"not in date format"});
  EXPECT_EQ(Lines(), Captions({"..", "Trip to Rome"}));
}

// The outcome is the dialog's result: only Ok confirms, every activation starts over, and
// OkField shows the outcome without deciding it.
TEST_F(SortSearchTest, OnlyOkConfirmsAndEveryActivationStartsUnconfirmed) {
  // Uses a form of its own, without the file-list window, so Confirmed() and the hidden field can
  // be followed through each step.
  SearchForm search(gui.Run());
  EXPECT_FALSE(search.Confirmed());
  search.OkField()->setText("Y");
  EXPECT_FALSE(search.Confirmed()) << "the hidden field is not the outcome";
  search.show();
  search.OkButton()->click();
  EXPECT_TRUE(search.Confirmed());
  EXPECT_EQ(search.result(), QDialog::Accepted);
  EXPECT_EQ(search.OkField()->text(), "Y");
  // Activation resets the outcome and the field together; a confirmation from an earlier use must
  // not carry over.
  search.Activate();
  EXPECT_FALSE(search.Confirmed());
  EXPECT_EQ(search.OkField()->text(), "N");
  // Cancel, Escape and closing the window have to end alike. Every round first confirms with Ok
  // and shows the form again, so an old confirmation is there to be cleared.
  for (const auto& end : {std::function<void()>([&] { search.CancelButton()->click(); }),
                          std::function<void()>([&] { QTest::keyClick(&search, Qt::Key_Escape); }),
                          std::function<void()>([&] { search.close(); })}) {
    search.show();
    search.OkButton()->click();
    search.show();
    end();
    EXPECT_FALSE(search.Confirmed());
    EXPECT_EQ(search.OkField()->text(), "N");
    EXPECT_TRUE(search.isHidden());
  }
}

// The window system may report the dialog's activation after Ok has hidden it (seen after
// the "not in date format" box on X11); that must not turn the Ok into a Cancel.
TEST_F(SortSearchTest, AnActivationReportedAfterOkDoesNotUndoTheOk) {
  Start(kFolderOne);
  RunSearch([](SearchForm& search) {
    Fill(search.SubjectBox(), "rome");
    search.activateWindow();
    search.OkButton()->click();
    QApplication::setActiveWindow(&search);  // still the active window, though hidden
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and arrives before the script returns, when the window has yet to act on the result.
    QEvent late(QEvent::ActivationChange);
    QApplication::sendEvent(&search, &late);
  });
  EXPECT_EQ(Lines(), Captions({"..", "Trip to Rome"}));
}

// ---- Text contains ---------------------------------------------------------------------

TEST_F(SortSearchTest, TheTextBoxSitsBelowTheRecipientsInTheSameLookAndTheDialogGrewToFit) {
  // Compares positions with the neighbouring rows instead of fixed coordinates, so the checks hold
  // when the whole layout is scaled or moved.
  Start(kFolderOne);
  RunSearch([this](SearchForm& search) {
    QLineEdit* recip = search.RecipBox();
    QLineEdit* text = search.TextBox();
    QLabel* label = gui.Find<QLabel>("Label10", &search);
    QLabel* recipLabel = gui.Find<QLabel>("Label5", &search);
    ASSERT_TRUE(text && label && recipLabel);
    EXPECT_EQ(label->text(), "Text contains:");
    EXPECT_EQ(text->x(), recip->x());
    EXPECT_EQ(text->size(), recip->size());
    EXPECT_EQ(text->y() - recip->y(), recip->y() - search.SenderBox()->y()) << "one row below, as the rows above";
    EXPECT_EQ(label->geometry().left(), recipLabel->geometry().left());
    EXPECT_EQ(label->y(), text->y());
    // sizeHint is the width the caption needs with the font in use; more than the gap to the box
    // would mean it is cut off or overlaps.
    EXPECT_LE(label->sizeHint().width(), text->x() - label->x()) << "the caption fits before the box";
    EXPECT_GT(search.AfterBox()->y(), text->geometry().bottom());
    EXPECT_GT(search.BeforeBox()->y(), text->geometry().bottom());
    QLabel* dateHint = gui.Find<QLabel>("Label9", &search);
    EXPECT_GT(search.OkButton()->y(), dateHint->geometry().bottom());
    EXPECT_EQ(search.OkButton()->y(), search.CancelButton()->y());
    // The buttons had to move down with the rows, so they must still lie inside the form.
    EXPECT_LT(search.OkButton()->geometry().bottom(), search.height());
    EXPECT_TRUE(search.rect().contains(search.CancelButton()->geometry()));
    EXPECT_EQ(text->text(), "");
    search.OkButton()->click();
  });
}

TEST_F(SortSearchTest, TheTextBoxsHintGoesToTheHintBar) {
  Start(kFolderOne);
  RunSearch([this](SearchForm& search) {
    gui.MoveMouse(search.TextBox(), {5, 5});
    EXPECT_EQ(gui.Hint(), "Find messages whose text contains these words");
    // Moving to a bare spot of the form has to clear the hint. That also makes sure the text seen
    // over the label below is newly set and not left from the box.
    gui.MoveMouse(&search, {2, 2});
    EXPECT_EQ(gui.Hint(), "");
    gui.MoveMouse(gui.Find<QLabel>("Label10", &search), {5, 5});
    EXPECT_EQ(gui.Hint(), "Find messages whose text contains these words");
    search.CancelButton()->click();
  });
}

TEST_F(SortSearchTest, WordsOfTheTextNarrowTheListTogetherWithTheOtherCriteria) {
  Start(kFolderOne);
  // The e-mail, the forum message and the article hold "... text." in their bodies; the
  // Infoplex message's file holds it too, but that kind has no text.
  RunSearch([](SearchForm& search) {
    // Written in capitals while the bodies have it in small letters, so this covers case as well.
    Fill(search.TextBox(), "TEXT");
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Best TRIPS of 1994", "Modems explained", "Trip to Rome"}));
  gui.Click(Button("UnsearchButton"));
  RunSearch([](SearchForm& search) {
    EXPECT_EQ(search.TextBox()->text(), "TEXT") << "the box keeps its text between uses";
    Fill(search.SubjectBox(), "trip");
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({"..", "Best TRIPS of 1994", "Trip to Rome"}));
  // The phrase occurs in "Lobby chat", which the earlier steps have removed, so the result is
  // empty. The last search shows that the phrase itself does match.
  RunSearch([](SearchForm& search) {
    Fill(search.SubjectBox(), "");
    Fill(search.TextBox(), "\"first post\"");
    search.OkButton()->click();
  });
  EXPECT_EQ(Lines(), Captions({".."})) << "the thread is no longer in the list";
  gui.Click(Button("UnsearchButton"));
  EXPECT_EQ(Count(), 9) << "UnSearch restores the whole directory";
  // Touches no box: the quoted phrase is still in place from the previous use, and this time it
  // runs on the whole directory.
  RunSearch([](SearchForm& search) { search.OkButton()->click(); });
  EXPECT_EQ(Lines(), Captions({"..", "Lobby chat"}));
}

TEST_F(SortSearchTest, StopInTheProgressBoxLeavesTheListAsItWas) {
  // Reports 0, 3, ..., 78 hold the word, 27 of the 80. That many messages are enough to bring up
  // the progress box.
  for (int i = 0; i < 80; ++i) {
    fixture::MailSpec mail;
    mail.header.subject = "Report " + std::to_string(i);
    mail.body = i % 3 == 0 ? "marmalade" : "nothing";
    gui.Env().WriteFile("MSGS/M" + std::to_string(i) + ".MSG", fixture::MakeMail(mail));
  }
  Start("C:\\MSGS\\");
  const Captions before = Lines();
  ASSERT_EQ(before.size(), 81u);
  CrierForm& crier = frame->Crier();
  gui.Run().SetProgressBox(&crier);  // as the program runs, in place of the recording box
  bool stopShown = false;
  QString caption;
  // With an interval of zero the timer fires whenever events are processed, so it gets its turn
  // during the search itself, when the search lets the window handle events.
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    // Waits until the box is visible and its button reads "Stop", since the same button can carry
    // another caption. Clicking earlier would not test a stop.
    if (!crier.isVisible() || crier.OkButton()->text() != "Stop" || !crier.OkButton()->isVisible()) return;
    stopShown = true;
    caption = crier.windowTitle();
    crier.OkButton()->click();
  });
  stopper.start(0);
  RunSearch([](SearchForm& search) {
    Fill(search.TextBox(), "marmalade");
    search.OkButton()->click();
  });
  stopper.stop();
  // Puts the recording box back, as the check of the caption at the end reads what the next search
  // wrote there.
  gui.Run().SetProgressBox(&gui.Env().Progress());
  EXPECT_TRUE(stopShown);
  EXPECT_EQ(caption, "Searching");
  EXPECT_EQ(Lines(), before);
  EXPECT_FALSE(crier.isVisible());
  EXPECT_TRUE(Button("SearchButton")->isEnabled()) << "the window is no longer busy";
  RunSearch([](SearchForm& search) { search.OkButton()->click(); });  // the same search, not stopped
  // 27 matching reports and the parent line make 28. The search box still holds "marmalade", so
  // the stopped search has left nothing behind that would disturb this one.
  EXPECT_EQ(Lines().size(), 28u) << "the parent line and every third report";
  EXPECT_EQ(gui.Env().Progress().Caption(), "Searching");
}

}  // namespace

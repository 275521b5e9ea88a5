/*
 * Tests the search of the file list, from reading typed dates up to searching mail files on
 * several threads. The date tests call the parsing and box-checking functions directly on plain
 * strings. The two fixtures put a FileListCore over a fake view and a test environment: SearchTest
 * hands it made-up entries in its SetUp, while TextCriterionTest writes real files and has
 * BuildFileList read them, because the text criterion needs message bodies. A search narrows the
 * list in place, so independent searches within one test need the entries put back between them,
 * through SetEntries or BuildFileList.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "cabinet/DateStamps.h"
#include "filelist/ListFixtures.h"
#include "filelist/Searching.h"
#include "filelist/Sorting.h"
#include "platform/DoEvents.h"
#include "platform/ParallelChunks.h"
#include "support/FakeFileListView.h"
#include "support/TestEnvironment.h"

using namespace listfixture;

namespace {

// Stamps the last second of the day, 23:59:59. A "before" bound on that same day must still let
// the entry through, which a comparison against midnight would not do.
std::string DateTextOf(int year, int month, int day) {
  return StampText(fixture::Bytes().StampBytes(fixture::MakeStamp(year, month, day, 23, 59, 59)).str());
}

// Expected values are day numbers: 1995-01-14 is 34713 and 3/14/95 lies 59 days later, at 34772.
TEST(SearchDateTest, AcceptsMonthDayYearWithSlashesOrDashesAndIsoDates) {
  struct Case {
    const char* text;
    int32_t day;
  };
  // Two-digit years split between 29 and 30: "1/1/30" gives 10959, which is 1930, while "1/1/29"
  // gives 47119, beyond the 36525 of 12/31/99, so it is 2029. "3/4/05" is March 4, not April 3,
  // and blanks around the date are ignored.
  const Case valid[] = {
      {"3/14/95", 34772},  {"3/14/1995", 34772}, {"03-14-95", 34772}, {"3-14-1995", 34772},
      {"1/1/29", 47119},   {"1/1/30", 10959},    {"12/31/99", 36525}, {"2/29/96", 35124},
      {"2/29/00", 36585},  {"3/4/05", 38415},    {" 3/14/95 ", 34772},
      // Year first: the ISO order, whatever the date style.
      {"1995-01-14", 34713}, {"1995-1-14", 34713}, {"1995-03-14", 34772}, {"2000-02-29", 36585},
  };
  for (const Case& c : valid) {
    // No row expects -1, so a parser that returned true without writing the day would fail the
    // comparison.
    int32_t day = -1;
    EXPECT_TRUE(ParseSearchDate(c.text, day)) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
  }
}

TEST(SearchDateTest, RefusesEverythingElse) {
  // Near misses of the accepted forms: months and days out of range, February 29 in years without
  // one (1900 is not a leap year), missing or extra parts, mixed separators, a sign, and parts
  // with too many or too few digits.
  const char* invalid[] = {"",        "   ",      "13/1/95",  "0/1/95",    "1/0/95",  "2/30/95", "2/29/95",
                           "2/29/1900", "4/31/95", "3/14",     "3/14/995",  "3/14/",   "/14/95", "3//95",
                           "3/14-95", "3/14/95/1", "a/b/cc",  "3.14.95",   "March 14", "3/14/+95", "1995-02-29",
                           "1995-13-01", "1995-03-00", "1995-03", "19950-3-14", "1995-003-14"};
  for (const char* text : invalid) {
    // A refused text must leave the caller's variable as it was; 123 is there to show any write.
    int32_t day = 123;
    EXPECT_FALSE(ParseSearchDate(text, day)) << '"' << text << '"';
    EXPECT_EQ(day, 123) << text;
  }
}

// CheckDateBox returns true when it has refused the text, not when the date is good. Refusing
// shows the message and empties the string in place.
TEST(SearchDateTest, DateBoxLosingFocusEmptiesAnInvalidDate) {
  TestEnvironment env;
  std::string month13 = "13/01/95";
  env.Boxes().QueueAnswer(platform::Answer::Ok);
  EXPECT_TRUE(CheckDateBox(month13, env.Boxes()));
  EXPECT_EQ(month13, "");
  EXPECT_EQ(env.Boxes().ShownTexts(), std::vector<std::string>{"not in date format"});

  // An empty box means no bound, so it passes without a message just as a valid date does. The
  // count of one below still belongs to the month 13 above.
  std::string good = "3/14/95", empty;
  EXPECT_FALSE(CheckDateBox(good, env.Boxes()));
  EXPECT_FALSE(CheckDateBox(empty, env.Boxes()));
  EXPECT_EQ(good, "3/14/95");
  EXPECT_EQ(env.Boxes().Shown().size(), 1u);
}

// CheckDateBoxesOnOk looks at After first and stops at the first refusal, returning the box that
// the focus should go to. It empties the refused box and leaves the other one untouched, even when
// that one is invalid too.
TEST(SearchDateTest, OkNamesTheFirstBoxWithoutADateSoTheDialogStaysOnIt) {
  struct Case {
    std::string after, before;
    DateBox box;
    std::string afterLeft, beforeLeft;
  };
  const Case cases[] = {
      {"", "", DateBox::None, "", ""},
      {"3/14/95", "1995-03-20", DateBox::None, "3/14/95", "1995-03-20"},
      {"13/1/95", "3/20/95", DateBox::After, "", "3/20/95"},
      {"3/14/95", "soon", DateBox::Before, "3/14/95", ""},
      {"13/1/95", "soon", DateBox::After, "", "soon"},  // one message; Before is checked on the next Ok
  };
  for (const Case& c : cases) {
    TestEnvironment env;
    // An answer is queued just for the rows that expect a message box, one per row, because one Ok
    // reports at most one box.
    if (c.box != DateBox::None) env.Boxes().QueueAnswer(platform::Answer::Ok);
    std::string after = c.after, before = c.before;
    EXPECT_EQ(CheckDateBoxesOnOk(after, before, env.Boxes()), c.box) << c.after << " / " << c.before;
    EXPECT_EQ(after, c.afterLeft);
    EXPECT_EQ(before, c.beforeLeft);
    EXPECT_EQ(env.Boxes().ShownTexts(),
              c.box == DateBox::None ? std::vector<std::string>{} : std::vector<std::string>{"not in date format"});
  }
}

// Nine entries of mixed sorts. Those built with 20 are messages and stay candidates for a search;
// the ones with 0, 10 and 11 (a plain file and directories) drop out of any search, even one
// without criteria.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core.SetEntries({Parent(),
                     Entry("SUBDIR", 10, 10),
                     Entry("Lunch on FRIDAY", 20, 1, DateTextOf(1995, 3, 14), "Alice Smith", "Bob Jones"),
                     Entry("Modem trouble", 20, 2, DateTextOf(1995, 3, 15), "Carol", "ALL"),
                     Entry("friday notes", 20, 3, DateTextOf(1995, 3, 13)),
                     Entry("PLAIN.TXT", 0, 0),
                     Entry("Folder", 11, 11),
                     Entry("No date at all", 20, 5, ""),
                     Entry("info", 20, 4, DateTextOf(1996, 1, 1))});
    // Sets the key and passes the current on/off setting back unchanged. The expected lists below
    // are therefore in subject order ignoring case: "friday notes" comes before "Lunch on FRIDAY".
    core.SetSortOrder(SORT_SUBJECT, core.SortEnabled());
  }
  // Returns the captions of the core's own list after the search, not those of the view, which
  // some tests compare separately.
  std::vector<std::string> Search(const SearchCriteria& criteria) {
    SearchFileList(core, criteria);
    return Captions(core.Entries());
  }

  // The core is constructed from the view and the environment, so it has to be declared after
  // them: members are built in declaration order and destroyed in reverse.
  TestEnvironment env;
  FakeFileListView view;
  FileListCore core{view, env.Run()};
};

// The undated message stays here because no date bound is set. The view must show the same lines
// as the core, and neither the busy state nor the progress box may outlast the search.
TEST_F(SearchTest, EmptyCriteriaKeepEveryMessageAndTheParentLine) {
  EXPECT_EQ(Search({}), (std::vector<std::string>{"..", "friday notes", "info", "Lunch on FRIDAY", "Modem trouble",
                                                  "No date at all"}));
  EXPECT_EQ(view.Captions(), Captions(core.Entries()));
  EXPECT_FALSE(view.busy);
  EXPECT_FALSE(env.Progress().IsVisible());
}

TEST_F(SearchTest, TextCriteriaMatchAnywhereWithoutRegardToCase) {
  struct Case {
    const char* name;
    SearchCriteria criteria;
    std::vector<std::string> expected;
  };
  // The criteria are filled by position: subject, recipient, sender, after, before. In "all three
  // must match", the lunch entry satisfies subject and recipient, but its sender is Alice Smith,
  // so the parent line alone is left.
  const Case table[] = {
      {"subject in small letters", {"friday", "", "", "", ""}, {"..", "friday notes", "Lunch on FRIDAY"}},
      {"subject in the middle", {"DEM TROU", "", "", "", ""}, {"..", "Modem trouble"}},
      {"recipient", {"", "jones", "", "", ""}, {"..", "Lunch on FRIDAY"}},
      {"sender", {"", "", "CAROL", "", ""}, {"..", "Modem trouble"}},
      {"all three must match", {"friday", "bob", "carol", "", ""}, {".."}},
      {"no match", {"zzz", "", "", "", ""}, {".."}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    // Copied before the search and set again after it; otherwise a row would search what the row
    // before had left over.
    std::vector<FileEntry> original = core.Entries();
    EXPECT_EQ(Search(c.criteria), c.expected);
    core.SetEntries(original);
  }
}

TEST_F(SearchTest, DateBoundsAreInclusiveAndDropUndatedMessages) {
  struct Case {
    const char* name;
    const char* after;
    const char* before;
    std::vector<std::string> expected;
  };
  // One bound is enough to drop "No date at all". The wide range relies on the two-digit year
  // split, running from 1930 to 2029; read within one century its bounds would be crossed and
  // nothing would match.
  const Case table[] = {
      {"both bounds on one message's day", "3/14/95", "3/14/1995", {"..", "Lunch on FRIDAY"}},
      {"after only", "3/14/95", "", {"..", "info", "Lunch on FRIDAY", "Modem trouble"}},
      {"before only", "", "03-14-95", {"..", "friday notes", "Lunch on FRIDAY"}},
      {"before earlier than after", "3/15/95", "3/13/95", {".."}},
      {"a wide range", "1/1/30", "12/31/29", {"..", "friday notes", "info", "Lunch on FRIDAY", "Modem trouble"}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    std::vector<FileEntry> original = core.Entries();
    EXPECT_EQ(Search({"", "", "", c.after, c.before}), c.expected);
    core.SetEntries(original);
  }
}

// The narrowed list exists in the core and not on disk, so BuildFileList recovers the whole
// directory by reading it again. The five lines are "..", three mails and SUB.
TEST_F(SearchTest, ASecondSearchNarrowsTheFirstAndRebuildingRestoresTheDirectory) {
  env.WriteFile("D/A.MSG", Mail("Friday lunch", "Alice", "Bob"));
  env.WriteFile("D/B.MSG", Mail("Friday meeting", "Carol", "Bob"));
  env.WriteFile("D/C.MSG", Mail("Monday", "Alice", "Dan"));
  env.MakeDir("D/SUB");
  core.SetCurrentDir(env.DosDir("D"));
  core.BuildFileList();
  ASSERT_EQ(core.Entries().size(), 5u);

  EXPECT_EQ(Search({"friday", "", "", "", ""}), (std::vector<std::string>{"..", "Friday lunch", "Friday meeting"}));
  // Alice also sent "Monday", but the first search has already removed it, so this one cannot
  // bring it back.
  EXPECT_EQ(Search({"", "", "alice", "", ""}), (std::vector<std::string>{"..", "Friday lunch"}));
  EXPECT_EQ(Search({"monday", "", "", "", ""}), (std::vector<std::string>{".."}));

  core.BuildFileList();  // UnsearchButton
  EXPECT_EQ(core.Entries().size(), 5u);
  EXPECT_EQ(view.LineCount(), 5);
}

// The text criterion on real files: combined with the others, shown and stoppable in the
// progress box on long runs.
class TextCriterionTest : public ::testing::Test {
 protected:
  // Chooses the directory before it has any files. The list is not read here: WriteSmallFolder and
  // WriteReports call BuildFileList once they have written theirs.
  void SetUp() override {
    core.SetSortOrder(SORT_SUBJECT, core.SortEnabled());
    core.SetCurrentDir(env.DosDir("D"));
  }
  static std::string MailWith(const std::string& subject, const std::string& from, const std::string& body) {
    fixture::MailSpec mail;
    mail.header.subject = subject;
    mail.from = from;
    mail.to = "Bob";
    mail.body = body;
    return fixture::MakeMail(mail);
  }
  void WriteSmallFolder() {
    env.WriteFile("D/A.MSG", MailWith("Friday lunch", "Alice", "Shall we try the new Marmalade place?\r\n"));
    env.WriteFile("D/B.MSG", MailWith("Friday meeting", "Carol", "Agenda: budget, marmalade supply\r\n"));
    env.WriteFile("D/C.MSG", MailWith("Monday", "Alice", "Nothing about jam\r\n"));
    env.WriteFile("D/T.MSG", Thread("Breakfast thread"));  // its entry: "First post."
    // The one searched word follows 45,000 other characters, so a search that read just the
    // beginning of the body would miss it.
    env.WriteFile("D/BIG.MSG", MailWith("Big", "Dan", std::string(45000, 'x') + " quince\r\n"));
    // Holds the searched words but is not a message, so it must not turn up in any result.
    env.WriteFile("D/NOTES.TXT", "marmalade quince first post");
    env.MakeDir("D/SUB");
    core.BuildFileList();
  }
  // count mails "Report n", of which the ones that divide by three hold the word.
  void WriteReports(int count) {
    for (int i = 0; i < count; ++i) {
      std::string body = i % 3 == 0 ? "see the marmalade figures\r\n" : "nothing here\r\n";
      env.WriteFile("D/R" + std::to_string(i) + ".MSG", MailWith("Report " + std::to_string(i), "Alice", body));
    }
    // Has the word in its body but not "report" in its subject, which lets tests tell the text
    // criterion from the subject criterion. With the parent line the list has count + 2 entries.
    env.WriteFile("D/OTHER.MSG", MailWith("Other", "Alice", "marmalade"));
    core.BuildFileList();
  }
  std::vector<std::string> Search(const SearchCriteria& criteria) {
    SearchFileList(core, criteria);
    return Captions(core.Entries());
  }
  static SearchCriteria TextOnly(const std::string& text) {
    SearchCriteria criteria;
    criteria.Text = text;
    return criteria;
  }
  // Counts what lies in the environment's QUIRE directory; zero after the searches means they left
  // no files behind there.
  size_t OverflowFiles() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(env.Host("QUIRE")),
                                             std::filesystem::directory_iterator()));
  }

  TestEnvironment env;
  FakeFileListView view;
  FileListCore core{view, env.Run()};
};

TEST_F(TextCriterionTest, CombinesWithTheOtherCriteria) {
  WriteSmallFolder();
  const std::vector<FileEntry> all = core.Entries();
  struct Case {
    const char* name;
    SearchCriteria criteria;
    std::vector<std::string> expected;
  };
  // The text is the sixth criterion. "budget marmalade" drops "Friday lunch", which has just one
  // of the words, while quotes ask for the phrase. A text of blanks counts as no text criterion.
  const Case table[] = {
      {"text alone", {"", "", "", "", "", "MARMALADE"}, {"..", "Friday lunch", "Friday meeting"}},
      {"and the subject", {"meeting", "", "", "", "", "marmalade"}, {"..", "Friday meeting"}},
      {"and the sender", {"", "", "alice", "", "", "marmalade"}, {"..", "Friday lunch"}},
      {"and a date", {"", "", "", "1/1/96", "", "marmalade"}, {".."}},
      {"two words", {"", "", "", "", "", "budget marmalade"}, {"..", "Friday meeting"}},
      {"a thread entry", {"", "", "", "", "", "\"first post\""}, {"..", "Breakfast thread"}},
      {"beyond the overflow", {"", "", "", "", "", "quince"}, {"..", "Big"}},
      {"empty text", {"friday", "", "", "", "", ""}, {"..", "Friday lunch", "Friday meeting"}},
      {"blanks only", {"", "", "", "", "", "   "}, {"..", "Big", "Breakfast thread", "Friday lunch", "Friday meeting", "Monday"}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    core.SetEntries(all);
    EXPECT_EQ(Search(c.criteria), c.expected);
    EXPECT_EQ(view.Captions(), c.expected);
  }
  EXPECT_EQ(OverflowFiles(), 0u);
  EXPECT_FALSE(env.Progress().IsVisible());
}

// The total in the progress text is 120 and not 121, because the subject criterion is applied
// before the text one. The position is reported at every fiftieth message.
TEST_F(TextCriterionTest, ALongRunCountsTheMessagesThatPassedTheOtherCriteria) {
  WriteReports(120);
  SearchCriteria criteria = TextOnly("marmalade");
  criteria.Subject = "report";  // "Other" never reaches the text test
  std::vector<std::string> found = Search(criteria);
  EXPECT_EQ(found.size(), 41u);  // ".." and reports 0, 3, ..., 117
  EXPECT_EQ(env.Progress().Caption(), "Searching");
  std::vector<std::string> counts;
  for (const std::string& text : env.Progress().Texts()) {
    if (text.rfind("Searching", 0) == 0) counts.push_back(text);
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"Searching 0 of 120", "Searching 50 of 120", "Searching 100 of 120"}));
  EXPECT_FALSE(env.Progress().IsVisible());
  EXPECT_FALSE(env.Progress().StopButtonVisible());
  EXPECT_FALSE(view.busy);
}

TEST_F(TextCriterionTest, StopLeavesTheListAsItWas) {
  WriteReports(120);
  SearchFileList(core, {"report", "", "", "", "", ""});  // a first search narrows the list
  const std::vector<std::string> before = Captions(core.Entries());
  const auto linesBefore = view.Captions();
  ASSERT_EQ(before.size(), 121u);
  int turns = 0;
  // Presses Stop from inside the running search, at its thirtieth event turn, by when part of the
  // messages may already have been tested. None of that may show in the list.
  env.Run().SetEventTurnHook([this, &turns] {
    if (++turns == 30) env.Progress().PressStop();
  });
  std::vector<std::string> after = Search(TextOnly("marmalade"));
  // The hook refers to a local counter and would press Stop again in a later search, so it is
  // removed first.
  env.Run().SetEventTurnHook({});
  EXPECT_GE(turns, 30);
  EXPECT_EQ(after, before);
  EXPECT_EQ(view.Captions(), linesBefore);
  EXPECT_FALSE(env.Progress().IsVisible());
  EXPECT_FALSE(view.busy);
  // The next search starts afresh, and UnSearch brings back the whole directory.
  EXPECT_EQ(Search(TextOnly("marmalade")).size(), 41u);
  core.BuildFileList();
  EXPECT_EQ(core.Entries().size(), 122u);
}

TEST_F(TextCriterionTest, AShortRunShowsNoBoxAndIgnoresAnEarlierStop) {
  WriteSmallFolder();
  // Leaves a pressed Stop behind in a box that is hidden again. The search must not take it for
  // its own, or it would end with the list unchanged.
  env.Progress().ShowStopButton();
  env.Progress().PressStop();
  env.Progress().Hide();
  EXPECT_EQ(Search(TextOnly("marmalade")), (std::vector<std::string>{"..", "Friday lunch", "Friday meeting"}));
  for (const std::string& text : env.Progress().Texts()) EXPECT_EQ(text.rfind("Searching", 0), std::string::npos);
}

// Enough reports for four threads: the result is the one of one thread, the window is turned
// only on the calling thread, and a Stop from it ends the helpers' reads too.
TEST_F(TextCriterionTest, ManyMessagesAreReadOnSeveralThreadsAndOnlyTheCallerTurnsTheWindow) {
  WriteReports(1200);
  const std::vector<FileEntry> all = core.Entries();
  env.Run().SetReadThreadsCap(1);
  const std::vector<std::string> oneThread = Search(TextOnly("MARMALADE"));
  env.Run().SetReadThreadsCap(0);
  ASSERT_EQ(oneThread.size(), 402u);  // "..", reports 0, 3, ..., 1197 and Other
  const std::thread::id caller = std::this_thread::get_id();
  // Atomic because a wrong call would come from another thread; the plain counter is touched on
  // the calling thread alone.
  std::atomic<int> foreignTurns{0};
  int turns = 0;
  env.Run().SetEventTurnHook([&] {
    if (std::this_thread::get_id() != caller) ++foreignTurns;
    else ++turns;
  });
  // The single-thread run has narrowed the list, so the same entries go back in before the
  // comparison.
  core.SetEntries(all);
  EXPECT_EQ(Search(TextOnly("MARMALADE")), oneThread);
  EXPECT_EQ(foreignTurns.load(), 0);
  EXPECT_GT(turns, 0);
  env.Run().SetEventTurnHook([&] {
    if (++turns == 40) env.Progress().PressStop();
  });
  core.SetEntries(all);
  // The hook tests for exactly 40. Without this reset the turns counted in the previous search
  // could already be past it, and Stop would never be pressed.
  turns = 0;
  EXPECT_EQ(Search(TextOnly("marmalade")), Captions(all));
  env.Run().SetEventTurnHook({});
  EXPECT_FALSE(env.Progress().IsVisible());
}

}  // namespace

/*
 * Checks how printed text is laid out, by running PrintText against a RecordingPrinterSurface and
 * comparing what it recorded. Each recorded piece has an x, a y, its text and the physical page it
 * landed on, so the tests compare exact coordinates. A page starts with its three frame pieces
 * (title, date, page number) and the body pieces follow, an order that many tests rely on when
 * they index or slice the records. Later tests go through the printer installed in a RunContext,
 * make a surface fail in mid-job, and filter a job down to a page range.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/RecordingPrinterSurface.h"
#include "platform/FileError.h"
#include "platform/SystemServices.h"
#include "util/RunContext.h"
#include "viewer/Printing.h"

namespace {

// Every expected position is a multiple of this fixed character cell, 120 by 240 twips, so a
// column or a line converts to a coordinate by plain multiplication.
constexpr int W = RecordingPrinterSurface::kCharWidth;
constexpr int H = RecordingPrinterSurface::kLineHeight;

// Ten characters fit between the margins; five body lines fit on a page
// (y = 1440 .. 2400 = H - 1440).
constexpr int kNarrowWidth = 1440 + 10 * W;
// With H = 240 this is 3840. Body lines start at 1440, 1680, 1920, 2160 and 2400, and the next
// one, at 2640, would pass the bottom limit of 2400.
constexpr int kShortHeight = 2880 + 4 * H;

class PrintingTest : public ::testing::Test {
 protected:
  // The frame prints the date, so it is pinned to the literal that Frame expects; otherwise
  // results would change from day to day.
  void SetUp() override { platform::SetShortDateOverride("3/14/1995"); }
  void TearDown() override { platform::SetShortDateOverride(""); }
  RunContext run;  // no printer until a test installs one

  // Runs one complete job on a fresh surface and returns a copy of its record, which therefore
  // outlives the surface. Tests that pass another height must give the same height to Body or
  // Frame.
  PrintJobRecord Print(const std::string& text, int width = 12240, int height = 15840,
                       const std::string& title = "C:\\CAB\\GENERAL\\A.MSG") {
    RecordingPrinterSurface printer(width, height);
    PrintText(printer, title, text);
    return printer.Record();
  }

  // Lists the frame in printing order, because the tests compare whole vectors. The page number is
  // right-aligned to end 720 short of the edge: "Page 1" is 6 * 120 = 720 wide, so on a 12240 page
  // it starts at 10800.
  static std::vector<PrintedText> Frame(int page, int width, int height, const std::string& title) {
    const std::string pageText = "Page " + std::to_string(page);
    return {{(width - static_cast<int>(title.size()) * W) / 2, 600, title, page},
            {720, height - 720, "3/14/1995", page},
            {width - (static_cast<int>(pageText.size()) * W + 720), height - 720, pageText, page}};
  }
};

int LineY(int line) { return 1440 + line * H; }

TEST_F(PrintingTest, EmptyTextPrintsOneFramedPage) {
  auto job = Print("", 12240, 15840, "TITLE");
  EXPECT_EQ(job.texts, Frame(1, 12240, 15840, "TITLE"));
  EXPECT_EQ(job.texts[0].x, (12240 - 600) / 2);
  EXPECT_EQ(job.texts[2].x, 12240 - 720 - 6 * W);
  EXPECT_EQ(job.newPages, 0);
  EXPECT_EQ(job.endDocs, 1);
}

// Seven lines at five to a page make two pages, so three copies make six. Only the recorded page
// index is shifted for each copy; the texts stay as in the single job, which proves that every
// copy prints "Page 1" and "Page 2" again.
TEST_F(PrintingTest, CopiesGoIntoOneDocumentEachFromANewPageNumberedFromOne) {
  const std::string text = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7";  // two pages of the short page
  RecordingPrinterSurface single(kNarrowWidth, kShortHeight);
  PrintText(single, "T", text);
  RecordingPrinterSurface copies(kNarrowWidth, kShortHeight);
  PrintTextCopies(copies, "T", text, 3);
  const PrintJobRecord& one = single.Record();
  const PrintJobRecord& three = copies.Record();
  ASSERT_EQ(one.Pages(), 2);
  EXPECT_EQ(three.Pages(), 6);
  EXPECT_EQ(three.endDocs, 1);
  EXPECT_FALSE(three.printedAfterEnd);
  for (int copy = 0; copy < 3; ++copy) {
    for (int page = 1; page <= 2; ++page) {
      std::vector<PrintedText> expected = one.OnPage(page);
      for (auto& printed : expected) printed.page += copy * 2;
      EXPECT_EQ(three.OnPage(copy * 2 + page), expected) << "copy " << copy + 1 << ", page " << page;
    }
  }
}

TEST_F(PrintingTest, TitleCentringUsesIntegerDivision) {
  // 12241 - 5 * 120 = 11641, halved downwards.
  auto job = Print("", 12241, 15840, "ABCDE");
  EXPECT_EQ(job.texts[0], (PrintedText{5820, 600, "ABCDE", 1}));
}

// A tab moves on to the next multiple of ten columns, even when the position already is one:
// column 10 goes to 20, and column 13 goes to 20 as well. Only the last piece is checked, as
// blanks before the tab are pieces of their own.
TEST_F(PrintingTest, TabsAdvanceToColumnsOfTenZeroWidths) {
  struct Case {
    std::string text;
    int expectedColumn;
  };
  const std::vector<Case> cases = {
      {"\tX", 10},                 // at the margin
      {"0123456789\tX", 20},       // exactly at column 10
      {"0123456789012\tX", 20},    // at column 13
      {"ab\t\tX", 20},             // two tabs
      {"ab \tX", 10},              // a blank then a tab
      {"a\nb\tX", 10},             // columns restart on every line
  };
  for (const auto& c : cases) {
    auto body = Print(c.text).Body(15840);
    ASSERT_FALSE(body.empty()) << c.text;
    EXPECT_EQ(body.back().text, "X") << c.text;
    EXPECT_EQ(body.back().x, 720 + c.expectedColumn * W) << c.text;
  }
}

// The blank after "bbbbb" is printed at column 10, outside the margin, without starting a line.
// "cc" would then cover columns 11 and 12, so it moves to column 0 of the next line.
TEST_F(PrintingTest, WordsWrapAtTheRightMargin) {
  // "aaaa bbbbb" ends exactly at W - 720 and stays; "cc" does not fit after the blank.
  auto body = Print("aaaa bbbbb cc dd", kNarrowWidth).Body(15840);
  std::vector<PrintedText> expected = {
      {720, LineY(0), "aaaa", 1},     {720 + 4 * W, LineY(0), " ", 1},
      {720 + 5 * W, LineY(0), "bbbbb", 1}, {720 + 10 * W, LineY(0), " ", 1},
      {720, LineY(1), "cc", 1},       {720 + 2 * W, LineY(1), " ", 1},
      {720 + 3 * W, LineY(1), "dd", 1}};
  EXPECT_EQ(body, expected);
}

// The ten letters fill the line, so the blanks land in columns 10 to 12, past the margin. Only the
// next word wraps, and none of the blanks is carried over with it.
TEST_F(PrintingTest, BlanksNeverWrapAndAllArePrinted) {
  auto body = Print("aaaaaaaaaa   b", kNarrowWidth).Body(15840);
  ASSERT_EQ(body.size(), 5u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(body[i], (PrintedText{720 + (9 + i) * W, LineY(0), " ", 1}));
  EXPECT_EQ(body[4], (PrintedText{720, LineY(1), "b", 1}));
}

// After "ab " the 15 letters do not fit, and they would not fit on an empty line of ten either.
// The word still wraps just once and runs over the margin, and "cd" wraps again after it.
TEST_F(PrintingTest, WordWiderThanTheLineGetsALineOfItsOwnUnsplit) {
  const std::string longWord(15, 'L');
  auto body = Print("ab " + longWord + " cd", kNarrowWidth).Body(15840);
  std::vector<PrintedText> expected = {
      {720, LineY(0), "ab", 1},        {720 + 2 * W, LineY(0), " ", 1},
      {720, LineY(1), longWord, 1},    {720 + 15 * W, LineY(1), " ", 1},
      {720, LineY(2), "cd", 1}};
  EXPECT_EQ(body, expected);
}

TEST_F(PrintingTest, BlanksAfterALineFeedKeepTheIndentation) {
  auto body = Print("a\n   b").Body(15840);
  std::vector<PrintedText> expected = {
      {720, LineY(0), "a", 1},        {720, LineY(1), " ", 1},
      {720 + W, LineY(1), " ", 1},    {720 + 2 * W, LineY(1), " ", 1},
      {720 + 3 * W, LineY(1), "b", 1}};
  EXPECT_EQ(body, expected);
}

TEST_F(PrintingTest, ControlCharactersOtherThanLineFeedTabAndBlankPrintNothing) {
  struct Case {
    std::string text;
    std::vector<PrintedText> body;
  };
  // A carriage return takes no width, so in "a\rb" the b follows directly in column 1. The
  // explicit length 5 keeps the embedded zero byte in the string, and the literal is split before
  // "c" because c would otherwise be read as another hex digit of the escape.
  const std::vector<Case> cases = {
      {"a\r\nb", {{720, LineY(0), "a", 1}, {720, LineY(1), "b", 1}}},
      {"a\r\n\r\nb", {{720, LineY(0), "a", 1}, {720, LineY(2), "b", 1}}},
      {"a\rb", {{720, LineY(0), "a", 1}, {720 + W, LineY(0), "b", 1}}},
      {std::string("a\0b\x1f" "c", 5),
       {{720, LineY(0), "a", 1}, {720 + W, LineY(0), "b", 1}, {720 + 2 * W, LineY(0), "c", 1}}},
      // Bytes above 127 (code page 1252 letters) belong to words.
      {"caf\xe9 \x93x\x94", {{720, LineY(0), "caf\xe9", 1}, {720 + 4 * W, LineY(0), " ", 1},
                             {720 + 5 * W, LineY(0), "\x93x\x94", 1}}},
  };
  for (const auto& c : cases) {
    auto job = Print(c.text);
    EXPECT_EQ(job.Body(15840), c.body) << testing::PrintToString(c.text);
    EXPECT_EQ(job.newPages, 0);
  }
}

// Twelve lines at five to a page give pages of 5, 5 and 2 lines. The label on page 3, line index 1
// is (3 - 1) * 5 + 1 + 1 = 12, so a line lost or doubled at a page break would show.
TEST_F(PrintingTest, LineFeedsBreakPagesBelowTheBottomMarginWithAFrameEach) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "L" + std::to_string(i) + (i < 12 ? "\n" : "");
  auto job = Print(text, 12240, kShortHeight, "T");
  EXPECT_EQ(job.newPages, 2);
  EXPECT_EQ(job.endDocs, 1);
  for (int page = 1; page <= 3; ++page) {
    auto onPage = job.OnPage(page);
    auto frame = Frame(page, 12240, kShortHeight, "T");
    ASSERT_GE(onPage.size(), 3u);
    EXPECT_EQ(std::vector<PrintedText>(onPage.begin(), onPage.begin() + 3), frame) << page;
    const int lines = page < 3 ? 5 : 2;
    ASSERT_EQ(onPage.size(), 3u + lines) << page;
    for (int line = 0; line < lines; ++line) {
      EXPECT_EQ(onPage[3 + line],
                (PrintedText{720, LineY(line), "L" + std::to_string((page - 1) * 5 + line + 1), page}));
    }
  }
}

TEST_F(PrintingTest, AFullPageWithoutAFollowingLineFeedStaysOnePage) {
  auto job = Print("1\n2\n3\n4\n5", 12240, kShortHeight);
  EXPECT_EQ(job.newPages, 0);
  EXPECT_EQ(job.Body(kShortHeight).back(), (PrintedText{720, 2400, "5", 1}));
}

// The first word of the fifth line ends at column 8, and the second would end at column 17 of ten.
// Wrapping moves it below 2400, so it opens page 2, after that page's frame.
TEST_F(PrintingTest, AWrapAtTheLastLineBreaksThePage) {
  auto job = Print("1\n2\n3\n4\naaaaaaaa bbbbbbbb", kNarrowWidth, kShortHeight, "T");
  EXPECT_EQ(job.newPages, 1);
  auto page2 = job.OnPage(2);
  ASSERT_EQ(page2.size(), 4u);
  EXPECT_EQ(std::vector<PrintedText>(page2.begin(), page2.begin() + 3), Frame(2, kNarrowWidth, kShortHeight, "T"));
  EXPECT_EQ(page2[3], (PrintedText{720, 1440, "bbbbbbbb", 2}));
}

TEST_F(PrintingTest, EveryCallThroughThePrinterInForceIsItsOwnJobFromPageOne) {
  RecordingPrinters printers(run, 12240, kShortHeight);
  PrintText(run, "T", "1\n2\n3\n4\n5\n6");
  PrintText(run, "T", "x");
  ASSERT_EQ(printers.Jobs().size(), 2u);
  EXPECT_EQ(printers.Jobs()[0]->newPages, 1);
  EXPECT_EQ(printers.Jobs()[1]->newPages, 0);
  EXPECT_EQ(printers.Jobs()[1]->texts[2].text, "Page 1");
  for (const auto& job : printers.Jobs()) {
    EXPECT_EQ(job->endDocs, 1);
    EXPECT_FALSE(job->printedAfterEnd);
  }
  EXPECT_EQ(RecordingPrinters::BodyText(*printers.Jobs()[0], kShortHeight), "1\n2\n3\n4\n5\n6");
}

// The fixture's run has no printer installed here. FAIL reports a call that returns normally, and
// an exception of another type is not caught, so it fails the test too.
TEST_F(PrintingTest, WithoutAPrinterTheCallFailsWithPrinterError) {
  try {
    PrintText(run, "T", "x");
    FAIL() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.Number(), ERR_PRINTER);
  }
}

// Accepts the first page and throws when a second is started, which puts the failure in the middle
// of a job.
class FailingSurface : public RecordingPrinterSurface {
 public:
  void NewPage() override { throw platform::FileError(ERR_PRINTER, "Printer error"); }
};

TEST_F(PrintingTest, BusyPointerIsShownForTheJobAndRestoredWhenThePrinterFails) {
  std::vector<bool> calls;
  SetPrintBusyHook([&](bool busy) { calls.push_back(busy); });
  RecordingPrinterSurface good;
  PrintText(good, "T", "x");
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));

  calls.clear();
  FailingSurface failing;
  // The constructor taking a size is not inherited, so the short page is set afterwards. Six lines
  // then need a second page, which triggers the throw.
  failing.SetPageSize(12240, kShortHeight);
  EXPECT_THROW(PrintText(failing, "T", "1\n2\n3\n4\n5\n6"), platform::FileError);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(failing.Record().endDocs, 0);
  // The hook holds a reference to the local vector, so it must be cleared before the vector goes
  // out of scope.
  SetPrintBusyHook({});
}

}  // namespace

namespace {

// A range keeps exactly its pages, each as the whole document prints it.
TEST(PageRangeTest, OnlyThePagesOfTheRangeReachThePrinterAsTheyWouldPrint) {
  std::string text;
  for (int line = 1; line <= 40; ++line) text += "line " + std::to_string(line) + "\r\n";
  platform::SetShortDateOverride("3/14/1995");
  RecordingPrinterSurface whole(12240, 4000);
  PrintText(whole, "T", text);
  const int pages = whole.Record().Pages();
  ASSERT_GE(pages, 5);
  struct Range {
    int first, last;
    int expectedPages;
  };
  // The third range starts on the last page and runs past the end, so one page is kept. The last
  // range covers the whole document and must change nothing.
  const Range ranges[] = {{2, 3, 2}, {1, 1, 1}, {pages, pages + 4, 1}, {1, pages, pages}};
  for (const Range& range : ranges) {
    RecordingPrinterSurface kept(12240, 4000);
    PageRangeSurface pagesOnly(kept, range.first, range.last);
    PrintText(pagesOnly, "T", text);
    SCOPED_TRACE(std::to_string(range.first) + "-" + std::to_string(range.last));
    EXPECT_EQ(kept.Record().Pages(), range.expectedPages);
    EXPECT_EQ(kept.Record().endDocs, 1);
    for (int page = 0; page < range.expectedPages; ++page) {
      std::vector<PrintedText> expected = whole.Record().OnPage(range.first + page);
      // Kept pages are counted from 1 on the receiving surface, while their printed "Page n" text
      // keeps the number from the whole document.
      for (auto& printed : expected) printed.page = page + 1;
      EXPECT_EQ(kept.Record().OnPage(page + 1), expected) << "page " << range.first + page;
    }
  }
  platform::SetShortDateOverride("");
}

}  // namespace

/*
 * Six stored bytes become month-first text, which is then shown in the chosen date style or turned
 * into a day number for ordering. That text is the common form between the steps, so display and
 * ordering can be checked from literal texts. Dates no calendar has are converted too, and empty
 * text stands for a missing stamp.
 */
#include <gtest/gtest.h>

#include "cabinet/DateStamps.h"
#include "platform/BinaryFile.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"
#include "util/RunContext.h"

namespace {

// Arguments follow the stored byte order, seconds first and year last. The braces keep zero bytes,
// so the result is six bytes long whatever the values.
std::string StampBytes(uint8_t s, uint8_t m, uint8_t h, uint8_t d, uint8_t mo, uint8_t y) {
  return std::string{static_cast<char>(s), static_cast<char>(m), static_cast<char>(h),
                     static_cast<char>(d), static_cast<char>(mo), static_cast<char>(y)};
}

TEST(StampText, FormatsEveryField) {
  // The year byte counts from 1970: 25 gives 1995 and 255 gives 2225. Values out of range, such as
  // hour 255, are printed as they stand, while five bytes give no text at all.
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {StampBytes(7, 5, 9, 14, 3, 25), "9:05:07   3-14-1995"},
      {StampBytes(0, 0, 0, 1, 1, 0), "0:00:00   1-1-1970"},
      {StampBytes(59, 59, 23, 31, 12, 29), "23:59:59   12-31-1999"},
      {StampBytes(10, 10, 10, 10, 10, 255), "10:10:10   10-10-2225"},
      {StampBytes(200, 100, 255, 99, 250, 35), "255:100:200   250-99-2005"},
      {StampBytes(255, 255, 255, 255, 255, 255), "255:255:255   255-255-2225"},
      {StampBytes(0, 0, 0, 0, 0, 0), "0:00:00   0-0-1970"},
      {StampBytes(7, 5, 9, 14, 3, 25).substr(0, 5), ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StampText(c.bytes), c.text) << c.text;
}

TEST(ReadStamp, ShortStampGivesEmptyTextWithoutError) {
  TestEnvironment env;
  env.WriteFile("S.BIN", StampBytes(7, 5, 9, 14, 3, 25) + std::string("\x01\x02\x03", 3));
  auto file = platform::BinaryFile::OpenRead(env.Drives(), env.Dos("S.BIN"));
  EXPECT_EQ(ReadStamp(file), "9:05:07   3-14-1995");
  EXPECT_EQ(file.Position(), 6);
  // Nine bytes were written, so only three of the six needed are left here. Both calls must return
  // empty text without throwing.
  EXPECT_EQ(ReadStamp(file), "");
  EXPECT_EQ(ReadStamp(file), "");
}

TEST(DateStyle, DisplayFollowsTheStyleCode) {
  const std::string text = "9:05:07   3-14-1995";
  struct Case {
    int16_t style;
    std::string both, dateOnly;
  } cases[] = {
      {AmericanStyle, text, "3-14-1995"},
      {EuropeanStyle, "9:05:07  14-3-1995", "14-3-1995"},
      {0, "9:05:07  14-3-1995", "14-3-1995"},   // not set yet: day first
      {7, "9:05:07  14-3-1995", "14-3-1995"},
      {-2, "9:05:07  14-3-1995", "14-3-1995"},
  };
  for (const Case& c : cases) {
    RunContext run;
    run.SetDateStyle(c.style);
    // Unknown codes are kept unchanged; the fall back to day first happens only when a text is
    // displayed.
    EXPECT_EQ(run.GetDateStyle(), c.style);
    EXPECT_EQ(DateForDisplay(text, run.GetDateStyle()), c.both) << c.style;
    EXPECT_EQ(DateOnlyForDisplay(text, run.GetDateStyle()), c.dateOnly) << c.style;
    EXPECT_EQ(DateForDisplay("", c.style), "") << c.style;
    EXPECT_EQ(DateOnlyForDisplay("", c.style), "") << c.style;
  }
}

TEST(DateStyle, LeadingZerosOnlyOnMinutesAndSeconds) {
  std::string text = StampText(StampBytes(3, 4, 1, 2, 5, 30));
  ASSERT_EQ(text, "1:04:03   5-2-2000");
  EXPECT_EQ(DateForDisplay(text, EuropeanStyle), "1:04:03  2-5-2000");
}

TEST(StampDayNumber, KnownDays) {
  // Month 255 is 21 years and 3 months, so 2225 becomes March 2246 and day 255 counts on from
  // there. Unreadable text gives 0, the same number as 12-30-1899.
  struct Case {
    std::string text;
    int32_t day;
  } cases[] = {
      {"0:00:00   12-30-1899", 0},
      {"0:00:00   1-1-1900", 2},
      {"0:00:00   1-1-1970", 25569},
      {"9:05:07   3-14-1995", 34772},
      {"0:00:00   3-1-2000", 36586},
      {"0:00:00   13-1-1994", DayNumberOfDate(1995, 1, 1)},    // month 13: January next year
      {"0:00:00   3-0-1995", DayNumberOfDate(1995, 2, 28)},    // day 0: last day before
      {"0:00:00   0-1-1995", DayNumberOfDate(1994, 12, 1)},    // month 0: December before
      {"0:00:00   2-30-1996", DayNumberOfDate(1996, 3, 1)},    // leap February rolls to March
      {"0:00:00   255-255-2225", DayNumberOfDate(2246, 3, 255)},
      {"", 0},
      {"garbage", 0},
      {"9:05:07   3-x-1995", 0},
      {"9:05:07   3-14", 0},
      {"0:00:00   1-1-999999999", 0},  // beyond every 32-bit day number
  };
  for (const Case& c : cases) EXPECT_EQ(StampDayNumber(c.text), c.day) << c.text;
}

// A day number takes no date style: it orders the dates whichever style shows them.
TEST(DateStyle, DayNumbersOrderLikeTheDatesInEitherStyle) {
  // Here 1-2-1990 is January 2 and 2-1-1990 is February 1; reading them day first would reverse
  // that pair.
  const std::string ordered[] = {"23:59:59   12-31-1989", "0:00:00   1-1-1990", "0:00:00   1-2-1990",
                                 "0:00:00   2-1-1990", "0:00:00   1-1-1991", "0:00:00   12-9-1991"};
  for (size_t i = 1; i < std::size(ordered); ++i) {
    EXPECT_LT(StampDayNumber(ordered[i - 1]), StampDayNumber(ordered[i])) << ordered[i];
  }
}

}  // namespace

/*
 * Reads the stamps' date texts, picks the date a message will carry and writes dates in the two
 * forms mail needs. ChooseDate tries both stamps through BelievableDate, which parses the text and
 * compares it with the file's time, and falls back on that time. The comparisons and the weekday
 * both rest on DayNumberOfDate, and no step converts between zones.
 */
#include "mail/MailDate.h"

#include <cstdio>
#include <ctime>

#include "cabinet/DateStamps.h"

namespace mail {
namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDaysIn[month - 1];
}

// Day 0 of the day numbers, 30 December 1899, was a Saturday.
const char* DayName(const MailDateTime& when) {
  // Adding 6 puts day 0 on index 6, "Sat". 14 March 1995 is day 34772, and 34778 % 7 is 2, "Tue".
  return kDays[(DayNumberOfDate(when.year, when.month, when.day) + 6) % 7];
}

bool IsValid(const MailDateTime& t) {
  // The month is tested before DaysInMonth is called, because that function uses it as an array
  // index.
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) && t.hours <= 23 &&
         t.minutes <= 59 && t.seconds <= 59;
}

constexpr int kFirstBelievableYear = 1979;
constexpr int64_t kSecondsPerDay = 86400;

int64_t SecondsOf(const MailDateTime& t) {
  // Widened before the multiplication: day 34772 gives 3004300800 seconds, more than a 32-bit int
  // holds.
  return int64_t{DayNumberOfDate(t.year, t.month, t.day)} * kSecondsPerDay + t.hours * 3600 + t.minutes * 60 +
         t.seconds;
}

std::optional<MailDateTime> BelievableDate(const std::string& dateText, const MailDateTime& fileTime) {
  std::optional<MailDateTime> when = ParseDateText(dateText);
  if (!when || when->year < kFirstBelievableYear) return std::nullopt;
  // With a file written on 14 March at 09:05:07, a stamp of 15 March 09:05:07 still passes and one
  // a second later does not.
  if (SecondsOf(*when) > SecondsOf(fileTime) + kSecondsPerDay) return std::nullopt;
  return when;
}

}  // namespace

std::optional<MailDateTime> ParseDateText(const std::string& dateText) {
  MailDateTime t;
  char tail = 0;
  // The text is made by the reader: H:MM:SS, three blanks, M-D-YYYY.
  int fields = std::sscanf(dateText.c_str(), "%2d:%2d:%2d   %2d-%2d-%4d%c", &t.hours, &t.minutes, &t.seconds, &t.month,
                           &t.day, &t.year, &tail);
  // A seventh field means that text follows the year: "3-14-19951" reads as year 1995 with a tail
  // of "1" and is refused.
  if (fields != 6 || !IsValid(t)) return std::nullopt;
  return t;
}

std::string Rfc5322Date(const MailDateTime& when) {
  // The names come from the tables above and not from strftime, whose names follow the process's
  // locale.
  char text[40];
  std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d -0000", DayName(when), when.day,
                kMonths[when.month - 1], when.year, when.hours, when.minutes, when.seconds);
  return text;
}

std::string AsctimeDate(const MailDateTime& when) {
  char text[40];
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", DayName(when), kMonths[when.month - 1], when.day,
                when.hours, when.minutes, when.seconds, when.year);
  return text;
}

MailDateTime LocalDateTimeOf(int64_t epochSeconds) {
  const auto seconds = static_cast<std::time_t>(epochSeconds);
  std::tm local{};
  // A time that cannot be converted becomes the default, midnight on 1 January 1970.
  if (localtime_r(&seconds, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

const char* DateSourceText(DateSource source) {
  switch (source) {
    case DateSource::SecondStamp: return "second stamp";
    case DateSource::FileTime: return "file time";
    case DateSource::OwnStamp: break;
  }
  return "";
}

ChosenDate ChooseDate(const std::string& ownStamp, const std::string& secondStamp, const MailDateTime& fileTime) {
  if (auto own = BelievableDate(ownStamp, fileTime)) return {*own, DateSource::OwnStamp};
  if (auto second = BelievableDate(secondStamp, fileTime)) return {*second, DateSource::SecondStamp};
  return {fileTime, DateSource::FileTime};
}

}  // namespace mail

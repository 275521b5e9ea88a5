#include "cabinet/DateStamps.h"

#include <charconv>

#include "platform/BinaryFile.h"

namespace {

// The pieces of a date text: the time with two of its three blanks, and month, day, year.
struct DateParts {
  std::string timePart;
  std::string month, day, year;
  bool valid = false;
};

DateParts SplitDateText(const std::string& dateText) {
  DateParts parts;
  size_t blank = dateText.find(' ');
  if (blank == std::string::npos) return parts;
  parts.timePart = dateText.substr(0, blank + 2);
  std::string datePart = blank + 3 <= dateText.size() ? dateText.substr(blank + 3) : "";
  size_t first = datePart.find('-');
  size_t second = first == std::string::npos ? first : datePart.find('-', first + 1);
  if (second == std::string::npos) return parts;
  parts.month = datePart.substr(0, first);
  parts.day = datePart.substr(first + 1, second - first - 1);
  parts.year = datePart.substr(second + 1);
  parts.valid = true;
  return parts;
}

bool ParseNumber(const std::string& text, int32_t& value) {
  if (text.empty() || text.size() > 9) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar, month 1..12.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

}  // namespace

std::string StampText(std::string_view bytes) {
  if (bytes.size() < 6) return "";
  auto field = [&](int index) { return static_cast<int>(static_cast<uint8_t>(bytes[index])); };
  // "h:mm:ss   m-d-yyyy" built in place: a scan formats one per file. Fields are bytes (at
  // most three digits), the year 1970 to 2225.
  char text[32];  // "255:255:255   255-255-2225" at the most
  char* at = text;
  auto put = [&at](int value, bool twoDigits) {
    if (value >= 100) *at++ = static_cast<char>('0' + value / 100);
    if (value >= 10 || twoDigits) *at++ = static_cast<char>('0' + value / 10 % 10);
    *at++ = static_cast<char>('0' + value % 10);
  };
  put(field(2), false);
  *at++ = ':';
  put(field(1), true);
  *at++ = ':';
  put(field(0), true);
  for (int i = 0; i < 3; ++i) *at++ = ' ';
  put(field(4), false);
  *at++ = '-';
  put(field(3), false);
  *at++ = '-';
  const int year = 1970 + field(5);
  for (int unit : {1000, 100, 10, 1}) *at++ = static_cast<char>('0' + year / unit % 10);
  return std::string(text, at);
}

std::string ReadStamp(platform::BinaryFile& file) { return StampText(file.ReadUpToView(6)); }

std::string DateForDisplay(const std::string& dateText, int16_t dateStyle) {
  if (dateStyle == AmericanStyle) return dateText;
  DateParts parts = SplitDateText(dateText);
  if (!parts.valid) return dateText;
  return parts.timePart + parts.day + "-" + parts.month + "-" + parts.year;
}

std::string DateOnlyForDisplay(const std::string& dateText, int16_t dateStyle) {
  DateParts parts = SplitDateText(dateText);
  if (!parts.valid) return dateText;
  if (dateStyle == AmericanStyle) return parts.month + "-" + parts.day + "-" + parts.year;
  return parts.day + "-" + parts.month + "-" + parts.year;
}

int32_t StampDayNumber(const std::string& dateText) {
  DateParts parts = SplitDateText(dateText);
  int32_t month = 0, day = 0, year = 0;
  if (!parts.valid || !ParseNumber(parts.month, month) || !ParseNumber(parts.day, day) ||
      !ParseNumber(parts.year, year)) {
    return 0;
  }
  return DayNumberOfDate(year, month, day);
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int32_t DayNumberOfDate(int32_t year, int32_t month, int32_t day) {
  // Month and day roll over: month 13 is January of the next year, day 0 the last day of
  // the month before.
  int64_t months = static_cast<int64_t>(year) * 12 + (static_cast<int64_t>(month) - 1);
  int64_t normalYear = months >= 0 ? months / 12 : (months - 11) / 12;
  int64_t normalMonth = months - normalYear * 12 + 1;
  int64_t days = DaysFromCivil(normalYear, normalMonth, 1) + (static_cast<int64_t>(day) - 1);
  days -= DaysFromCivil(1899, 12, 30);
  // A date that no 32-bit day number reaches counts as no date.
  return days < INT32_MIN || days > INT32_MAX ? 0 : static_cast<int32_t>(days);
}

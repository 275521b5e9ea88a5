#pragma once
// 6-byte date stamps, their fixed date text ("9:05:07   3-14-1995"), the date style codes
// and the values derived from a date text. The style in force is the run's (RunContext).
#include <cstdint>
#include <string>
#include <string_view>

namespace platform { class BinaryFile; }

constexpr int16_t AmericanStyle = 2;
constexpr int16_t EuropeanStyle = 1;


// The date text of 6 stamp bytes (seconds, minutes, hours, day, month, year - 1970); an
// empty text when fewer than 6 bytes are given.
std::string StampText(std::string_view bytes);
// Reads the next 6 bytes; fewer than 6 give an empty text (no error).
std::string ReadStamp(platform::BinaryFile& file);

// The date text as the style shows it; every code other than AmericanStyle shows day first.
std::string DateForDisplay(const std::string& dateText, int16_t dateStyle);
std::string DateOnlyForDisplay(const std::string& dateText, int16_t dateStyle);
// Days from 30 December 1899; 0 when the text is not a date text.
int32_t StampDayNumber(const std::string& dateText);
// The day number of a calendar date; month and day roll over as in calendar arithmetic.
int32_t DayNumberOfDate(int32_t year, int32_t month, int32_t day);
// The days of a month (1 to 12) of the Gregorian calendar.
int32_t DaysInMonth(int32_t year, int32_t month);

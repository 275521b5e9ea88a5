// libFuzzer entry point for the date parsers: the search dialog's date text in both date
// styles, and a stamp's six bytes turned into a date text and the values made from it.
#include <string>

#include "cabinet/DateStamps.h"
#include "filelist/Searching.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int16_t style : {AmericanStyle, EuropeanStyle}) {
    int32_t day = 0;
    // Every accepted date is a real day of a year that four digits can name.
    if (ParseSearchDate(text, day) && (day < DayNumberOfDate(1, 1, 1) || day > DayNumberOfDate(9999, 12, 31)))
      __builtin_trap();
    const std::string stamp = StampText(text.substr(0, 6));
    if (size < 6 && !stamp.empty()) __builtin_trap();
    DateForDisplay(stamp, style);
    DateOnlyForDisplay(stamp, style);
    StampDayNumber(stamp);
    DateForDisplay(text, style);
    DateOnlyForDisplay(text, style);
    StampDayNumber(text);
  }
  return 0;
}

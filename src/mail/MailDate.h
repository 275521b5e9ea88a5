#pragma once
// The date texts of the stamps ("9:05:07   3-14-1995") as mail dates. The stamps carry no
// zone, so the RFC 5322 form says -0000 (local time of an unknown zone).
#include <optional>
#include <string>

namespace mail {

struct MailDateTime {
  int year = 1970, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0;
};

// The date and time of a date text; nothing when it is not a valid date and time.
std::optional<MailDateTime> ParseDateText(const std::string& dateText);

// "Tue, 14 Mar 1995 09:05:07 -0000"
std::string Rfc5322Date(const MailDateTime& when);
// "Tue Mar 14 09:05:07 1995", as asctime writes it (the day padded with a blank).
std::string AsctimeDate(const MailDateTime& when);

}  // namespace mail

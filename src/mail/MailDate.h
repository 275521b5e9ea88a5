#pragma once
// The date texts of the stamps ("9:05:07   3-14-1995") as mail dates. The stamps carry no
// zone, so the RFC 5322 form says -0000 (local time of an unknown zone).
#include <cstdint>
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

// Seconds since the epoch (a file's modification time) in the local time of this machine,
// the time the stamps were written in.
MailDateTime LocalDateTimeOf(int64_t epochSeconds);

// Where a message's date came from.
enum class DateSource { OwnStamp, SecondStamp, FileTime };
const char* DateSourceText(DateSource source);  // "second stamp", "file time"; "" for its own

struct ChosenDate {
  MailDateTime when;
  DateSource source = DateSource::OwnStamp;
};

// The first believable stamp of the candidates (the message's own first), else the file's
// time. A stamp is believable when it is a valid date, not before 1979 and not more than a
// day after the file was last written (a stamp byte of 255 makes the year 2225).
ChosenDate ChooseDate(const std::string& ownStamp, const std::string& secondStamp, const MailDateTime& fileTime);

}  // namespace mail

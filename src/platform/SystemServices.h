#pragma once
// Small services of the old system: a pseudo-random fraction, the short date format, and the
// two directories the program keeps files in.
#include <functional>
#include <string>

#include "platform/Drives.h"

namespace platform {

// A fraction in [0, 1), as the old Rnd.
double Rnd();
// Replaces the source (tests make clashes reproducible); empty restores the default.
void SetRandomSource(std::function<double()> source);

// Today's date in the system's short date format (m/d/yyyy here); tests may fix it.
std::string ShortDateToday();
void SetShortDateOverride(const std::string& text);  // empty: the real date

// The Windows directory as a DOS path without trailing backslash: the host directory in
// QUIRE_WINDIR, else $XDG_CONFIG_HOME/quire or ~/.config/quire, created when missing.
// Throws FileError when it does not lie under a mapped drive; the default directory that
// lies on no drive becomes a drive of its own in the table.
std::string GetWindowsDirectory(DriveTable& drives);
// The program's own directory (overflow files), DOS path without trailing backslash: the
// host directory in QUIRE_PROGDIR, else $XDG_CACHE_HOME/quire or ~/.cache/quire (mode 0700).
std::string GetProgramDirectory(DriveTable& drives);

}  // namespace platform

#pragma once
// The settings file "Quire20.ini" in the Windows directory, section [Quire20].
#include <optional>
#include <string>

#include "util/SettingsKeys.h"

namespace platform {
class DriveTable;
}

inline constexpr const char* kSettingsSection = "Quire20";
inline constexpr const char* kSettingsFileName = "Quire20.ini";

// GetWindowsDirectoryPath(drives) + "Quire20.ini".
std::string SettingsFilePath(platform::DriveTable& drives);
// Writes the eight default lines to a new file (never over an existing one), readable by
// its owner only: it names the user's directories. Throws
// platform::FileError; a file that could not be written completely is removed again.
void CreateSettingsFile(const platform::DriveTable& drives, const std::string& path);
// Locates the file, creates it when missing, reads it and registers it with a copy of drives. A file that exists
// but cannot be read gives the message that says so (the frame shows it once): the session
// then runs on the defaults and writes nothing over it. Throws platform::FileError.
std::optional<std::string> OpenSettingsFile(platform::DriveTable& drives);
// True when the session's settings file could not be read (it is left alone).
bool SettingsFileUnreadable();
// The message for a settings file that cannot be read.
std::string UnreadableSettingsText(const std::string& path, const std::string& reason);

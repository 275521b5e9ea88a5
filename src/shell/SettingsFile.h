#pragma once
// The settings file "Quire20.ini" in the Windows directory, section [Quire20].
#include <string>

inline constexpr const char* kSettingsSection = "Quire20";
inline constexpr const char* kSettingsFileName = "Quire20.ini";

// The keys, with their defaults for a key missing from the file.
inline constexpr const char* kKeyCabinetDir = "CabinetDir";        // default ""
inline constexpr const char* kKeyLastTargetDir = "LastTargetDir";  // default ""
inline constexpr const char* kKeyLastDir = "LastDir";              // default ""
inline constexpr const char* kKeyDateStyle = "DateStyle";
inline constexpr const char* kKeySortPriority = "SortPriority";
inline constexpr const char* kKeySortOn = "SortOn";
inline constexpr const char* kKeyVersion = "version";  // written at creation only
inline constexpr int kDefaultDateStyle = 2;  // American
inline constexpr int kDefaultSortPriority = 1;
inline constexpr int kDefaultSortOn = 1;

// GetWindowsDirectoryPath() + "Quire20.ini".
std::string SettingsFilePath();
// Writes the eight default lines to a new file (never over an existing one). Throws
// platform::FileError; a file that could not be written completely is removed again.
void CreateSettingsFile(const std::string& path);
// Locates the file, creates it when missing, reads it and registers it. A file that exists
// but cannot be read is reported once in a message box: the session then runs on the
// defaults and writes nothing over it. Throws platform::FileError.
void OpenSettingsFile();
// True when the session's settings file could not be read (it is left alone).
bool SettingsFileUnreadable();
// The message for a settings file that cannot be read.
std::string UnreadableSettingsText(const std::string& path, const std::string& reason);

#pragma once
// The settings file "Quire20.ini" in the Windows directory, section [Quire20].
#include <string>

inline constexpr const char* kSettingsSection = "Quire20";
inline constexpr const char* kSettingsFileName = "Quire20.ini";

// GetWindowsDirectoryPath() + "Quire20.ini".
std::string SettingsFilePath();
// Writes the eight default lines to a new file.
void CreateSettingsFile(const std::string& path);
// Locates the file, creates it when missing and registers it.
void OpenSettingsFile();

#pragma once
// Small routines on DOS paths and 8.3 names. Directory paths kept by the program always end
// with a backslash.
#include <cstdint>
#include <string>

namespace platform {
class DriveTable;
class MessageBoxes;
}

std::string AddBackslash(const std::string& path);
std::string RemoveBackslash(const std::string& path);
// An existing directory with trailing backslash, else the root of its drive when the drive
// answers, else "c:\" (after a message box with the error's text when the check failed).
std::string ValidateDirectory(const platform::DriveTable& drives, const std::string& path,
                              platform::MessageBoxes& boxes);
std::string ParentDirectory(const std::string& path);
// The Windows directory with a trailing backslash.
std::string GetWindowsDirectoryPath(platform::DriveTable& drives);
// The program's own directory (overflow files) with a trailing backslash.
std::string GetProgramDirectoryPath(platform::DriveTable& drives);
// What IsValidFileName accepts, in words for the user.
std::string ValidFileNameRule();
int16_t IsValidFileName(const std::string& name);
std::string TrimAtNul(const std::string& text);

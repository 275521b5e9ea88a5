/*
 * Finds, creates and opens the settings file. OpenSettingsFile keeps the order: a missing file is
 * created first, then the profile session reads it, then it is registered for the routines that
 * take only a key. A file that cannot be read comes back as a message, while a failed creation is
 * thrown.
 */
#include "shell/SettingsFile.h"

#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "util/IniAccess.h"
#include "util/PathHelpers.h"

namespace {

// "SortOn = 1" has its blanks on purpose: the file has always been written that way.
std::string DefaultSettingsText() {
  const std::string root = "=c:\\";
  // The section line stays first, so that the keys after it belong to that section.
  const std::string lines[] = {std::string("[") + kSettingsSection + "]",
                               std::string(kKeyVersion) + "=2.0",
                               kKeyLastDir + root,
                               kKeyLastTargetDir + root,
                               kKeyCabinetDir + root,
                               std::string(kKeySortOn) + " = " + std::to_string(kDefaultSortOn),
                               kKeySortPriority + ("=" + std::to_string(kDefaultSortPriority)),
                               kKeyDateStyle + ("=" + std::to_string(kDefaultDateStyle))};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

std::string SettingsFilePath(platform::DriveTable& drives) {
  return GetWindowsDirectoryPath(drives) + kSettingsFileName;
}

void CreateSettingsFile(const platform::DriveTable& drives, const std::string& path) {
  platform::BinaryFile file = platform::BinaryFile::CreateNew(drives, path, platform::BinaryFile::Access::Private);
  try {
    file.Write(DefaultSettingsText());
    // Closed inside the try, so an error thrown by the close also removes the file.
    file.Close();
  } catch (const platform::FileError&) {
    // A cut-off file would be taken for a good one at the next start.
    file = platform::BinaryFile();
    // An error from the deletion is swallowed, so the caller gets the first one, which tells why
    // the writing failed.
    try {
      platform::DeleteFile(drives, path);
    } catch (const platform::FileError&) {
    }
    throw;
  }
}

std::string UnreadableSettingsText(const std::string& path, const std::string& reason) {
  return "The settings file " + path + " cannot be read: " + reason +
         ".  Quire starts with its default settings and leaves the file as it is.";
}

std::optional<std::string> OpenSettingsFile(platform::DriveTable& drives) {
  std::string path = SettingsFilePath(drives);
  if (!platform::PathExists(drives, path)) CreateSettingsFile(drives, path);
  std::optional<std::string> problem = platform::BeginProfileSession(drives, path);
  // Registered even when the read reported a problem: otherwise each later read of a key would
  // show the registration error instead of giving its default.
  RegisterIniFile(kSettingsSection, path, drives);
  if (problem) return UnreadableSettingsText(path, *problem);
  return std::nullopt;
}

bool SettingsFileUnreadable() { return platform::ProfileSessionUnreadable(); }

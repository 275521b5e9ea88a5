#include "shell/SettingsFile.h"

#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "util/IniAccess.h"
#include "util/PathHelpers.h"

namespace {

// "SortOn = 1" has its blanks on purpose: the file has always been written that way.
std::string DefaultSettingsText() {
  const char* lines[] = {"[Quire20]",      "version=2.0", "LastDir=c:\\",    "LastTargetDir=c:\\",
                         "CabinetDir=c:\\", "SortOn = 1", "SortPriority=1"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  text += "DateStyle=" + std::to_string(kDefaultDateStyle) + "\r\n";
  return text;
}

}  // namespace

std::string SettingsFilePath() { return GetWindowsDirectoryPath() + kSettingsFileName; }

void CreateSettingsFile(const std::string& path) {
  platform::BinaryFile file = platform::BinaryFile::CreateNew(path);
  try {
    file.Write(DefaultSettingsText());
    file.Close();
  } catch (const platform::FileError&) {
    // A cut-off file would be taken for a good one at the next start.
    file = platform::BinaryFile();
    try {
      platform::DeleteFile(path);
    } catch (const platform::FileError&) {
    }
    throw;
  }
}

void OpenSettingsFile() {
  std::string path = SettingsFilePath();
  if (!platform::FileExists(path)) CreateSettingsFile(path);
  RegisterIniFile(kSettingsSection, path);
}

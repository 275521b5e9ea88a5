#include "util/PathHelpers.h"

#include <string_view>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/SystemServices.h"

namespace {

constexpr std::string_view kForbiddenNameCharacters = " |\\,.<>?/:;[]*+=\"";

// The old directory search with the attributes for directories and volume labels: on this
// platform a test that the path names an existing directory or file. An unmapped drive or a
// malformed path throws, as the search raised an error there.
bool DirectorySearchFinds(const platform::DriveTable& drives, const std::string& path) {
  drives.DosToHost(path);
  return platform::PathExists(drives, path);
}

}  // namespace

std::string AddBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\') return path;
  return path + '\\';
}

std::string RemoveBackslash(const std::string& path) {
  if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

std::string ValidateDirectory(const platform::DriveTable& drives, const std::string& path,
                              platform::MessageBoxes& boxes) {
  // No directory at all (a key missing from the settings file): nothing to complain about.
  if (path.empty()) return "c:\\";
  try {
    std::string p = RemoveBackslash(path);
    if (DirectorySearchFinds(drives, p)) return AddBackslash(path);
    // The drive answers when its current directory can be read; when it cannot, that is
    // an error like any other.
    platform::CurrentDirectoryOfDrive(drives, p[0]);
    return std::string(1, p[0]) + ":\\";
  } catch (const platform::FileError& e) {
    platform::MsgBox(boxes, e.what());
    return "c:\\";
  }
}

std::string ParentDirectory(const std::string& path) {
  std::string p = RemoveBackslash(path);
  // Stopping at the drive ("C:") keeps a path without any backslash from running empty.
  if (p.size() > 2) {
    do {
      p.pop_back();
    } while (p.size() > 2 && p.back() != '\\');
  }
  return AddBackslash(p);
}

std::string GetWindowsDirectoryPath(platform::DriveTable& drives) {
  return AddBackslash(platform::GetWindowsDirectory(drives));
}

std::string GetProgramDirectoryPath(platform::DriveTable& drives) {
  return AddBackslash(platform::GetProgramDirectory(drives));
}

std::string ValidFileNameRule() {
  return "A file name has at most 8 characters, then a dot and at most 3 more (8.3, like LETTER.TXT), and none of "
         "these: the blank " + std::string(kForbiddenNameCharacters.substr(1));
}

int16_t IsValidFileName(const std::string& name) {
  if (name.empty()) return 0;
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (base.size() > 8 || extension.size() > 3) return 0;
  for (char c : base + extension)
    if (kForbiddenNameCharacters.find(c) != std::string_view::npos) return 0;
  return 1;
}

std::string TrimAtNul(const std::string& text) {
  size_t nul = text.empty() ? std::string::npos : text.find('\0', 1);
  return nul == std::string::npos ? text : text.substr(0, nul);
}

/*
 * Holds the process-wide directories and the file name for the viewer in one function-local
 * static. Directories pass through ValidateDirectory both when set and when got, so a getter can
 * return something other than what was set. Each change of the target directory goes through
 * StoreTargetDirectory, which tells the watcher.
 */
#include "util/SharedValues.h"

#include <cctype>

#include "util/PathHelpers.h"

namespace {

struct Values {
  std::string cabinetDirectory;
  std::string targetDirectory;
  std::string viewFileName;
  std::function<void(const std::string&)> targetWatcher;
};

Values& Shared() {
  static Values values;
  return values;
}

// The value is stored before the watcher runs, so a watcher that reads it back sees the new one.
// An equal value returns early and notifies nobody.
void StoreTargetDirectory(const std::string& directory) {
  if (directory == Shared().targetDirectory) return;
  Shared().targetDirectory = directory;
  if (Shared().targetWatcher) Shared().targetWatcher(directory);
}

bool SameLetters(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

void SetCabinetDirectory(const std::string& path) { Shared().cabinetDirectory = ValidateDirectory(path); }

std::string GetCabinetDirectory() { return ValidateDirectory(Shared().cabinetDirectory); }

void SetTargetDirectory(const std::string& path) { StoreTargetDirectory(ValidateDirectory(path)); }

std::optional<VanishedTarget> VanishedTargetDirectory() {
  const std::string stored = Shared().targetDirectory;
  const std::string valid = ValidateDirectory(stored);
  // A difference in letter case alone, or in what AddBackslash supplies, does not count as
  // vanished.
  if (stored.empty() || SameLetters(valid, AddBackslash(stored))) return std::nullopt;
  return VanishedTarget{stored, valid};
}

std::string GetTargetDirectory() {
  StoreTargetDirectory(ValidateDirectory(Shared().targetDirectory));
  return Shared().targetDirectory;
}

void SetTargetDirectoryWatcher(std::function<void(const std::string& directory)> watcher) {
  Shared().targetWatcher = std::move(watcher);
}
const std::string& StoredTargetDirectory() { return Shared().targetDirectory; }

void SetViewFileName(const std::string& path) { Shared().viewFileName = path; }

std::string TakeViewFileName() {
  std::string path = std::move(Shared().viewFileName);
  // A moved-from string has unspecified content; clearing it makes a second take return an empty
  // path.
  Shared().viewFileName.clear();
  return path;
}

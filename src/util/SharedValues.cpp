#include "util/SharedValues.h"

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

void StoreTargetDirectory(const std::string& directory) {
  if (directory == Shared().targetDirectory) return;
  Shared().targetDirectory = directory;
  if (Shared().targetWatcher) Shared().targetWatcher(directory);
}

}  // namespace

void SetCabinetDirectory(const std::string& path) { Shared().cabinetDirectory = ValidateDirectory(path); }

std::string GetCabinetDirectory() { return ValidateDirectory(Shared().cabinetDirectory); }

void SetTargetDirectory(const std::string& path) { StoreTargetDirectory(ValidateDirectory(path)); }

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
  Shared().viewFileName.clear();
  return path;
}

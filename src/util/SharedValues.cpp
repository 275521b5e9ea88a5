#include "util/SharedValues.h"

#include "util/PathHelpers.h"

namespace {

struct Values {
  std::string cabinetDirectory;
  std::string targetDirectory;
  std::string viewFileName;
};

Values& Shared() {
  static Values values;
  return values;
}

}  // namespace

void SetCabinetDirectory(const std::string& path) { Shared().cabinetDirectory = ValidateDirectory(path); }

std::string GetCabinetDirectory() { return ValidateDirectory(Shared().cabinetDirectory); }

void SetTargetDirectory(const std::string& path) { Shared().targetDirectory = ValidateDirectory(path); }

std::string GetTargetDirectory() {
  Shared().targetDirectory = ValidateDirectory(Shared().targetDirectory);
  return Shared().targetDirectory;
}

const std::string& StoredTargetDirectory() { return Shared().targetDirectory; }

void SetViewFileName(const std::string& path) { Shared().viewFileName = path; }

std::string TakeViewFileName() {
  std::string path = std::move(Shared().viewFileName);
  Shared().viewFileName.clear();
  return path;
}

/*
 * Validates the directories of a run and hands out its view file and support address. Directories
 * pass through ValidateDirectory when set and again when read, since one can disappear in between.
 * Target changes funnel through StoreTargetDirectory, which alone calls the watcher.
 */
#include "util/RunContext.h"

#include <cctype>

#include "util/PathHelpers.h"
#include "util/SupportAddress.h"

namespace {

bool SameLetters(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

void RunContext::StoreTargetDirectory(const std::string& directory) {
  if (directory == targetDirectory_) return;
  // Stored before the watcher runs, so a watcher that reads StoredTargetDirectory already gets the
  // new value.
  targetDirectory_ = directory;
  if (targetWatcher_) targetWatcher_(directory);
}

void RunContext::SetCabinetDirectory(const std::string& path) {
  cabinetDirectory_ = ValidateDirectory(drives_, path, Boxes());
}

std::string RunContext::GetCabinetDirectory() const { return ValidateDirectory(drives_, cabinetDirectory_, Boxes()); }

void RunContext::SetTargetDirectory(const std::string& path) {
  StoreTargetDirectory(ValidateDirectory(drives_, path, Boxes()));
}

std::optional<VanishedTarget> RunContext::VanishedTargetDirectory() const {
  const std::string valid = ValidateDirectory(drives_, targetDirectory_, Boxes());
  // With "D:\OUT\" stored but gone, valid is "D:\" if the drive answers; the two differ, so the
  // pair is reported. A difference in case alone does not count.
  if (targetDirectory_.empty() || SameLetters(valid, AddBackslash(targetDirectory_))) return std::nullopt;
  return VanishedTarget{targetDirectory_, valid};
}

std::string RunContext::GetTargetDirectory() {
  StoreTargetDirectory(ValidateDirectory(drives_, targetDirectory_, Boxes()));
  return targetDirectory_;
}

void RunContext::SetTargetDirectoryWatcher(std::function<void(const std::string& directory)> watcher) {
  targetWatcher_ = std::move(watcher);
}

std::string RunContext::SupportAddress() const {
  std::string address = supportSource_ ? supportSource_() : std::string();
  return address.empty() ? kDefaultSupportAddress : address;
}

std::string RunContext::TakeViewFileName() {
  std::string path = std::move(viewFileName_);
  // A moved-from string has an unspecified value, so this clear is what makes a second take return
  // "".
  viewFileName_.clear();
  return path;
}

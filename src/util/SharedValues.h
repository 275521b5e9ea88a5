#pragma once
// The process-wide values that several windows share.
#include <functional>
#include <optional>
#include <string>

void SetCabinetDirectory(const std::string& path);
std::string GetCabinetDirectory();
void SetTargetDirectory(const std::string& path);
// Validates the stored target directory again, keeps and returns the result.
std::string GetTargetDirectory();
// A stored target directory that no longer exists, and the directory that validation puts in
// its place; nothing while the stored one is usable. Looks only: the stored value stays
// until GetTargetDirectory() takes the fallback.
struct VanishedTarget {
  std::string stored;
  std::string fallback;
};
std::optional<VanishedTarget> VanishedTargetDirectory();
// Told the target directory whenever its value changes: when it is set, and when a directory
// that has gone is replaced by its fallback on the way to a copy, a move or an export. The
// frame shows it in TargetDirectoryBox, so the box always names the directory really used.
void SetTargetDirectoryWatcher(std::function<void(const std::string& directory)> watcher);  // empty: none
// The target directory as last stored or validated, without a look at the disk: for the
// steps of an operation that validated it once at its start.
const std::string& StoredTargetDirectory();
void SetViewFileName(const std::string& path);
std::string TakeViewFileName();

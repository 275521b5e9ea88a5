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
// The target directory for a copy, a move or an export. When the stored one no longer
// exists, the user is told so and asked before its fallback is used, naming it; No gives
// nothing (the operation ends with nothing done) and keeps the stored value.
std::optional<std::string> TargetDirectoryForUse();
// Told the target directory whenever its value changes: when it is set, and when a directory
// that has gone is replaced by its fallback on the way to a copy, a move or an export. The
// frame shows it in TargetDirectoryBox, so the box always names the directory really used.
void SetTargetDirectoryWatcher(std::function<void(const std::string& directory)> watcher);  // empty: none
// The target directory as last stored or validated, without a look at the disk: for the
// steps of an operation that validated it once at its start.
const std::string& StoredTargetDirectory();
void SetViewFileName(const std::string& path);
std::string TakeViewFileName();

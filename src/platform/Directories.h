#pragma once
// Making and removing directories on DOS paths, as MkDir and RmDir did. Failures throw
// FileError: 75 when the directory exists already (or cannot be removed because it is not
// empty), 76 when the path above it is missing.
#include <string>

#include "platform/Drives.h"

namespace platform {

void MakeDirectory(const DriveTable& drives, const std::string& dosPath);
void RemoveDirectory(const DriveTable& drives, const std::string& dosPath);  // an empty one only

}  // namespace platform

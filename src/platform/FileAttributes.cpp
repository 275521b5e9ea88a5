/*
 * Judges a file by its owner's write bit and throws 70 for callers that must not touch a read-only
 * one. The DOS path forms resolve through the drive table, the ResolvedPath forms use the host
 * path they hold, and both end in the same stat.
 */
#include "platform/FileAttributes.h"

#include <sys/stat.h>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/HostCalls.h"

namespace platform {

namespace {

bool HostFileIsReadOnly(const std::string& hostPath) {
  struct stat st;
  // A failed stat, whatever its reason, counts as not read-only.
  if (!host::Stat(hostPath, st)) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

bool IsReadOnlyFile(const DriveTable& drives, const std::string& dosPath) {
  try {
    return HostFileIsReadOnly(drives.DosToHost(dosPath));
  } catch (const FileError&) {
    return false;  // a path that maps to no host file names no read-only file either
  }
}

bool IsReadOnlyFile(const ResolvedPath& path) { return HostFileIsReadOnly(path.host); }

void RefuseReadOnlyFile(const DriveTable& drives, const std::string& dosPath) {
  if (IsReadOnlyFile(drives, dosPath)) ThrowError(ERR_PERMISSION_DENIED);
}

void RefuseReadOnlyFile(const ResolvedPath& path) {
  if (IsReadOnlyFile(path)) ThrowError(ERR_PERMISSION_DENIED);
}

}  // namespace platform

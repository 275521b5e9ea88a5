/*
 * Makes or removes one directory: the DOS path becomes a host path first, then a failed host call
 * becomes a FileError.
 */
#include "platform/Directories.h"

#include <cerrno>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/HostCalls.h"

namespace platform {

void MakeDirectory(const DriveTable& drives, const std::string& dosPath) {
  std::string host = drives.DosToHost(dosPath);
  if (host::MakeDirectory(host, 0777) == 0) return;
  if (errno == EEXIST) ThrowError(ERR_PATH_FILE_ACCESS);
  ThrowErrnoForPath(errno, host);
}

void RemoveDirectory(const DriveTable& drives, const std::string& dosPath) {
  std::string host = drives.DosToHost(dosPath);
  if (host::RemoveDirectory(host) == 0) return;
  // POSIX lets rmdir report a directory that is not empty with either code.
  if (errno == ENOTEMPTY || errno == EEXIST) ThrowError(ERR_PATH_FILE_ACCESS);
  ThrowErrnoForPath(errno, host);
}

}  // namespace platform

#include "platform/Directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Drives.h"
#include "platform/FileError.h"

namespace platform {

void MakeDirectory(const std::string& dosPath) {
  std::string host = DosToHost(dosPath);
  if (::mkdir(host.c_str(), 0777) == 0) return;
  if (errno == EEXIST) ThrowError(ERR_PATH_FILE_ACCESS);
  ThrowErrnoForPath(errno, host);
}

void RemoveDirectory(const std::string& dosPath) {
  std::string host = DosToHost(dosPath);
  if (::rmdir(host.c_str()) == 0) return;
  if (errno == ENOTEMPTY || errno == EEXIST) ThrowError(ERR_PATH_FILE_ACCESS);
  ThrowErrnoForPath(errno, host);
}

}  // namespace platform

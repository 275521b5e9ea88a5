#include "platform/ReadOnlyFiles.h"

#include <sys/stat.h>

#include "platform/Drives.h"
#include "platform/FileError.h"

namespace platform {

bool IsReadOnlyFile(const std::string& dosPath) {
  struct stat st;
  try {
    if (::stat(DosToHost(dosPath).c_str(), &st) != 0) return false;
  } catch (const FileError&) {
    return false;  // a path that maps to no host file names no read-only file either
  }
  return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

void RefuseReadOnlyFile(const std::string& dosPath) {
  if (IsReadOnlyFile(dosPath)) ThrowError(ERR_PERMISSION_DENIED);
}

}  // namespace platform

/*
 * Turns host errno values into classic error numbers, numbers into texts, and both into a thrown
 * FileError. Several errnos share one number, so the errno cannot be found again from the
 * exception. ThrowErrnoForPath looks at the disk once more, because ENOENT alone does not tell a
 * missing file from a missing directory.
 */
#include "platform/FileError.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/HostCalls.h"

namespace platform {

std::string ErrorText(int number) {
  switch (number) {
    case ERR_OVERFLOW: return "Overflow";
    case ERR_OUT_OF_MEMORY: return "Out of memory";
    case ERR_BAD_FILE_NAME_OR_NUMBER: return "Bad file name or number";
    case ERR_FILE_NOT_FOUND: return "File not found";
    case ERR_BAD_FILE_MODE: return "Bad file mode";
    case ERR_FILE_ALREADY_OPEN: return "File already open";
    case ERR_DEVICE_IO: return "Device I/O error";
    case ERR_FILE_ALREADY_EXISTS: return "File already exists";
    case 59: return "Bad record length";
    case ERR_DISK_FULL: return "Disk full";
    case ERR_INPUT_PAST_END: return "Input past end of file";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case ERR_TOO_MANY_FILES: return "Too many files";
    case ERR_DEVICE_UNAVAILABLE: return "Device unavailable";
    case ERR_PERMISSION_DENIED: return "Permission denied";
    case ERR_DISK_NOT_READY: return "Disk not ready";
    case ERR_RENAME_ACROSS_DISKS: return "Can't rename with different drive";
    case ERR_PATH_FILE_ACCESS: return "Path/File access error";
    case ERR_PATH_NOT_FOUND: return "Path not found";
    // Any number without a text of its own ends here, so a FileError always has a text.
    default: return "Application-defined or object-defined error";
  }
}

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT: return ERR_FILE_NOT_FOUND;
    case ENOTDIR: return ERR_PATH_NOT_FOUND;
    case EEXIST: case ENOTEMPTY: return ERR_FILE_ALREADY_EXISTS;
    case ENOSPC: case EDQUOT: case EFBIG: return ERR_DISK_FULL;
    case EACCES: case EPERM: case EROFS: return ERR_PERMISSION_DENIED;
    case ENXIO: case ENODEV: case ENOMEDIUM: case EHOSTDOWN: case ENOTCONN: return ERR_DEVICE_UNAVAILABLE;
    case EIO: return ERR_DEVICE_IO;
    case EMFILE: case ENFILE: return ERR_TOO_MANY_FILES;
    case EBUSY: case ETXTBSY: return ERR_FILE_ALREADY_OPEN;
    case ENAMETOOLONG: case EINVAL: case EILSEQ: case EBADF: return ERR_BAD_FILE_NAME_OR_NUMBER;
    case EISDIR: case ELOOP: return ERR_PATH_FILE_ACCESS;
    case EXDEV: return ERR_RENAME_ACROSS_DISKS;
    case ENOMEM: return ERR_OUT_OF_MEMORY;
    case EAGAIN: return ERR_DISK_NOT_READY;
    // An errno not listed above becomes 75, the same as EISDIR and ELOOP.
    default: return ERR_PATH_FILE_ACCESS;
  }
}

FileError::FileError(int number) : FileError(number, ErrorText(number)) {}
FileError::FileError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}

void ThrowError(int number) { throw FileError(number); }
void ThrowErrno(int err) { throw FileError(ErrorNumberFromErrno(err)); }

// For "/srv/c/A/b.txt" the parent is "/srv/c/A": if that is no directory the error is 76,
// otherwise ENOENT becomes 53. The errno comes in as a value, so the stat made here cannot disturb
// it.
void ThrowErrnoForPath(int err, const std::string& hostPath) {
  if (err == ENOENT) {
    size_t slash = hostPath.find_last_of('/');
    // A file directly under the root, such as "/b.txt", has its slash at 0 and would give an empty
    // parent; "/" stands in for it.
    std::string parent = slash == std::string::npos || slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat st;
    if (!host::Stat(parent, st) || !S_ISDIR(st.st_mode)) ThrowError(ERR_PATH_NOT_FOUND);
  }
  ThrowErrno(err);
}

}  // namespace platform

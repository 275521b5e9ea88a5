#pragma once
// File errors with the classic numbers and texts of the DOS/Windows runtime. The core reports
// failures by these numbers (61 disk full, 70 permission denied, ...) and shows their texts.
#include <stdexcept>
#include <string>

namespace platform {

enum ErrorNumber : int {
  ERR_OVERFLOW = 6,
  ERR_OUT_OF_MEMORY = 7,
  ERR_BAD_FILE_NAME_OR_NUMBER = 52,
  ERR_FILE_NOT_FOUND = 53,
  ERR_BAD_FILE_MODE = 54,
  ERR_FILE_ALREADY_OPEN = 55,
  ERR_DEVICE_IO = 57,
  ERR_FILE_ALREADY_EXISTS = 58,
  ERR_DISK_FULL = 61,
  ERR_INPUT_PAST_END = 62,
  ERR_TOO_MANY_FILES = 67,
  ERR_DEVICE_UNAVAILABLE = 68,
  ERR_PERMISSION_DENIED = 70,
  ERR_DISK_NOT_READY = 71,
  ERR_RENAME_ACROSS_DISKS = 74,
  ERR_PATH_FILE_ACCESS = 75,
  ERR_PATH_NOT_FOUND = 76,
};

// The system's text for an error number ("File not found", ...).
std::string ErrorText(int number);

// The classic number for a host errno value.
int ErrorNumberFromErrno(int err);

// A failed platform call. Platform routines throw it the way the old runtime raised an
// error; every routine of the core that the old system gave an error handler catches it
// and reports Number() or what() as that handler did.
class FileError : public std::runtime_error {
 public:
  explicit FileError(int number);
  FileError(int number, const std::string& text);
  int Number() const { return number_; }

 private:
  int number_;
};

[[noreturn]] void ThrowError(int number);
[[noreturn]] void ThrowErrno(int err);
// As ThrowErrno for a call on hostPath: a missing file whose directory is missing too is
// 76 "Path not found", as DOS reports it, rather than 53 "File not found".
[[noreturn]] void ThrowErrnoForPath(int err, const std::string& hostPath);

}  // namespace platform

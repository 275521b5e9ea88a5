/*
 * Remembers the first failure of standard output in one static errno value, which WriteOutput and
 * FlushOutput set and FinishOutput reports, turning the exit status into 1. FinishOutput closes
 * stdout, so it must come after all other output.
 */
#include "app/CommandOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

namespace {

int& OutputErrno() {
  static int err = 0;
  return err;
}

}  // namespace

bool WriteOutput(std::string_view bytes) {
  if (bytes.empty()) return OutputErrno() == 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return OutputErrno() == 0;
  if (OutputErrno() == 0) OutputErrno() = errno ? errno : EIO;
  return false;
}

void FlushOutput() {
  if (std::fflush(stdout) != 0 && OutputErrno() == 0) OutputErrno() = errno ? errno : EIO;
}

int FinishOutput(const char* command, int status) {
  int err = OutputErrno();
  if (std::fflush(stdout) != 0 && err == 0) err = errno ? errno : EIO;
  // Catches a failed write to stdout that did not go through WriteOutput.
  if (std::ferror(stdout) && err == 0) err = EIO;
  if (std::fclose(stdout) != 0 && err == 0) err = errno ? errno : EIO;
  if (err == 0) return status;
  std::fprintf(stderr, "quire %s: standard output: %s\n", command, std::strerror(err));
  return 1;
}

std::string HostName(const platform::DriveTable& drives, const std::string& dosPath) {
  try {
    return drives.DosToHost(dosPath);
  } catch (const platform::FileError&) {
    return dosPath;
  }
}

std::string HostName(const platform::DriveTable& drives, const std::string& dosDir, const std::string& listedName) {
  const std::string dir = HostName(drives, dosDir);
  // A backslash at the end means that the directory did not map and HostName returned its DOS
  // path.
  return dir.ends_with('/') || dir.ends_with('\\') ? dir + listedName : dir + "/" + listedName;
}

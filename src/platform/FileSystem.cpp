#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>

#include "platform/BinaryFile.h"
#include "platform/Drives.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"

namespace platform {
namespace {

bool StatHost(const std::string& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

// The mode of what a DOS path names; nothing when it does not exist or does not map.
std::optional<mode_t> ModeOf(const std::string& dosPath) {
  struct stat st;
  try {
    if (StatHost(DosToHost(dosPath), st)) return st.st_mode;
  } catch (const FileError&) {
  }
  return std::nullopt;
}

// DOS wildcard match: "*" any run, "?" one character; letters compared without case.
bool WildcardMatch(const char* pattern, const char* name) {
  for (; *pattern; ++pattern) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (WildcardMatch(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) != std::tolower(static_cast<unsigned char>(*name)))
      return false;
    ++name;
  }
  return *name == '\0';
}

// A rename failed: a missing source is 53, a missing target directory 76.
[[noreturn]] void ThrowRenameError(int err, const std::string& hostFrom, const std::string& hostTo) {
  struct stat st;
  if (err == ENOENT && StatHost(hostFrom, st)) ThrowErrnoForPath(err, hostTo);
  ThrowErrno(err);
}

// Removes a host file; 0 or the errno of the failure.
int UnlinkHost(const std::string& host) {
  if (int err = InjectedError(FsCall::Unlink)) return err;
  return ::unlink(host.c_str()) == 0 ? 0 : errno;
}

std::string DirectoryPart(const std::string& dosPath) {
  size_t slash = dosPath.find_last_of('\\');
  return slash == std::string::npos ? dosPath.substr(0, 2) + "\\" : dosPath.substr(0, slash + 1);
}

}  // namespace

std::vector<DirEntry> ListDirectory(const std::string& dosDir) {
  std::string host = DosToHost(dosDir);
  ThrowIfInjected(FsCall::List);
  DIR* dir = ::opendir(host.c_str());
  if (!dir) ThrowErrno(errno == ENOENT ? ENOTDIR : errno);
  std::vector<DirEntry> entries;
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat st;
    if (!StatHost(host == "/" ? "/" + name : host + "/" + name, st)) continue;
    if (S_ISDIR(st.st_mode)) entries.push_back({name, ATTR_DIRECTORY});
    else if (S_ISREG(st.st_mode)) entries.push_back({name, 0});
  }
  ::closedir(dir);
  return entries;
}

std::vector<std::string> ListMatchingFiles(const std::string& dosDir, const std::string& pattern) {
  std::vector<std::string> names;
  for (const auto& entry : ListDirectory(dosDir))
    if (entry.attributes == 0 && WildcardMatch(pattern.c_str(), entry.name.c_str())) names.push_back(entry.name);
  return names;
}

bool PathExists(const std::string& dosPath) { return ModeOf(dosPath).has_value(); }

bool FileExists(const std::string& dosPath) {
  std::optional<mode_t> mode = ModeOf(dosPath);
  return mode && S_ISREG(*mode);
}

bool DirectoryExists(const std::string& dosPath) {
  std::optional<mode_t> mode = ModeOf(dosPath);
  return mode && S_ISDIR(*mode);
}

int64_t FileLength(const std::string& dosPath) {
  struct stat st;
  std::string host = DosToHost(dosPath);
  if (!StatHost(host, st)) ThrowErrnoForPath(errno, host);
  return st.st_size;
}

void CopyWholeFile(const std::string& source, const std::string& destination) {
  BinaryFile in = BinaryFile::OpenRead(source);
  std::string host = DosToHost(destination);
  if (int err = UnlinkHost(host); err != 0 && err != ENOENT) ThrowErrno(err);
  // The name as it was resolved: a replaced file keeps the case of its existing name.
  BinaryFile out = BinaryFile::CreateNew(HostToDos(host).value_or(destination));
  try {
    for (;;) {
      std::string piece = in.ReadUpTo(1 << 16);
      if (piece.empty()) break;
      out.Write(piece);
    }
    out.Sync();
    out.Close();
  } catch (...) {
    UnlinkHost(host);
    throw;
  }
}

void CopyFileSafely(const std::string& source, const std::string& destination) {
  std::string temporary = TemporaryPathBeside(destination);
  try {
    CopyWholeFile(source, temporary);
    RenameReplace(temporary, destination);
    SyncDirectoryOf(destination);
  } catch (...) {
    UnlinkHost(DosToHost(temporary));
    throw;
  }
}

std::string ReadWholeFile(const std::string& dosPath) {
  BinaryFile file = BinaryFile::OpenRead(dosPath);
  std::string bytes = file.Read(static_cast<size_t>(file.Length()));
  file.Close();
  return bytes;
}

void WriteFileSafely(const std::string& dosPath, std::string_view bytes) {
  std::string temporary = TemporaryPathBeside(dosPath);
  BinaryFile out = BinaryFile::CreateNew(temporary);
  try {
    out.Write(bytes);
    out.Sync();
    out.Close();
    RenameReplace(temporary, dosPath);
    SyncDirectoryOf(dosPath);
  } catch (...) {
    out = BinaryFile();
    UnlinkHost(DosToHost(temporary));
    throw;
  }
}

void DeleteFile(const std::string& dosPath) {
  std::string host = DosToHost(dosPath);
  struct stat st;
  if (StatHost(host, st) && S_ISDIR(st.st_mode)) ThrowError(ERR_PATH_FILE_ACCESS);
  if (int err = UnlinkHost(host)) ThrowErrnoForPath(err, host);
}

void RenameNoReplace(const std::string& from, const std::string& to) {
  RenameNoReplaceOnHost(DosToHost(from), DosToHost(to));
}

void RenameNoReplaceOnHost(const std::string& hostFrom, const std::string& hostTo) {
  ThrowIfInjected(FsCall::Rename);
  if (::renameat2(AT_FDCWD, hostFrom.c_str(), AT_FDCWD, hostTo.c_str(), RENAME_NOREPLACE) == 0) return;
  int err = errno;
  if (err != EINVAL && err != ENOSYS) ThrowRenameError(err, hostFrom, hostTo);
  // A file system without RENAME_NOREPLACE: a hard link also fails when the target exists.
  ThrowIfInjected(FsCall::Link);
  if (::link(hostFrom.c_str(), hostTo.c_str()) != 0) ThrowRenameError(errno, hostFrom, hostTo);
  if ((err = UnlinkHost(hostFrom)) != 0) {
    UnlinkHost(hostTo);
    ThrowErrno(err);
  }
}

void RenameReplace(const std::string& from, const std::string& to) {
  std::string hostFrom = DosToHost(from);
  std::string hostTo = DosToHost(to);
  ThrowIfInjected(FsCall::Rename);
  if (::rename(hostFrom.c_str(), hostTo.c_str()) != 0) ThrowRenameError(errno, hostFrom, hostTo);
}

void SyncDirectoryOf(const std::string& dosPath) {
  std::string host = DosToHost(DirectoryPart(dosPath));
  ThrowIfInjected(FsCall::Fsync);
  int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrnoForPath(errno, host);
  int synced = ::fsync(fd);
  int err = errno;
  ::close(fd);
  // A file system that cannot sync a directory (EINVAL) has nothing to make durable.
  if (synced != 0 && err != EINVAL) ThrowErrno(err);
}

std::string TemporaryPathBeside(const std::string& dosPath) {
  // A source of its own: drawing from Rnd() would shift the sequence that overflow file
  // names take from it (and that tests script).
  static std::minstd_rand engine{std::random_device{}()};
  std::string dir = DirectoryPart(dosPath);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate = dir + "~qr" + std::to_string(10000 + engine() % 90000) + ".tmp";
    if (!PathExists(candidate)) return candidate;
  }
  ThrowError(ERR_TOO_MANY_FILES);
}

std::string CurrentDirectoryOfDrive(char letter) {
  if (!DriveUsable(letter)) ThrowError(ERR_DEVICE_UNAVAILABLE);
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) + ":\\";
}

}  // namespace platform

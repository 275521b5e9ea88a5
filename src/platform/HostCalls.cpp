#include "platform/HostCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform::host {
namespace {
std::atomic<int64_t> opens{0}, reads{0}, stats{0}, listings{0};
}  // namespace

int Open(const std::string& path, int flags, mode_t mode) {
  ++opens;
  return ::open(path.c_str(), flags, mode);
}

int OpenAt(int dirFd, const std::string& name, int flags) {
  ++opens;
  return ::openat(dirFd, name.c_str(), flags);
}

ssize_t ReadAt(int fd, char* into, size_t count, int64_t offset) {
  ++reads;
  ssize_t got;
  do got = ::pread(fd, into, count, static_cast<off_t>(offset));
  while (got < 0 && errno == EINTR);
  return got;
}

ssize_t WriteAt(int fd, const char* bytes, size_t count, int64_t offset) {
  ssize_t put;
  do put = ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
  while (put < 0 && errno == EINTR);
  return put;
}

int Close(int fd) { return ::close(fd); }

bool Stat(const std::string& path, struct stat& st) {
  ++stats;
  return ::stat(path.c_str(), &st) == 0;
}

bool StatOpen(int fd, struct stat& st) {
  ++stats;
  return ::fstat(fd, &st) == 0;
}

int Unlink(const std::string& path) { return ::unlink(path.c_str()); }

int Rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }

int RenameNoReplace(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

int Link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }

int MakeDirectory(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode); }

bool ListNames(const std::string& dir, const std::function<bool(const char* name, unsigned char type)>& take) {
  ++listings;
  DIR* stream = ::opendir(dir.c_str());
  if (!stream) return false;
  errno = 0;
  while (dirent* entry = ::readdir(stream)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    if (!take(name, entry->d_type)) break;
  }
  int err = errno;
  ::closedir(stream);
  errno = err;
  return true;
}

CallCounts Counts() { return {opens.load(), reads.load(), stats.load(), listings.load()}; }

}  // namespace platform::host

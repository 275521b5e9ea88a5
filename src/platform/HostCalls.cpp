/*
 * Makes file system calls, most of them only after asking InjectedError: a nonzero answer there
 * becomes errno and a failed return, and the real call is skipped, except that Close still closes.
 * Opens, reads, stats and listings made through the wrappers for them are also counted just before
 * the call, so one that the system then refuses counts too. The counters are spread over slots
 * that threads take in turn, and Counts adds the slots up.
 */
#include "platform/HostCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/FaultInjection.h"

namespace platform::host {
namespace {
// Counted in slots of the threads' own: threads reading side by side would otherwise share
// one cache line at every open and read.
constexpr unsigned kCountSlots = 64;
// Four 8-byte counters take 32 bytes; the alignment pads a slot to 64, so neighbours in the array
// never share a 64-byte line.
struct alignas(64) CountSlot {
  std::atomic<int64_t> opens{0}, reads{0}, stats{0}, listings{0};
};
CountSlot countSlots[kCountSlots];
std::atomic<unsigned> nextCountSlot{0};
// Bound once per thread. The 65th thread gets 64 % 64, slot 0 again, so a slot can have several
// writers and its counters must be atomic.
thread_local CountSlot& counted = countSlots[nextCountSlot++ % kCountSlots];

// Relaxed is enough: the addition itself loses nothing, and no other data is published through the
// counters.
void Add(std::atomic<int64_t>& count) { count.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

int Open(const std::string& path, int flags, mode_t mode) {
  if (int err = InjectedError(FsCall::Open)) return errno = err, -1;
  Add(counted.opens);
  return ::open(path.c_str(), flags, mode);
}

int OpenForLookups(const std::string& dir) {
  Add(counted.opens);
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_PATH);
}

int OpenAt(int dirFd, const std::string& name, int flags) {
  if (int err = InjectedError(FsCall::Open)) return errno = err, -1;
  Add(counted.opens);
  return ::openat(dirFd, name.c_str(), flags);
}

ssize_t ReadAt(int fd, char* into, size_t count, int64_t offset) {
  if (int err = InjectedError(FsCall::Read)) return errno = err, -1;
  Add(counted.reads);
  ssize_t got;
  // pread leaves the file position alone, so an interrupted call can be repeated unchanged. A
  // short read is returned as it is; the repeats still count as one read.
  do got = ::pread(fd, into, count, static_cast<off_t>(offset));
  while (got < 0 && errno == EINTR);
  return got;
}

ssize_t WriteAt(int fd, const char* bytes, size_t count, int64_t offset) {
  if (int err = InjectedError(FsCall::Write)) return errno = err, -1;
  ssize_t put;
  do put = ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
  while (put < 0 && errno == EINTR);
  return put;
}

int Close(int fd) {
  // The descriptor is really closed even when the failure is injected, or each such test would
  // leak one. errno is set after the close, which could overwrite it.
  if (int err = InjectedError(FsCall::Close)) return ::close(fd), errno = err, -1;
  return ::close(fd);
}

int CloseUnchecked(int fd) { return ::close(fd); }

int Fsync(int fd) {
  if (int err = InjectedError(FsCall::Fsync)) return errno = err, -1;
  int done;
  do done = ::fsync(fd);
  while (done < 0 && errno == EINTR);
  return done;
}

// Offset 0 with length 0 means from the start through to the end of the file.
int StartWriteback(int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

int SyncDirectory(const std::string& path) {
  if (int err = InjectedError(FsCall::Fsync)) return errno = err, -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int done = ::fsync(fd);
  // Saved before the close, which may change errno, and put back for the caller afterwards.
  int err = errno;
  ::close(fd);
  // A file system that cannot sync a directory has nothing to make durable.
  if (done < 0 && err == EINVAL) return 0;
  errno = err;
  return done;
}

int SyncFileSystem(const std::string& path) {
  if (int err = InjectedError(FsCall::Fsync)) return errno = err, -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int done = ::syncfs(fd);
  int err = errno;
  ::close(fd);
  errno = err;
  return done;
}

bool Stat(const std::string& path, struct stat& st) {
  if (int err = InjectedError(FsCall::Stat)) return errno = err, false;
  Add(counted.stats);
  return ::stat(path.c_str(), &st) == 0;
}

bool StatOpen(int fd, struct stat& st) {
  if (int err = InjectedError(FsCall::Stat)) return errno = err, false;
  Add(counted.stats);
  return ::fstat(fd, &st) == 0;
}

int Unlink(const std::string& path) {
  if (int err = InjectedError(FsCall::Unlink)) return errno = err, -1;
  return ::unlink(path.c_str());
}

int Rename(const std::string& from, const std::string& to) {
  if (int err = InjectedError(FsCall::Rename)) return errno = err, -1;
  return ::rename(from.c_str(), to.c_str());
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (int err = InjectedError(FsCall::Rename)) return errno = err, -1;
  // The kernel checks for the target and renames in one step, failing with EEXIST, so no other
  // process can create the name in between.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

int Link(const std::string& from, const std::string& to) {
  if (int err = InjectedError(FsCall::Link)) return errno = err, -1;
  return ::link(from.c_str(), to.c_str());
}

int MakeDirectory(const std::string& path, mode_t mode) {
  if (int err = InjectedError(FsCall::MakeDir)) return errno = err, -1;
  return ::mkdir(path.c_str(), mode);
}

int RemoveDirectory(const std::string& path) {
  if (int err = InjectedError(FsCall::RemoveDir)) return errno = err, -1;
  return ::rmdir(path.c_str());
}

namespace {

// The next entry of a listing; nullptr at its end (errno 0) or on a failure (errno set).
dirent* NextEntry(DIR* stream, ListFaults faults) {
  if (faults == ListFaults::Offered) {
    if (int err = InjectedError(FsCall::ReadDir)) return errno = err, nullptr;
  }
  // readdir returns null both at the end and on a failure and leaves errno alone at the end, so
  // only a cleared errno tells the two apart.
  errno = 0;
  return ::readdir(stream);
}

}  // namespace

bool ListNames(const std::string& dir, const std::function<bool(const char* name, unsigned char type)>& take,
               ListFaults faults) {
  if (faults == ListFaults::Offered) {
    if (int err = InjectedError(FsCall::List)) return errno = err, false;
  }
  Add(counted.listings);
  DIR* stream = ::opendir(dir.c_str());
  if (!stream) return false;
  int err = 0;
  for (;;) {
    dirent* entry = NextEntry(stream, faults);
    if (!entry) {
      err = errno;
      break;
    }
    const char* name = entry->d_name;
    // Skips exactly "." and ".."; other names with a leading dot, such as ".x" or "..a", are
    // handed out.
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    // Stopping early leaves err at 0, so the listing still reports success.
    if (!take(name, entry->d_type)) break;
  }
  ::closedir(stream);
  errno = err;
  return err == 0;
}

CallCounts Counts() {
  CallCounts sum;
  // Slots are read one after another, so while other threads are still counting, the sum is not a
  // picture of one moment.
  for (const CountSlot& slot : countSlots) {
    sum.opens += slot.opens.load();
    sum.reads += slot.reads.load();
    sum.stats += slot.stats.load();
    sum.listings += slot.listings.load();
  }
  return sum;
}

}  // namespace platform::host

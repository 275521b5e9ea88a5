/*
 * Reads files through a read-ahead buffer and opens them relative to a directory handle.
 * HostDirectory opens and checks a file, then hands its descriptor to a ReadOnlyFile, which closes
 * it. Read goes through ReadUpTo, which calls Fill only when the wanted bytes are not all
 * buffered. Seek merely moves the position, so a short jump may cost no system call.
 */
#include "platform/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Drives.h"
#include "platform/FileError.h"

namespace platform {
namespace {

// Read at once when the buffer is filled: most message files fit whole.
constexpr size_t kReadAhead = 32768;

// Used while no ReadOnlyFile owns the descriptor yet.
[[noreturn]] void CloseAndThrow(int fd, int err) {
  ::close(fd);
  ThrowErrno(err);
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(other.fd_),
      length_(other.length_),
      position_(other.position_),
      buffer_(std::move(other.buffer_)),
      capacity_(other.capacity_),
      bufferStart_(other.bufferStart_),
      buffered_(other.buffered_) {
  // Leaves one owner, so the descriptor is closed once.
  other.fd_ = -1;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

void ReadOnlyFile::Seek(int64_t position) {
  if (position < 0) ThrowError(63);
  position_ = position;
}

// Reads from the current position on: at least count bytes unless the file ends first, and
// up to the read-ahead size beyond them.
void ReadOnlyFile::Fill(size_t count) {
  // At position 0 of a 40000-byte file a request for 4 bytes reads 32768; at 32768 it reads the
  // remaining 7232.
  size_t want = static_cast<size_t>(std::min<int64_t>(std::max(count, kReadAhead), length_ - position_));
  want = std::max(want, count);
  if (want > capacity_) {
    buffer_.reset(new char[want]);
    capacity_ = want;
  }
  bufferStart_ = position_;
  buffered_ = 0;
  while (buffered_ < want) {
    ssize_t got = ::pread(fd_, buffer_.get() + buffered_, want - buffered_, bufferStart_ + static_cast<int64_t>(buffered_));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowErrno(errno ? errno : EIO);
    if (got == 0) break;  // the file is shorter than it was
    buffered_ += static_cast<size_t>(got);
  }
}

std::string_view ReadOnlyFile::ReadUpTo(size_t count) {
  int64_t available = length_ - position_;
  if (available <= 0 || count == 0) return {};
  if (static_cast<uint64_t>(available) < count) count = static_cast<size_t>(available);
  // With bytes 0 to 32767 buffered, 4 bytes at 32766 would end at 32770, so the buffer is refilled
  // from 32766.
  if (position_ < bufferStart_ || position_ + static_cast<int64_t>(count) > bufferStart_ + static_cast<int64_t>(buffered_))
    Fill(count);
  size_t offset = static_cast<size_t>(position_ - bufferStart_);
  // Fewer bytes than count remain here if the file has shrunk since it was opened.
  size_t got = std::min(count, buffered_ > offset ? buffered_ - offset : 0);
  position_ += static_cast<int64_t>(got);
  return {buffer_.get() + offset, got};
}

std::string_view ReadOnlyFile::Read(size_t count) {
  std::string_view bytes = ReadUpTo(count);
  if (bytes.size() < count) ThrowError(ERR_INPUT_PAST_END);
  return bytes;
}

HostDirectory::HostDirectory(const std::string& dosDir) : dosDir_(dosDir), hostDir_(DosToHost(dosDir)) {
  // O_PATH gives a handle that serves openat but cannot list or read the directory.
  fd_ = ::open(hostDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_PATH);
}

HostDirectory::~HostDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

ReadOnlyFile HostDirectory::OpenFile(const std::string& name) const {
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are read.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  bool plainName = !name.empty() && name.find_first_of("\\/") == std::string::npos && name != "." && name != "..";
  int fd = fd_ >= 0 && plainName ? ::openat(fd_, name.c_str(), flags) : -1;
  std::string host = hostDir_ + "/" + name;
  // Other errors, such as denied access to a plain name, are reported without a second lookup.
  if (fd < 0 && (errno == ENOENT || !plainName || fd_ < 0)) {
    host = DosToHost(dosDir_ + name);
    fd = ::open(host.c_str(), flags);
  }
  if (fd < 0) ThrowErrnoForPath(errno, host);
  struct stat st;
  if (::fstat(fd, &st) != 0) CloseAndThrow(fd, errno);
  if (!S_ISREG(st.st_mode)) CloseAndThrow(fd, S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
  return ReadOnlyFile(fd, st.st_size);
}

}  // namespace platform

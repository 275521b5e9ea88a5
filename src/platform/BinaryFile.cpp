#include "platform/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileError.h"
#include "platform/HostCalls.h"

namespace platform {
namespace {

// The first read takes BinaryFile::kFirstBlock (a message's summary lies well inside it);
// later reads that miss the buffer refill it with kRefill, and reads at least that long
// bypass it.
constexpr size_t kRefill = 64 * 1024;

// The buffer of the last closed file, kept for the next one: a scan opens thousands.
thread_local std::unique_ptr<char[]> spareBuffer;
thread_local size_t spareCapacity = 0;

// Closes a descriptor that does not become a file, and reports why.
[[noreturn]] void CloseAndThrow(int fd, int err) {
  host::CloseUnchecked(fd);
  ThrowErrno(err);
}

}  // namespace

BinaryFile::BinaryFile(BinaryFile&& other) noexcept { *this = std::move(other); }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    dosPath_ = std::move(other.dosPath_);
    position_ = other.position_;
    length_ = other.length_;
    writable_ = other.writable_;
    buffer_ = std::move(other.buffer_);
    bufferSize_ = other.bufferSize_;
    bufferCapacity_ = other.bufferCapacity_;
    bufferStart_ = other.bufferStart_;
    other.bufferSize_ = other.bufferCapacity_ = 0;
    other.fd_ = -1;
  }
  return *this;
}

BinaryFile::~BinaryFile() { Release(); }

void BinaryFile::Release() noexcept {
  // A file dropped without Close was only read, or is given up after a failure.
  if (fd_ >= 0) host::CloseUnchecked(fd_);
  fd_ = -1;
  if (bufferCapacity_ > spareCapacity && bufferCapacity_ <= kRefill) {
    spareBuffer = std::move(buffer_);
    spareCapacity = bufferCapacity_;
  }
  buffer_.reset();
  bufferSize_ = bufferCapacity_ = 0;
}

BinaryFile BinaryFile::OpenRead(const DriveTable& drives, const std::string& dosPath) {
  return OpenRead(drives.ResolvePath(dosPath));
}

BinaryFile BinaryFile::OpenRead(const ResolvedPath& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are read, and for
  // those the flag changes nothing.
  int fd = host::Open(path.host, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) ThrowErrnoForPath(errno, path.host);
  struct stat st;
  if (!host::StatOpen(fd, st)) CloseAndThrow(fd, errno);
  if (!S_ISREG(st.st_mode)) CloseAndThrow(fd, S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
  BinaryFile f;
  f.fd_ = fd;
  f.dosPath_ = path.dos;
  f.length_ = st.st_size;
  return f;
}

BinaryFile BinaryFile::OpenListedFile(const ResolvedPath& path) {
  int fd = host::Open(path.host, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) ThrowErrnoForPath(errno, path.host);
  return ReadFirstBlock(fd, path.dos, kFirstBlock);
}

BinaryFile BinaryFile::OpenListedFile(const ResolvedDirectory& dir, const std::string& name, size_t firstBlock) {
  if (dir.Descriptor() < 0) {
    ResolvedPath path = dir.Listed(name);
    int fd = host::Open(path.host, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) ThrowErrnoForPath(errno, path.host);
    return ReadFirstBlock(fd, std::move(path.dos), firstBlock);
  }
  int fd = host::OpenAt(dir.Descriptor(), name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
    ThrowErrnoForPath(err, dir.Listed(name).host);
  }
  return ReadFirstBlock(fd, dir.Dos() + name, firstBlock);
}

BinaryFile BinaryFile::OpenNamedFile(ResolvedDirectory& dir, const std::string& name, size_t firstBlock) {
  const bool plainName = !name.empty() && name.find_first_of("\\/") == std::string::npos && name != "." && name != "..";
  if (plainName && dir.Descriptor() >= 0) {
    int fd = host::OpenAt(dir.Descriptor(), name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) return ReadFirstBlock(fd, dir.Dos() + name, firstBlock);
    int err = errno;
    if (err != ENOENT) ThrowErrnoForPath(err, dir.Listed(name).host);
  }
  ResolvedPath path = dir.Find(name);
  int fd = host::Open(path.host, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) ThrowErrnoForPath(errno, path.host);
  return ReadFirstBlock(fd, std::move(path.dos), firstBlock);
}

// Takes over fd and reads its first block: the length of a file shorter than the block is
// what that read got; only a full block (or a failed read) asks the host what the file is.
BinaryFile BinaryFile::ReadFirstBlock(int fd, std::string dosPath, size_t block) {
  BinaryFile f;
  f.fd_ = fd;
  f.dosPath_ = std::move(dosPath);
  ssize_t got = host::ReadAt(fd, f.BufferOf(block), block, 0);
  struct stat st {};
  if (got < 0 || static_cast<size_t>(got) == block) {
    // A full block, or no file to read after all (a directory or FIFO now): ask the host
    // what it is, and report as OpenRead would.
    int err = errno;
    if (!host::StatOpen(fd, st)) ThrowErrno(errno);  // f closes the descriptor
    if (!S_ISREG(st.st_mode)) ThrowErrno(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
    if (got < 0) ThrowErrno(err ? err : EIO);
  }
  f.bufferSize_ = static_cast<size_t>(got);
  f.length_ = f.bufferSize_ < block ? static_cast<int64_t>(f.bufferSize_) : st.st_size;
  return f;
}

BinaryFile BinaryFile::CreateNew(const DriveTable& drives, const std::string& dosPath, Access access) {
  return CreateNew(drives.ResolvePath(dosPath), access);
}

BinaryFile BinaryFile::CreateNew(const ResolvedPath& path, Access access) {
  const mode_t mode = access == Access::Private ? 0600 : 0644;
  int fd = host::Open(path.host, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) ThrowErrnoForPath(errno, path.host);
  BinaryFile f;
  f.fd_ = fd;
  f.dosPath_ = path.dos;
  f.writable_ = true;
  f.length_ = 0;
  return f;
}

void BinaryFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  Release();
  if (host::Close(fd) != 0) ThrowErrno(errno);
}

void BinaryFile::Sync() {
  if (fd_ < 0 || !writable_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  if (host::Fsync(fd_) != 0) ThrowErrno(errno);
}

int64_t BinaryFile::ModificationTime() const {
  if (fd_ < 0) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  struct stat st {};
  if (!host::StatOpen(fd_, st)) ThrowErrno(errno);
  return st.st_mtim.tv_sec;
}

void BinaryFile::StartWriteback() noexcept {
  if (fd_ >= 0 && writable_) host::StartWriteback(fd_);
}

int64_t BinaryFile::Length() const {
  if (fd_ < 0) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  return length_;
}

void BinaryFile::Seek(int64_t position) {
  if (fd_ < 0) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  if (position < 0) ThrowError(63);
  position_ = position;
}

bool BinaryFile::Buffered(int64_t position, size_t count) const {
  return position >= bufferStart_ && position - bufferStart_ + static_cast<int64_t>(count) <=
                                         static_cast<int64_t>(bufferSize_);
}

char* BinaryFile::BufferOf(size_t capacity) {
  if (capacity > bufferCapacity_ && capacity <= spareCapacity && spareCapacity <= kRefill) {
    buffer_ = std::move(spareBuffer);
    bufferCapacity_ = spareCapacity;
    spareCapacity = 0;
  } else if (capacity > bufferCapacity_) {
    buffer_.reset(new char[capacity]);
    bufferCapacity_ = capacity;
  }
  bufferSize_ = 0;
  return buffer_.get();
}

// Refills the buffer at position with the larger of count and the block size, as far as the
// file goes.
void BinaryFile::Fill(int64_t position, size_t count) {
  size_t block = std::max(count, bufferCapacity_ == 0 && position == 0 ? kFirstBlock : kRefill);
  size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block), length_ - position));
  char* into = BufferOf(want);
  bufferStart_ = position;
  size_t got = 0;
  while (got < want) {
    ssize_t n = host::ReadAt(fd_, into + got, want - got, position + static_cast<int64_t>(got));
    if (n < 0) ThrowErrno(errno ? errno : EIO);
    if (n == 0) break;  // the file became shorter since it was opened
    got += static_cast<size_t>(n);
  }
  bufferSize_ = got;
}

// Reads count bytes at the position straight into the caller's bytes; fewer at the end.
size_t BinaryFile::ReadDirect(char* into, size_t count) {
  size_t got = 0;
  while (got < count) {
    ssize_t n = host::ReadAt(fd_, into + got, count - got, position_ + static_cast<int64_t>(got));
    if (n < 0) ThrowErrno(errno ? errno : EIO);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

size_t BinaryFile::ReadUpTo(char* into, size_t count) {
  if (fd_ < 0 || writable_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  int64_t available = length_ - position_;
  if (available <= 0) return 0;
  if (static_cast<uint64_t>(available) < count) count = static_cast<size_t>(available);
  if (!Buffered(position_, count)) {
    if (count >= kRefill) {
      size_t got = ReadDirect(into, count);
      position_ += static_cast<int64_t>(got);
      return got;
    }
    Fill(position_, count);
  }
  size_t offset = std::min(static_cast<size_t>(position_ - bufferStart_), bufferSize_);
  size_t got = std::min(count, bufferSize_ - offset);
  if (got > 0) std::memcpy(into, buffer_.get() + offset, got);
  position_ += static_cast<int64_t>(got);
  return got;
}

std::string_view BinaryFile::ReadUpToView(size_t count) {
  if (fd_ < 0 || writable_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  int64_t available = length_ - position_;
  if (available <= 0 || count == 0) return {};
  if (static_cast<uint64_t>(available) < count) count = static_cast<size_t>(available);
  if (!Buffered(position_, count)) Fill(position_, count);
  size_t offset = std::min(static_cast<size_t>(position_ - bufferStart_), bufferSize_);
  size_t got = std::min(count, bufferSize_ - offset);
  position_ += static_cast<int64_t>(got);
  return {buffer_.get() + offset, got};
}

std::string_view BinaryFile::ReadView(size_t count) {
  std::string_view bytes = ReadUpToView(count);
  if (bytes.size() < count) ThrowError(ERR_INPUT_PAST_END);
  return bytes;
}

std::string BinaryFile::ReadUpTo(size_t count) {
  if (fd_ < 0 || writable_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  int64_t available = length_ - position_;
  if (available <= 0) return {};
  if (static_cast<uint64_t>(available) < count) count = static_cast<size_t>(available);
  std::string bytes(count, '\0');
  bytes.resize(ReadUpTo(bytes.data(), count));
  return bytes;
}

std::string BinaryFile::Read(size_t count) {
  std::string bytes = ReadUpTo(count);
  if (bytes.size() < count) ThrowError(ERR_INPUT_PAST_END);
  return bytes;
}

void BinaryFile::Read(char* into, size_t count) {
  if (ReadUpTo(into, count) < count) ThrowError(ERR_INPUT_PAST_END);
}

void BinaryFile::ReadPast(size_t count) {
  if (fd_ >= 0 && !writable_ && static_cast<int64_t>(count) <= length_ - position_ && Buffered(position_, count)) {
    position_ += static_cast<int64_t>(count);
    return;
  }
  Read(count);
}

uint8_t BinaryFile::ReadByte() {
  if (fd_ >= 0 && !writable_ && position_ < length_ && Buffered(position_, 1))
    return static_cast<uint8_t>(buffer_[static_cast<size_t>(position_++ - bufferStart_)]);
  return static_cast<uint8_t>(Read(1)[0]);
}

void BinaryFile::Write(std::string_view bytes) {
  if (fd_ < 0 || !writable_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  size_t put = 0;
  while (put < bytes.size()) {
    ssize_t n = host::WriteAt(fd_, bytes.data() + put, bytes.size() - put, position_);
    if (n <= 0) ThrowErrno(n < 0 && errno ? errno : EIO);
    put += static_cast<size_t>(n);
    position_ += n;
    length_ = std::max(length_, position_);
  }
}

}  // namespace platform

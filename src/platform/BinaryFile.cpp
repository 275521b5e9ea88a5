#include "platform/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Drives.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"

namespace platform {
namespace {

// Closes a descriptor that does not become a stream, and reports why.
[[noreturn]] void CloseAndThrow(int fd, int err) {
  ::close(fd);
  ThrowErrno(err);
}

std::FILE* StreamOver(int fd, const char* mode) {
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) CloseAndThrow(fd, errno);
  return file;
}

}  // namespace

BinaryFile::BinaryFile(BinaryFile&& other) noexcept { *this = std::move(other); }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    if (file_) std::fclose(file_);
    file_ = other.file_;
    dosPath_ = std::move(other.dosPath_);
    position_ = other.position_;
    length_ = other.length_;
    writable_ = other.writable_;
    other.file_ = nullptr;
  }
  return *this;
}

BinaryFile::~BinaryFile() {
  if (file_) std::fclose(file_);
}

BinaryFile BinaryFile::OpenRead(const std::string& dosPath) {
  std::string host = DosToHost(dosPath);
  ThrowIfInjectedForPath(FsCall::Open, host);
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are read.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) ThrowErrnoForPath(errno, host);
  struct stat st;
  if (::fstat(fd, &st) != 0) CloseAndThrow(fd, errno);
  if (!S_ISREG(st.st_mode)) CloseAndThrow(fd, S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  BinaryFile f;
  f.file_ = StreamOver(fd, "rb");
  f.dosPath_ = dosPath;
  f.length_ = st.st_size;
  return f;
}

BinaryFile BinaryFile::CreateNew(const std::string& dosPath) { return CreateNewOnHost(DosToHost(dosPath), dosPath); }

BinaryFile BinaryFile::CreateNewOnHost(const std::string& host, const std::string& dosPath) {
  ThrowIfInjectedForPath(FsCall::Open, host);
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrnoForPath(errno, host);
  BinaryFile f;
  f.file_ = StreamOver(fd, "wb");
  f.dosPath_ = dosPath;
  f.writable_ = true;
  f.length_ = 0;
  return f;
}

void BinaryFile::Close() {
  if (!file_) return;
  std::FILE* f = file_;
  file_ = nullptr;
  if (int err = InjectedError(FsCall::Close)) {
    std::fclose(f);
    ThrowErrno(err);
  }
  int flushed = std::fflush(f);
  int err = errno;
  int closed = std::fclose(f);
  if (closed != 0 && flushed == 0) err = errno;
  if (flushed != 0 || closed != 0) ThrowErrno(err);
}

void BinaryFile::Sync() {
  if (!file_ || !writable_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  if (std::fflush(file_) != 0) ThrowErrno(errno);
  ThrowIfInjected(FsCall::Fsync);
  if (::fsync(::fileno(file_)) != 0) ThrowErrno(errno);
}

int64_t BinaryFile::Length() const {
  if (!file_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  if (writable_) {
    std::fflush(file_);
    struct stat st;
    if (::fstat(::fileno(file_), &st) == 0) length_ = st.st_size;
  }
  return length_;
}

void BinaryFile::Seek(int64_t position) {
  if (!file_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  if (position < 0) ThrowError(63);
  if (position == position_) return;
  if (::fseeko(file_, position, SEEK_SET) != 0) ThrowErrno(errno);
  position_ = position;
}

std::string BinaryFile::ReadUpTo(size_t count) {
  if (!file_ || writable_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  int64_t available = Length() - position_;
  if (available <= 0) return {};
  ThrowIfInjected(FsCall::Read);
  if (static_cast<uint64_t>(available) < count) count = static_cast<size_t>(available);
  std::string bytes(count, '\0');
  size_t got = std::fread(bytes.data(), 1, count, file_);
  if (got < count && std::ferror(file_)) ThrowErrno(errno ? errno : EIO);
  bytes.resize(got);
  position_ += static_cast<int64_t>(got);
  return bytes;
}

std::string BinaryFile::Read(size_t count) {
  std::string bytes = ReadUpTo(count);
  if (bytes.size() < count) ThrowError(ERR_INPUT_PAST_END);
  return bytes;
}

uint8_t BinaryFile::ReadByte() { return static_cast<uint8_t>(Read(1)[0]); }

void BinaryFile::Write(std::string_view bytes) {
  if (!file_ || !writable_) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  if (bytes.empty()) return;
  ThrowIfInjected(FsCall::Write);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ThrowErrno(errno ? errno : EIO);
  position_ += static_cast<int64_t>(bytes.size());
}

}  // namespace platform

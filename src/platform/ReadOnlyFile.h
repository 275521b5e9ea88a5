#pragma once
// Files that are only read, front to back with a few jumps, as fast as the system allows: a
// directory is resolved once for all the files opened in it, and a file is read through a
// buffer of its own, so that a small file costs one open, one status, one read and one close.
// Failures throw FileError with the numbers BinaryFile uses (62 for a read past the end).
#include <cstdint>
#include <string>
#include <memory>
#include <string_view>

namespace platform {

class ReadOnlyFile {
 public:
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ~ReadOnlyFile();

  int64_t Length() const { return length_; }
  int64_t Position() const { return position_; }  // 0-based
  void Seek(int64_t position);                    // past the end is allowed; negative: 63
  void Skip(int64_t count) { Seek(position_ + count); }

  // The next count bytes, valid until the next read: all of them, or FileError 62.
  std::string_view Read(size_t count);
  // Whatever there is of the next count bytes.
  std::string_view ReadUpTo(size_t count);
  uint8_t ReadByte() { return static_cast<uint8_t>(Read(1)[0]); }

 private:
  friend class HostDirectory;
  ReadOnlyFile(int fd, int64_t length) : fd_(fd), length_(length) {}
  void Fill(size_t count);

  int fd_ = -1;
  int64_t length_ = 0;
  int64_t position_ = 0;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  int64_t bufferStart_ = 0;  // file position of buffer_[0]
  size_t buffered_ = 0;      // valid bytes in buffer_
};

// A directory given by its DOS path, resolved on the host once and kept open.
class HostDirectory {
 public:
  explicit HostDirectory(const std::string& dosDir);  // the path ends with a backslash
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;
  ~HostDirectory();

  const std::string& DosPath() const { return dosDir_; }
  // A regular file of the directory, by the name the directory listing gave; a name that is
  // not there as it stands is resolved as DOS resolves it.
  ReadOnlyFile OpenFile(const std::string& name) const;

 private:
  std::string dosDir_;
  std::string hostDir_;
  int fd_ = -1;  // -1 when the directory could not be opened: every file is resolved in full
};

}  // namespace platform

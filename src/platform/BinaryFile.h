#pragma once
// A file opened in binary mode with a position, as the old runtime's Open ... For Binary.
// A read that cannot get all its bytes throws FileError 62 "Input past end of file".
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class BinaryFile {
 public:
  BinaryFile() = default;
  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  ~BinaryFile();

  // Opens an existing regular file for reading.
  static BinaryFile OpenRead(const std::string& dosPath);
  // Creates a new file for writing; never opens an existing one (58 when it exists).
  static BinaryFile CreateNew(const std::string& dosPath);
  // The same at a host path already resolved (dosPath is kept for messages).
  static BinaryFile CreateNewOnHost(const std::string& hostPath, const std::string& dosPath);

  bool IsOpen() const { return file_ != nullptr; }
  void Close();  // flushes; a failed flush throws (61 on a full disk)
  // Flushes and makes the bytes durable, so a later rename over another file never leaves
  // an empty or cut-off file after a power cut.
  void Sync();

  int64_t Length() const;
  int64_t Position() const { return position_; }  // 0-based
  void Seek(int64_t position);                    // negative: 63 "Bad record number"
  bool AtEnd() const { return position_ >= Length(); }

  std::string Read(size_t count);        // all or FileError 62
  std::string ReadUpTo(size_t count);    // whatever is there, up to count
  uint8_t ReadByte();
  void Skip(int64_t count) { Seek(position_ + count); }

  void Write(std::string_view bytes);

  const std::string& DosPath() const { return dosPath_; }

 private:
  std::FILE* file_ = nullptr;
  std::string dosPath_;
  int64_t position_ = 0;
  mutable int64_t length_ = -1;  // cached for files opened for reading
  bool writable_ = false;
};

}  // namespace platform

#pragma once
// A file opened in binary mode with a position, as the old runtime's Open ... For Binary.
// A read that cannot get all its bytes throws FileError 62 "Input past end of file".
// Reads go through a buffer that the first read fills with the file's first block (all of a
// small file), so a summary at the head of a message costs one read of the host.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Drives.h"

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
  static BinaryFile OpenRead(const DriveTable& drives, const std::string& dosPath);
  static BinaryFile OpenRead(const ResolvedPath& path);
  // Opens a file that a directory listing just reported as regular, reading its first block
  // at once: the length of a file shorter than the block is what that read got, so a small
  // file costs the host one open and one read (and its close).
  static BinaryFile OpenListedFile(const ResolvedPath& path);
  // The same for a name the listing of dir gave, opened relative to the directory when it was
  // opened for names (ResolvedDirectory::OpenForNames); firstBlock bytes are read at once.
  static BinaryFile OpenListedFile(const ResolvedDirectory& dir, const std::string& name,
                                   size_t firstBlock = kFirstBlock);
  // As that, for a name that may not be there as it stands: it is then resolved in dir as DOS
  // resolves it.
  static BinaryFile OpenNamedFile(ResolvedDirectory& dir, const std::string& name, size_t firstBlock = kFirstBlock);
  static constexpr size_t kFirstBlock = 4096;
  // Creates a new file for writing; never opens an existing one (58 when it exists). A
  // private file (mail text kept aside, settings) can be read by its owner only.
  enum class Access { Shared, Private };
  static BinaryFile CreateNew(const DriveTable& drives, const std::string& dosPath, Access access = Access::Shared);
  static BinaryFile CreateNew(const ResolvedPath& path, Access access = Access::Shared);

  bool IsOpen() const { return fd_ >= 0; }
  void Close();  // a failed close throws (61 on a full disk)
  // Makes the bytes written durable, so a later rename over another file never leaves an
  // empty or cut-off file after a power cut.
  void Sync();
  // Starts writing what was written to the disk without waiting for it, so that a later sync
  // of many files finds little left to do. Only a hint: it fails silently.
  void StartWriteback() noexcept;

  int64_t Length() const;
  // When the open file was last written, in seconds since the epoch (one stat of the open
  // file, no path look-up). Throws FileError.
  int64_t ModificationTime() const;
  int64_t Position() const { return position_; }  // 0-based
  void Seek(int64_t position);                    // negative: 63 "Bad record number"
  bool AtEnd() const { return position_ >= Length(); }

  std::string Read(size_t count);        // all or FileError 62
  std::string ReadUpTo(size_t count);    // whatever is there, up to count
  uint8_t ReadByte();
  // The same reads as views of the file's buffer, valid until the next read.
  std::string_view ReadView(size_t count);
  std::string_view ReadUpToView(size_t count);
  // The same reads into the caller's bytes, and one that only moves past what it reads.
  size_t ReadUpTo(char* into, size_t count);
  void Read(char* into, size_t count);
  void ReadPast(size_t count);
  void Skip(int64_t count) { Seek(position_ + count); }

  void Write(std::string_view bytes);

  const std::string& DosPath() const { return dosPath_; }
  // The open file's descriptor (-1 when closed), for a library that writes the file itself.
  int Descriptor() const { return fd_; }

 private:
  static BinaryFile ReadFirstBlock(int fd, std::string dosPath, size_t block);
  void Release() noexcept;
  bool Buffered(int64_t position, size_t count) const;
  void Fill(int64_t position, size_t count);
  char* BufferOf(size_t capacity);
  size_t ReadDirect(char* into, size_t count);

  int fd_ = -1;
  std::string dosPath_;
  int64_t position_ = 0;
  int64_t length_ = -1;
  bool writable_ = false;
  // Bytes of the file from bufferStart_ on (reading only), left uninitialised until read.
  std::unique_ptr<char[]> buffer_;
  size_t bufferSize_ = 0;
  size_t bufferCapacity_ = 0;
  int64_t bufferStart_ = 0;
};

}  // namespace platform

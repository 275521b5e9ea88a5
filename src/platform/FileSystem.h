#pragma once
// File system operations on DOS paths, as the old runtime offered them, through the run's drive
// table (paths already resolved need none). Every failure throws FileError with its classic
// number.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Drives.h"

namespace platform {

constexpr int ATTR_DIRECTORY = 16;

struct DirEntry {
  std::string name;  // host name as listed
  int attributes;    // ATTR_DIRECTORY for a directory, 0 for a regular file
};

// Regular files and directories of a directory in the host's own listing order (symlinks
// followed). Names starting with "." count as hidden and are not returned; FIFOs, devices
// and sockets are never returned.
std::vector<DirEntry> ListDirectory(const DriveTable& drives, const std::string& dosDir);
// The same for a directory already resolved: the host's listing gives each entry's type, so
// only symlinks and entries of unknown type are looked at.
std::vector<DirEntry> ListDirectory(const ResolvedDirectory& dir);
// The same, each entry handed to take as the host lists it.
void ListDirectory(const ResolvedDirectory& dir, const std::function<void(DirEntry&& entry)>& take);
// More names than the directory can hold, judged from its size on the disk: a listing stores
// at least 12 bytes for each name. 0 when the host gives no size.
size_t NamesBound(const ResolvedDirectory& dir);

// Names in a directory matching a DOS wildcard pattern ("ovf*.tmp", "ZORB0001.*"), compared
// without regard to case; regular files only.
std::vector<std::string> ListMatchingFiles(const DriveTable& drives, const std::string& dosDir,
                                           const std::string& pattern);

bool PathExists(const DriveTable& drives, const std::string& dosPath);       // a file or a directory
bool FileExists(const DriveTable& drives, const std::string& dosPath);       // a regular file
bool DirectoryExists(const DriveTable& drives, const std::string& dosPath);  // a directory
bool FileExists(const ResolvedPath& path);

int64_t FileLength(const DriveTable& drives, const std::string& dosPath);
// When the file was last written, in seconds since the epoch.
int64_t FileModificationTime(const DriveTable& drives, const std::string& dosPath);

// Copies the whole file; the destination is created or replaced.
void CopyWholeFile(const DriveTable& drives, const std::string& source, const std::string& destination);
// Copies to destination only when the copy is complete: the bytes go to a temporary file
// beside it, which is renamed over the destination at the end (the old file, if any, stays
// untouched when the copy fails).
void CopyFileSafely(const DriveTable& drives, const std::string& source, const std::string& destination);
// The same into a directory resolved once for many copies; destination is a DOS name in it.
void CopyFileSafely(const ResolvedPath& source, ResolvedDirectory& target, const std::string& destination);

// The whole content of a regular file.
std::string ReadWholeFile(const DriveTable& drives, const std::string& dosPath);
// Makes bytes the file's whole content, through a temporary file beside it that is renamed
// over it at the end: on a failure the old file (or its absence) stays as it was.
void WriteFileSafely(const DriveTable& drives, const std::string& dosPath, std::string_view bytes);

void DeleteFile(const DriveTable& drives, const std::string& dosPath);
void DeleteFile(const ResolvedPath& path);

// Renames; never replaces an existing file (58 "File already exists", also under a race).
// Where the file system has no such rename (NFS, CIFS), a file is linked to its new name
// and unlinked, and a directory is made new under its name, exclusively, and its entries
// moved into it.
void RenameNoReplace(const DriveTable& drives, const std::string& from, const std::string& to);
// The same between paths already resolved.
void RenameNoReplace(const ResolvedPath& from, const ResolvedPath& to);
// Renames over an existing file (used to put a completed temporary file in place).
void RenameReplace(const DriveTable& drives, const std::string& from, const std::string& to);

// Makes a rename or a new name in the directory of the given path durable (fsync of the
// directory).
void SyncDirectoryOf(const DriveTable& drives, const std::string& dosPath);
void SyncDirectory(const ResolvedDirectory& dir);
// Makes every file written on the file system of the directory durable at once.
void SyncFileSystemOf(const DriveTable& drives, const std::string& dosDir);

// A name for a temporary file in the directory of the given path that does not exist yet.
std::string TemporaryPathBeside(const DriveTable& drives, const std::string& dosPath);
// The same in a directory resolved once: the directory's listing is not read again.
ResolvedPath TemporaryPathIn(ResolvedDirectory& dir);

// The current directory of a drive ("C:\" on this platform); throws 68 when the drive is not
// mapped or its host root is missing or unreadable.
std::string CurrentDirectoryOfDrive(const DriveTable& drives, char letter);

}  // namespace platform

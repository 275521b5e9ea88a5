#pragma once
// The host system calls of the core, each in one small function, so that every open, read,
// write, close, rename, link, unlink, sync, stat, mkdir, rmdir and directory listing on a
// drive passes one place, where the test seam of FaultInjection.h can make any of them fail
// (a listing there only where its caller offers it: the look-ups of name resolution may fail
// quietly). They report as the system does (-1 or false, and errno); the callers turn that
// into FileError. Left outside: a close whose result nobody can act on, the questions asked
// only to word a message, find a program or tell a link or a directory from a file (access,
// statvfs, lstat), the hint that starts a file's writeback early (a sync that counts follows
// it), and the windows' own files (Qt's), the mailbox report, which goes to a
// host path off the drives, and the print command's look at the PDF it wrote.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace platform::host {

int Open(const std::string& path, int flags, mode_t mode = 0);
// Opens a directory for the look-ups of names in it (O_PATH), for OpenAt. Not offered to the
// fault hook, as the look-ups of name resolution: a caller without it looks names up by path.
int OpenForLookups(const std::string& dir);
// Opens a name of the open directory dirFd (O_PATH is enough for it).
int OpenAt(int dirFd, const std::string& name, int flags);
// Reads up to count bytes at offset; the bytes read, 0 at the end, -1 on a failure.
ssize_t ReadAt(int fd, char* into, size_t count, int64_t offset);
// Writes up to count bytes at offset; the bytes written, -1 on a failure.
ssize_t WriteAt(int fd, const char* bytes, size_t count, int64_t offset);
int Close(int fd);
// A close whose result nobody could act on: a file only read, or one given up on a failure
// and removed. It is not offered to the fault hook.
int CloseUnchecked(int fd);
int Fsync(int fd);
// Starts the writeback of the file's dirty pages without waiting for it (sync_file_range).
int StartWriteback(int fd);
// Opens the directory, syncs it and closes it; 0 also where the file system cannot sync one.
int SyncDirectory(const std::string& path);
// Syncs the whole file system that holds the directory (syncfs): one wait for many files.
int SyncFileSystem(const std::string& path);
bool Stat(const std::string& path, struct stat& st);  // follows symlinks
bool StatOpen(int fd, struct stat& st);
int Unlink(const std::string& path);
int Rename(const std::string& from, const std::string& to);
int RenameNoReplace(const std::string& from, const std::string& to);
int Link(const std::string& from, const std::string& to);
int MakeDirectory(const std::string& path, mode_t mode);
int RemoveDirectory(const std::string& path);

// Whether a listing offers its open and each of its reads to the fault hook.
enum class ListFaults { Quiet, Offered };
// Hands each name of a directory and its type (DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN, ...) to
// take, in the host's own listing order, without "." and ".."; take returns false to stop.
// False, with errno, when the directory could not be opened or a read of it failed part-way
// (the names handed out so far are then not the whole directory).
bool ListNames(const std::string& dir, const std::function<bool(const char* name, unsigned char type)>& take,
               ListFaults faults = ListFaults::Quiet);
// How many opens, reads, stats (of a path or of an open file) and directory listings were
// made so far: lets tests bound what an operation costs.
struct CallCounts {
  int64_t opens = 0, reads = 0, stats = 0, listings = 0;
};
CallCounts Counts();

}  // namespace platform::host

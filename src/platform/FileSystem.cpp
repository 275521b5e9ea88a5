/*
 * Carries out file operations on DOS paths by resolving them to host paths and turning a failed
 * host call's errno into a FileError. New content is written under a temporary name in the
 * target's directory, synced, renamed over the target, and then the directory is synced; that
 * order keeps a half-written file from ever standing under the final name. Renames that must not
 * replace use the host's exclusive rename and fall back to links or a newly made directory.
 * Functions taking ResolvedPath or ResolvedDirectory spare repeated path resolution.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>

#include "platform/BinaryFile.h"
#include "platform/Drives.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "platform/HostCalls.h"
#include "platform/Temporaries.h"

namespace platform {
namespace {

bool StatHost(const std::string& host, struct stat& st) { return host::Stat(host, st); }

// The mode of what a DOS path names; nothing when it does not exist or does not map.
std::optional<mode_t> ModeOf(const DriveTable& drives, const std::string& dosPath) {
  struct stat st;
  try {
    // A stat that fails for any reason gives nothing, so the existence checks built on this answer
    // false for an unreadable path as well as for a missing one.
    if (StatHost(drives.DosToHost(dosPath), st)) return st.st_mode;
  } catch (const FileError&) {
  }
  return std::nullopt;
}

// The attributes of a listed name, from the listing's own type where it gives one; nothing
// for what is neither a regular file nor a directory (or no longer there).
std::optional<int> AttributesOf(const ResolvedDirectory& dir, const char* name, unsigned char type) {
  switch (type) {
    case DT_REG: return 0;
    case DT_DIR: return ATTR_DIRECTORY;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat st;
      // The listing tells that a name is a link, not what it leads to. A link to nothing fails
      // here and is left out.
      if (!StatHost(dir.Listed(name).host, st)) return std::nullopt;
      if (S_ISDIR(st.st_mode)) return ATTR_DIRECTORY;
      if (S_ISREG(st.st_mode)) return 0;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// DOS wildcard match: "*" any run, "?" one character; letters compared without case.
bool WildcardMatch(const char* pattern, const char* name) {
  for (; *pattern; ++pattern) {
    if (*pattern == '*') {
      // The star tries the remaining pattern on every tail of the name, the empty one included.
      // For "ovf*.tmp" and "OVF12.TMP" it tries "12.TMP" and "2.TMP" before ".TMP" matches.
      for (const char* rest = name;; ++rest) {
        if (WildcardMatch(pattern + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name) return false;
    if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) != std::tolower(static_cast<unsigned char>(*name)))
      return false;
    ++name;
  }
  // The name must be used up too. "ZORB0001.*" does not match "ZORB0001", because the dot needs a
  // character of its own.
  return *name == '\0';
}

// A rename failed: a missing source is 53, a missing target directory 76.
[[noreturn]] void ThrowRenameError(int err, const std::string& hostFrom, const std::string& hostTo) {
  struct stat st;
  // ENOENT does not say which side is missing. If the source is still there, the fault lies with
  // the target, and ThrowErrnoForPath finds its directory gone and reports 76.
  if (err == ENOENT && StatHost(hostFrom, st)) ThrowErrnoForPath(err, hostTo);
  ThrowErrno(err);
}

// Keeps the closing backslash: "C:\A\b.txt" gives "C:\A\". A path without a backslash, such as
// "C:b.txt", gives the root "C:\".
std::string DirectoryPart(const std::string& dosPath) {
  size_t slash = dosPath.find_last_of('\\');
  return slash == std::string::npos ? dosPath.substr(0, 2) + "\\" : dosPath.substr(0, slash + 1);
}

}  // namespace

std::vector<DirEntry> ListDirectory(const DriveTable& drives, const std::string& dosDir) {
  return ListDirectory(ResolvedDirectory(drives, dosDir));
}

std::vector<DirEntry> ListDirectory(const ResolvedDirectory& dir) {
  std::vector<DirEntry> entries;
  ListDirectory(dir, [&entries](DirEntry&& entry) { entries.push_back(std::move(entry)); });
  return entries;
}

void ListDirectory(const ResolvedDirectory& dir, const std::function<void(DirEntry&& entry)>& take) {
  bool listed = host::ListNames(
      dir.Host(),
      [&](const char* name, unsigned char type) {
        // This also drops "." and ".."; returning true goes on to the next name.
        if (name[0] == '.') return true;
        if (std::optional<int> attributes = AttributesOf(dir, name, type)) take({name, *attributes});
        return true;
      },
      host::ListFaults::Offered);
  // A missing directory would become 53 as ENOENT; passed on as ENOTDIR it becomes 76 "Path not
  // found".
  if (!listed) ThrowErrno(errno == ENOENT ? ENOTDIR : errno);
}

size_t NamesBound(const ResolvedDirectory& dir) {
  struct stat st;
  if (!StatHost(dir.Host(), st) || st.st_size <= 0) return 0;
  return static_cast<size_t>(st.st_size) / 12;
}

std::vector<std::string> ListMatchingFiles(const DriveTable& drives, const std::string& dosDir,
                                           const std::string& pattern) {
  std::vector<std::string> names;
  // Attributes of 0 mean a regular file, so directories drop out before the pattern is tried.
  for (const auto& entry : ListDirectory(drives, dosDir))
    if (entry.attributes == 0 && WildcardMatch(pattern.c_str(), entry.name.c_str())) names.push_back(entry.name);
  return names;
}

bool PathExists(const DriveTable& drives, const std::string& dosPath) { return ModeOf(drives, dosPath).has_value(); }

bool FileExists(const DriveTable& drives, const std::string& dosPath) {
  std::optional<mode_t> mode = ModeOf(drives, dosPath);
  return mode && S_ISREG(*mode);
}

bool DirectoryExists(const DriveTable& drives, const std::string& dosPath) {
  std::optional<mode_t> mode = ModeOf(drives, dosPath);
  return mode && S_ISDIR(*mode);
}

bool FileExists(const ResolvedPath& path) {
  struct stat st;
  return StatHost(path.host, st) && S_ISREG(st.st_mode);
}

int64_t FileLength(const DriveTable& drives, const std::string& dosPath) {
  struct stat st;
  std::string host = drives.DosToHost(dosPath);
  if (!StatHost(host, st)) ThrowErrnoForPath(errno, host);
  return st.st_size;
}

int64_t FileModificationTime(const DriveTable& drives, const std::string& dosPath) {
  struct stat st;
  std::string host = drives.DosToHost(dosPath);
  if (!StatHost(host, st)) ThrowErrnoForPath(errno, host);
  return st.st_mtim.tv_sec;
}

namespace {

// Copies an open file into a new file at destination, which is removed first when it
// exists (a replaced file keeps the case of its existing name, as it was resolved).
void CopyInto(BinaryFile& in, const ResolvedPath& destination) {
  // ENOENT only means there was nothing to replace; any other errno ends the copy before a file is
  // made.
  if (host::Unlink(destination.host) != 0 && errno != ENOENT) ThrowErrno(errno);
  // Stands before the try, so that a failed creation does not lead to the unlink below.
  BinaryFile out = BinaryFile::CreateNew(destination);
  try {
    for (;;) {
      // Reads at most 65536 bytes at a time, so memory use does not grow with the file; an empty
      // piece marks the end.
      std::string piece = in.ReadUpTo(1 << 16);
      if (piece.empty()) break;
      out.Write(piece);
    }
    // Sync and Close are called here rather than left to the destructor, so that a late write
    // error still reaches the catch and the incomplete file is removed.
    out.Sync();
    out.Close();
  } catch (...) {
    host::Unlink(destination.host);
    throw;
  }
}

void RenameReplace(const ResolvedPath& from, const ResolvedPath& to) {
  if (host::Rename(from.host, to.host) != 0) ThrowRenameError(errno, from.host, to.host);
}

}  // namespace

void CopyWholeFile(const DriveTable& drives, const std::string& source, const std::string& destination) {
  // The source is opened first: if it is missing, this throws before CopyInto removes the old
  // destination.
  BinaryFile in = BinaryFile::OpenRead(drives.ResolvePath(source));
  CopyInto(in, drives.ResolvePath(destination));
}

void CopyFileSafely(const DriveTable& drives, const std::string& source, const std::string& destination) {
  std::string temporary = TemporaryPathBeside(drives, destination);
  try {
    CopyWholeFile(drives, source, temporary);
    // After this the temporary name is gone. If the directory sync then fails, the caller gets the
    // error, but the new file stays in place and the unlink finds nothing.
    RenameReplace(drives, temporary, destination);
    SyncDirectoryOf(drives, destination);
  } catch (...) {
    host::Unlink(drives.DosToHost(temporary));
    throw;
  }
}

void CopyFileSafely(const ResolvedPath& source, ResolvedDirectory& target, const std::string& destination) {
  ResolvedPath temporary = TemporaryPathIn(target);
  try {
    BinaryFile in = BinaryFile::OpenRead(source);
    CopyInto(in, temporary);
    ResolvedPath final = target.Find(destination);
    RenameReplace(temporary, final);
    // Passes on the last part of the host path, "x.dat" for "/srv/c/A/x.dat", so that later Find
    // calls on this directory know the new file.
    target.Created(final.host.substr(final.host.find_last_of('/') + 1));
    SyncDirectory(target);
  } catch (...) {
    host::Unlink(temporary.host);
    throw;
  }
}

std::string ReadWholeFile(const DriveTable& drives, const std::string& dosPath) {
  BinaryFile file = BinaryFile::OpenRead(drives.ResolvePath(dosPath));
  std::string bytes = file.Read(static_cast<size_t>(file.Length()));
  file.Close();
  return bytes;
}

void WriteFileSafely(const DriveTable& drives, const std::string& dosPath, std::string_view bytes) {
  std::string temporary = TemporaryPathBeside(drives, dosPath);
  // Outside the try for the same reason as in CopyInto: the catch removes only a file that was
  // made here.
  BinaryFile out = BinaryFile::CreateNew(drives.ResolvePath(temporary));
  try {
    out.Write(bytes);
    out.Sync();
    out.Close();
    RenameReplace(drives, temporary, dosPath);
    SyncDirectoryOf(drives, dosPath);
  } catch (...) {
    // Lets go of the open file before its name is unlinked.
    out = BinaryFile();
    host::Unlink(drives.DosToHost(temporary));
    throw;
  }
}

void DeleteFile(const DriveTable& drives, const std::string& dosPath) { DeleteFile(drives.ResolvePath(dosPath)); }

void DeleteFile(const ResolvedPath& path) {
  struct stat st;
  // Asked first so that a directory gives 75, whatever errno unlink would choose for it.
  if (StatHost(path.host, st) && S_ISDIR(st.st_mode)) ThrowError(ERR_PATH_FILE_ACCESS);
  if (host::Unlink(path.host) != 0) ThrowErrnoForPath(errno, path.host);
}

void RenameNoReplace(const DriveTable& drives, const std::string& from, const std::string& to) {
  RenameNoReplace(drives.ResolvePath(from), drives.ResolvePath(to));
}

namespace {

// Declared ahead because the two functions call each other: a directory inside a moved directory
// goes through the same steps.
void RenameHostNoReplace(const std::string& hostFrom, const std::string& hostTo);

// A directory on a file system without RENAME_NOREPLACE, which cannot be hard-linked: the
// final directory is made exclusively (so a taken name fails as 58), the entries move into
// it one by one, and the emptied one goes. A failure on the way moves them back.
void MoveDirectoryNoReplace(const std::string& hostFrom, const std::string& hostTo) {
  if (host::MakeDirectory(hostTo, 0777) != 0) ThrowRenameError(errno, hostFrom, hostTo);
  std::vector<std::string> names;
  // The names are collected before anything moves, since moving entries out during the listing
  // would change what is being read.
  host::ListNames(hostFrom, [&](const char* name, unsigned char) {
    names.push_back(name);
    return true;
  });
  size_t moved = 0;
  try {
    // moved counts the entries already at the new place, and on a failure it stops at the one that
    // did not move.
    for (; moved < names.size(); ++moved) RenameHostNoReplace(hostFrom + "/" + names[moved], hostTo + "/" + names[moved]);
    // Fails when the old directory is not empty, for example because a file was added after the
    // listing; the move is then undone.
    if (host::RemoveDirectory(hostFrom) != 0) ThrowErrno(errno);
  } catch (...) {
    // Undoes the move backwards: if the third of three entries failed, moved is 2 and entries 1
    // and 0 go back. An error while undoing is dropped, so that the caller sees the first one.
    try {
      while (moved > 0) --moved, RenameHostNoReplace(hostTo + "/" + names[moved], hostFrom + "/" + names[moved]);
      host::RemoveDirectory(hostTo);
    } catch (const FileError&) {
    }
    throw;
  }
}

void RenameHostNoReplace(const std::string& hostFrom, const std::string& hostTo) {
  if (host::RenameNoReplace(hostFrom, hostTo) == 0) return;
  int err = errno;
  // Only these two errnos lead to the fallbacks. Others are final, such as EEXIST, which becomes
  // 58.
  if (err != EINVAL && err != ENOSYS) ThrowRenameError(err, hostFrom, hostTo);
  struct stat st;
  // Uses lstat so that a symlink to a directory is handled as a single name, not as a directory
  // whose entries would be moved.
  if (::lstat(hostFrom.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return MoveDirectoryNoReplace(hostFrom, hostTo);
  // A file system without RENAME_NOREPLACE: a hard link also fails when the target exists.
  if (host::Link(hostFrom, hostTo) != 0) ThrowRenameError(errno, hostFrom, hostTo);
  // The file has both names at this point. If the old one cannot be removed, the new one is taken
  // away again; err is saved first because that second unlink may change errno.
  if (host::Unlink(hostFrom) != 0) {
    err = errno;
    host::Unlink(hostTo);
    ThrowErrno(err);
  }
}

}  // namespace

void RenameNoReplace(const ResolvedPath& from, const ResolvedPath& to) { RenameHostNoReplace(from.host, to.host); }

void RenameReplace(const DriveTable& drives, const std::string& from, const std::string& to) {
  // Resolved in a statement of its own, so a bad source path is reported before a bad target; the
  // order of two function arguments is not fixed.
  ResolvedPath resolvedFrom = drives.ResolvePath(from);
  RenameReplace(resolvedFrom, drives.ResolvePath(to));
}

namespace {

// A source of its own: drawing from Rnd() would shift the sequence that overflow file
// names take from it (and that tests script). The name carries the process id, so that a
// later run can tell what a killed one left behind.
std::string TemporaryName() {
  static std::minstd_rand engine{std::random_device{}()};
  // The number runs from 10000 to 99999, so it always has five digits.
  return OwnedTemporaryName("~qr", static_cast<long>(10000 + engine() % 90000));
}

}  // namespace

std::string TemporaryPathBeside(const DriveTable& drives, const std::string& dosPath) {
  std::string dir = DirectoryPart(dosPath);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate = dir + TemporaryName();
    // The name is looked up, not reserved; another process may take it before the caller creates
    // the file.
    if (!PathExists(drives, candidate)) return candidate;
  }
  ThrowError(ERR_TOO_MANY_FILES);
}

ResolvedPath TemporaryPathIn(ResolvedDirectory& dir) {
  struct stat st;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Find matches without regard to case, so a candidate differing only in case from an existing
    // file resolves to that file and counts as taken.
    ResolvedPath candidate = dir.Find(TemporaryName());
    if (!StatHost(candidate.host, st)) return candidate;
  }
  ThrowError(ERR_TOO_MANY_FILES);
}

void SyncDirectoryOf(const DriveTable& drives, const std::string& dosPath) {
  // It is the directory that is synced, "C:\A\" for "C:\A\b.txt", because a new name is stored
  // there and not in the file.
  std::string host = drives.DosToHost(DirectoryPart(dosPath));
  if (host::SyncDirectory(host) != 0) ThrowErrnoForPath(errno, host);
}

void SyncDirectory(const ResolvedDirectory& dir) {
  if (host::SyncDirectory(dir.Host()) != 0) ThrowErrnoForPath(errno, dir.Host());
}

void SyncFileSystemOf(const DriveTable& drives, const std::string& dosDir) {
  std::string host = drives.DosToHost(dosDir);
  if (host::SyncFileSystem(host) != 0) ThrowErrnoForPath(errno, host);
}

std::string CurrentDirectoryOfDrive(const DriveTable& drives, char letter) {
  if (!drives.DriveUsable(letter)) ThrowError(ERR_DEVICE_UNAVAILABLE);
  // A lower case letter is accepted: "c" gives "C:\".
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) + ":\\";
}

}  // namespace platform

#pragma once
// DOS drives and paths over the host file system. The drive table comes from QUIRE_DRIVES
// ("C=/srv/c;D=/mnt/floppy"; default "C=/"). A DOS path such as C:\CSERVE\FCABINET\ resolves
// component by component to the host name that matches exactly, else to the one that matches
// without regard to case; a component that does not exist keeps the case it was given.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct DriveMapping {
  char letter;           // upper case
  std::string hostRoot;  // absolute host directory, no trailing slash except for "/"
};

// The table in force (read from QUIRE_DRIVES at first use).
const std::vector<DriveMapping>& Drives();
// Replaces the table; an empty text restores the environment's table. Used by tests.
void SetDriveTable(const std::string& spec);
std::vector<DriveMapping> ParseDriveTable(const std::string& spec);
// What is wrong with a table text, naming the bad entry; nothing for a valid one. Entries are
// LETTER=/absolute/directory separated by ";", each letter once; one ";" may end the text.
std::optional<std::string> DriveTableProblem(const std::string& spec);
// The same for QUIRE_DRIVES; unset or empty keeps the default C=/ and is no problem.
std::optional<std::string> DriveEnvironmentProblem();

std::optional<DriveMapping> FindDrive(char letter);

// The host path of a DOS path ("C:\A\b.txt"). Throws FileError: 68 for an unmapped drive,
// 52 for a malformed path or one with a NUL byte.
std::string DosToHost(const std::string& dosPath);

// The DOS path of a host path through the drive whose root is its longest prefix;
// std::nullopt when no drive maps it. Directories keep no trailing backslash unless root.
std::optional<std::string> HostToDos(const std::string& hostPath);

// A path in both forms: as DOS names it, and the host path it resolved to.
struct ResolvedPath {
  std::string dos;
  std::string host;
};
ResolvedPath ResolvePath(const std::string& dosPath);  // throws as DosToHost

// A DOS directory resolved to its host directory once, for the many files of one scan or
// one copy. Names the host itself listed there join the host path without a look at the
// disk; any other name resolves as DosToHost would resolve it in this directory, the
// matches without regard to case coming from the directory's listing, which is read at
// most twice however many names are asked for.
class ResolvedDirectory {
 public:
  explicit ResolvedDirectory(const std::string& dosDir);  // throws as DosToHost
  // Nothing when the path does not resolve.
  static std::optional<ResolvedDirectory> TryResolve(const std::string& dosDir);

  const std::string& Dos() const { return dos_; }  // ends with a backslash
  const std::string& Host() const { return host_; }

  ResolvedPath Listed(const std::string& hostName) const;
  // Opens the host directory, so that the names listed there open relative to it (the host
  // walks one step, not the whole path); Descriptor() is -1 before or when that fails.
  void OpenForNames();
  int Descriptor() const { return fd_ ? *fd_ : -1; }
  ResolvedPath Find(const std::string& dosName);
  // A name this program just made there, so that a later Find without regard to case sees it.
  void Created(const std::string& hostName);

 private:
  std::string FindComponent(const std::string& name);

  std::string dos_;
  std::string host_;
  int misses_ = 0;
  bool indexed_ = false;
  std::unordered_map<std::string, std::string> folded_;  // lower case -> first host name
  std::shared_ptr<const int> fd_;  // closed with the last copy
};

// True when the drive is mapped and its host root is a readable directory.
bool DriveUsable(char letter);

}  // namespace platform

namespace platform {

// Maps hostDir as a drive of its own, with the letter after the table's last one, and
// returns that letter; a directory that already is a drive's root keeps its letter. Throws
// FileError 68 when no letter is left.
char AddDriveFor(const std::string& hostDir);

}  // namespace platform

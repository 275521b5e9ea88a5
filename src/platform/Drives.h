#pragma once
// DOS drives and paths over the host file system. A run's drive table comes from QUIRE_DRIVES
// ("C=/srv/c;D=/mnt/floppy"; default "C=/"). A DOS path such as C:\CSERVE\FCABINET\ resolves
// component by component to the host name that matches exactly, else to the one that matches
// without regard to case; a component that does not exist keeps the case it was given.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct DriveMapping {
  char letter;           // upper case
  std::string hostRoot;  // absolute host directory, no trailing slash except for "/"
};

std::vector<DriveMapping> ParseDriveTable(const std::string& spec);
// What is wrong with a table text, naming the bad entry; nothing for a valid one. Entries are
// LETTER=/absolute/directory separated by ";", each letter once; one ";" may end the text.
std::optional<std::string> DriveTableProblem(const std::string& spec);
// The same for QUIRE_DRIVES; unset or empty keeps the default C=/ and is no problem.
std::optional<std::string> DriveEnvironmentProblem();

// A path in both forms: as DOS names it, and the host path it resolved to.
struct ResolvedPath {
  std::string dos;
  std::string host;
};

// The drives of one run. A copy is a table of its own: AddDriveFor on one does not show in
// the other. The host directories of the DOS directories it resolved are kept, for the many
// paths of one directory; they are looked at again before each use.
class DriveTable {
 public:
  DriveTable();  // C=/
  // The entries of a table text (ParseDriveTable); a text without one gives an empty table.
  explicit DriveTable(const std::string& spec);
  // QUIRE_DRIVES, or C=/ when it is unset or has no entry.
  static DriveTable FromEnvironment();

  DriveTable(const DriveTable& other);
  DriveTable& operator=(const DriveTable& other);

  const std::vector<DriveMapping>& Mappings() const { return mappings_; }
  std::optional<DriveMapping> Find(char letter) const;

  // The host path of a DOS path ("C:\A\b.txt"). Throws FileError: 68 for an unmapped drive,
  // 52 for a malformed path or one with a NUL byte.
  std::string DosToHost(const std::string& dosPath) const;
  ResolvedPath ResolvePath(const std::string& dosPath) const;  // throws as DosToHost

  // The DOS path of a host path through the drive whose root is its longest prefix;
  // std::nullopt when no drive maps it. Directories keep no trailing backslash unless root.
  std::optional<std::string> HostToDos(const std::string& hostPath) const;

  // True when the drive is mapped and its host root is a readable directory.
  bool DriveUsable(char letter) const;

  // Maps hostDir as a drive of its own, with the letter after the table's last one, and
  // returns that letter; a directory that already is a drive's root keeps its letter. Throws
  // FileError 68 when no letter is left.
  char AddDriveFor(const std::string& hostDir);

 private:
  struct HostDirectory;
  HostDirectory HostDirectoryOf(const DriveMapping& drive, const std::string& dosDir) const;

  std::vector<DriveMapping> mappings_;
  mutable std::mutex knownLock_;
  mutable std::unordered_map<std::string, std::string> known_;  // DOS directory -> host directory
};

// A DOS directory resolved to its host directory once, for the many files of one scan or
// one copy. Names the host itself listed there join the host path without a look at the
// disk; any other name resolves as DosToHost would resolve it in this directory, the
// matches without regard to case coming from the directory's listing, which is read at
// most twice however many names are asked for. It keeps its drive, not the table.
class ResolvedDirectory {
 public:
  ResolvedDirectory(const DriveTable& drives, const std::string& dosDir);  // throws as DosToHost
  // Nothing when the path does not resolve.
  static std::optional<ResolvedDirectory> TryResolve(const DriveTable& drives, const std::string& dosDir);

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

  DriveMapping drive_;
  std::string dos_;
  std::string host_;
  int misses_ = 0;
  bool indexed_ = false;
  std::unordered_map<std::string, std::string> folded_;  // lower case -> first host name
  std::shared_ptr<const int> fd_;  // closed with the last copy
};

}  // namespace platform

#pragma once
// DOS drives and paths over the host file system. The drive table comes from QUIRE_DRIVES
// ("C=/srv/c;D=/mnt/floppy"; default "C=/"). A DOS path such as C:\CSERVE\FCABINET\ resolves
// component by component to the host name that matches exactly, else to the one that matches
// without regard to case; a component that does not exist keeps the case it was given.
#include <optional>
#include <string>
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

std::optional<DriveMapping> FindDrive(char letter);

// The host path of a DOS path ("C:\A\b.txt"). Throws FileError: 68 for an unmapped drive,
// 52 for a malformed path or one with a NUL byte.
std::string DosToHost(const std::string& dosPath);

// The DOS path of a host path through the drive whose root is its longest prefix;
// std::nullopt when no drive maps it. Directories keep no trailing backslash unless root.
std::optional<std::string> HostToDos(const std::string& hostPath);

// True when the drive is mapped and its host root is a readable directory.
bool DriveUsable(char letter);

}  // namespace platform

namespace platform {

// Maps hostDir as a drive of its own, with the letter after the table's last one, and
// returns that letter; a directory that already is a drive's root keeps its letter. Throws
// FileError 68 when no letter is left.
char AddDriveFor(const std::string& hostDir);

}  // namespace platform

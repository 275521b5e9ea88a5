/*
 * Makes temporary names that carry the id of their process, reads that id back, and uses it to
 * clear a directory of what ended processes left. The sweep lists the directory, parses each name,
 * and removes an entry only when its owner is neither this process nor a running one. A name that
 * does not parse has owner 0 and stays.
 */
#include "platform/Temporaries.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "platform/Directories.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/HostCalls.h"

namespace platform {
namespace {

// Only the name is lowered, so the prefix must be given in lower case.
bool StartsNoCase(const std::string& name, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= name.size() || std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
  return true;
}

bool EndsNoCase(const std::string& name, const char* suffix) {
  const std::string tail(suffix);
  if (name.size() < tail.size()) return false;
  return StartsNoCase(name.substr(name.size() - tail.size()), suffix);
}

struct Listed {
  std::string name;
  bool directory;
};

std::vector<Listed> ListOf(const std::string& hostDir) {
  std::vector<Listed> names;
  host::ListNames(hostDir, [&](const char* name, unsigned char type) {
    bool directory = type == DT_DIR;
    // Some file systems do not report the entry type, so it has to be asked for separately.
    if (type == DT_UNKNOWN) {
      struct stat st;
      directory = host::Stat(hostDir + "/" + name, st) && S_ISDIR(st.st_mode);
    }
    names.push_back({name, directory});
    return true;
  });
  return names;
}

// A temporary directory of a writer holds the files it was filling (and their directories).
bool RemoveTree(const DriveTable& drives, const std::string& dosDir, const std::string& hostDir) {
  bool emptied = true;
  for (const Listed& entry : ListOf(hostDir)) {
    const std::string host = hostDir + "/" + entry.name;
    // The removal stands left of the && so that it runs even after an earlier failure: as much as
    // possible goes, though the directory itself then stays.
    if (entry.directory) emptied = RemoveTree(drives, dosDir + "\\" + entry.name, host) && emptied;
    else emptied = host::Unlink(host) == 0 && emptied;
  }
  if (!emptied) return false;
  try {
    RemoveDirectory(drives, dosDir);
    return true;
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace

std::string OwnedTemporaryName(const std::string& prefix, long number) {
  return prefix + std::to_string(number) + "-" + std::to_string(::getpid()) + ".tmp";
}

pid_t TemporaryOwner(const std::string& name) {
  if (!(StartsNoCase(name, "~qr") || StartsNoCase(name, "ovf")) || !EndsNoCase(name, ".tmp")) return 0;
  // Cuts off three characters in front and four behind: "~qr12-345.tmp" has 13, so 6 remain,
  // "12-345". Prefix and suffix cannot overlap, so the size is at least 7.
  const std::string middle = name.substr(3, name.size() - 7);
  const size_t dash = middle.rfind('-');
  // Both numbers must be present, and the id may have at most nine digits, which keeps std::stol
  // and a 32-bit pid_t from overflowing.
  if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size() || dash + 1 + 9 < middle.size()) return 0;
  for (size_t i = 0; i < middle.size(); ++i)
    if (i != dash && !std::isdigit(static_cast<unsigned char>(middle[i]))) return 0;
  return static_cast<pid_t>(std::stol(middle.substr(dash + 1)));
}

// Signal 0 sends nothing and only tests for the process. The check for a positive id comes first
// because kill takes 0 and negative values as process groups.
bool ProcessAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

bool HeldByAnotherRun(const std::string& name) {
  const pid_t owner = TemporaryOwner(name);
  return owner != 0 && owner != ::getpid() && ProcessAlive(owner);
}

int RemoveAbandonedTemporaries(const DriveTable& drives, const std::string& dosDir) {
  std::string hostDir, dos = dosDir;
  while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  try {
    hostDir = drives.DosToHost(dos);
  } catch (const FileError&) {
    return 0;
  }
  int removed = 0;
  for (const Listed& entry : ListOf(hostDir)) {
    const pid_t owner = TemporaryOwner(entry.name);
    if (owner == 0 || owner == ::getpid() || ProcessAlive(owner)) continue;
    const std::string host = hostDir + (hostDir.back() == '/' ? "" : "/") + entry.name;
    const std::string dosName = dos + (dos.back() == '\\' ? "" : "\\") + entry.name;
    if (entry.directory ? RemoveTree(drives, dosName, host) : host::Unlink(host) == 0) ++removed;
  }
  return removed;
}

}  // namespace platform

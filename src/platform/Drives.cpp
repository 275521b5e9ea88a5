#include "platform/Drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/FileError.h"

namespace platform {
namespace {

std::string TrimHostRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::vector<DriveMapping>& Table() {
  static std::vector<DriveMapping> table = [] {
    const char* env = std::getenv("QUIRE_DRIVES");
    auto parsed = ParseDriveTable(env && *env ? env : "C=/");
    return parsed.empty() ? ParseDriveTable("C=/") : parsed;
  }();
  return table;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0;
}

// The host name in dir that matches name exactly, else the first one that matches
// without regard to case, else name itself.
std::string ResolveComponent(const std::string& hostDir, const std::string& name) {
  std::string exact = hostDir == "/" ? "/" + name : hostDir + "/" + name;
  if (Exists(exact)) return name;
  DIR* dir = ::opendir(hostDir.c_str());
  if (!dir) return name;
  std::string found = name;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    if (candidate.size() == name.size() &&
        std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      found = candidate;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// DOS ignores a trailing dot ("ZORB0001." names ZORB0001), unless the host really has a
// name that ends in a dot.
std::string DosComponent(const std::string& hostDir, const std::string& part) {
  if (part.back() != '.') return part;
  if (ResolveComponent(hostDir, part) != part || Exists(hostDir == "/" ? "/" + part : hostDir + "/" + part)) return part;
  std::string stripped = part;
  while (!stripped.empty() && stripped.back() == '.') stripped.pop_back();
  return stripped.empty() ? part : stripped;
}

}  // namespace

std::vector<DriveMapping> ParseDriveTable(const std::string& spec) {
  std::vector<DriveMapping> result;
  size_t start = 0;
  while (start <= spec.size()) {
    size_t end = spec.find(';', start);
    if (end == std::string::npos) end = spec.size();
    std::string item = spec.substr(start, end - start);
    if (item.size() >= 3 && std::isalpha(static_cast<unsigned char>(item[0])) && item[1] == '=' && item[2] == '/') {
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
      std::string root = TrimHostRoot(item.substr(2));
      result.erase(std::remove_if(result.begin(), result.end(), [&](const DriveMapping& d) { return d.letter == letter; }),
                   result.end());
      result.push_back({letter, root});
    }
    start = end + 1;
  }
  return result;
}

const std::vector<DriveMapping>& Drives() { return Table(); }

void SetDriveTable(const std::string& spec) {
  if (spec.empty()) {
    const char* env = std::getenv("QUIRE_DRIVES");
    Table() = ParseDriveTable(env && *env ? env : "C=/");
  } else {
    Table() = ParseDriveTable(spec);
  }
}

std::optional<DriveMapping> FindDrive(char letter) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& d : Table())
    if (d.letter == upper) return d;
  return std::nullopt;
}

std::string DosToHost(const std::string& dosPath) {
  if (dosPath.find('\0') != std::string::npos) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  if (dosPath.size() < 2 || dosPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(dosPath[0])))
    ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  auto drive = FindDrive(dosPath[0]);
  if (!drive) ThrowError(ERR_DEVICE_UNAVAILABLE);
  std::string host = drive->hostRoot;
  std::string rest = dosPath.substr(2);
  size_t pos = 0;
  while (pos < rest.size()) {
    size_t next = rest.find_first_of("\\/", pos);
    if (next == std::string::npos) next = rest.size();
    std::string part = rest.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Never climb above the drive's root.
      if (host.size() > drive->hostRoot.size()) host.erase(host.rfind('/') == 0 ? 1 : host.rfind('/'));
      continue;
    }
    std::string resolved = IsDirectory(host) ? ResolveComponent(host, DosComponent(host, part)) : part;
    host = host == "/" ? "/" + resolved : host + "/" + resolved;
  }
  return host;
}

std::optional<std::string> HostToDos(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  std::string path = TrimHostRoot(hostPath);
  const DriveMapping* best = nullptr;
  for (const auto& d : Table()) {
    bool under = d.hostRoot == "/" || path == d.hostRoot ||
                 (path.compare(0, d.hostRoot.size(), d.hostRoot) == 0 && path.size() > d.hostRoot.size() &&
                  path[d.hostRoot.size()] == '/');
    if (under && (!best || d.hostRoot.size() > best->hostRoot.size())) best = &d;
  }
  if (!best) return std::nullopt;
  std::string rest = best->hostRoot == "/" ? path.substr(1) : path.substr(std::min(path.size(), best->hostRoot.size() + 1));
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return std::string(1, best->letter) + ":\\" + rest;
}

bool DriveUsable(char letter) {
  auto drive = FindDrive(letter);
  if (!drive || !IsDirectory(drive->hostRoot)) return false;
  DIR* dir = ::opendir(drive->hostRoot.c_str());
  if (!dir) return false;
  ::closedir(dir);
  return true;
}

}  // namespace platform

namespace platform {

char AddDriveFor(const std::string& hostDir) {
  const std::string root = TrimHostRoot(hostDir);
  char last = 'A';
  for (const DriveMapping& drive : Table()) {
    if (drive.hostRoot == root) return drive.letter;
    last = std::max(last, drive.letter);
  }
  if (last >= 'Z') ThrowError(ERR_DEVICE_UNAVAILABLE);
  const char letter = static_cast<char>(last + 1);
  Table().push_back({letter, root});
  return letter;
}

}  // namespace platform

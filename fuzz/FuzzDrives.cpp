// libFuzzer entry point for the drive table and the DOS path mapper: the input's first line
// is checked as a QUIRE_DRIVES table, the rest mapped as a DOS path on a fixed table. No
// mapped path may lie above its drive's root.
#include <filesystem>
#include <string>

#include "FuzzWorkspace.h"
#include "platform/Drives.h"
#include "platform/FileError.h"

namespace {

bool Under(const std::string& host, const std::string& root) {
  return host == root || (host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  fuzzing::Workspace& workspace = fuzzing::TheWorkspace();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string table = input.substr(0, newline);
  const std::string path = newline == std::string::npos ? input : input.substr(newline + 1);

  auto problem = platform::DriveTableProblem(table);
  for (const platform::DriveMapping& drive : platform::ParseDriveTable(table))
    if (!problem && (drive.hostRoot.empty() || drive.hostRoot[0] != '/')) __builtin_trap();

  static const std::string c = workspace.root + "/c", d = workspace.root + "/d";
  static const bool made = [] {
    std::filesystem::create_directories(c + "/Sub/Deeper");
    std::filesystem::create_directories(d + "/ONE");
    return true;
  }();
  (void)made;
  static const platform::DriveTable drives("C=" + c + ";D=" + d);
  try {
    const std::string host = drives.DosToHost(path);
    const std::string& root = (path[0] == 'd' || path[0] == 'D') ? d : c;
    if (!Under(host, root)) __builtin_trap();
    if (auto back = drives.HostToDos(host); !back || std::toupper(static_cast<unsigned char>((*back)[0])) != std::toupper(static_cast<unsigned char>(path[0])))
      __builtin_trap();
  } catch (const platform::FileError&) {
    // Not a path on a mapped drive.
  }
  return 0;
}

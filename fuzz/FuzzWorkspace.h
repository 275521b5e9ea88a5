#pragma once
// A private drive C: in a temporary directory for one fuzz target, with the Windows and the
// program's directories, its own drive table and message boxes that only record.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Drives.h"
#include "platform/MessageBoxes.h"

namespace fuzzing {

// A tmpfs where there is one: every input is written to a file, and the safe writes sync.
inline std::string ScratchParent() {
  std::error_code ec;
  return std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

struct Workspace {
  std::string root;
  platform::CollectingMessageBoxes boxes;
  platform::DriveTable drives;
  Workspace() {
    std::string pattern = ScratchParent() + "/quire-fuzz-XXXXXX";
    root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root + "/PROG");
    std::filesystem::create_directories(root + "/WINDOWS");
    ::setenv("QUIRE_PROGDIR", (root + "/PROG").c_str(), 1);
    ::setenv("QUIRE_WINDIR", (root + "/WINDOWS").c_str(), 1);
    drives = platform::DriveTable("C=" + root);
  }
  // A run of many workers makes one workspace each: none stays behind after its exit.
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  void Write(const std::string& relative, const uint8_t* data, size_t size) const {
    std::ofstream out(root + "/" + relative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
};

inline Workspace& TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

}  // namespace fuzzing

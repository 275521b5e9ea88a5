#pragma once
// Small tmpfs mounts for one test: a disk that fills up, or one that turns read-only after
// it was filled. Undone when the object goes (declare it after the TestEnvironment). Tests
// skip where mounting is not permitted.
#include <sys/mount.h>

#include <filesystem>
#include <string>
#include <vector>

class ScratchMount {
 public:
  ScratchMount() = default;
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;
  ~ScratchMount() {
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
  }

  // A tmpfs of the given size ("64k") at hostDir (created); false when not permitted.
  bool Tmpfs(const std::string& hostDir, const std::string& size, bool readOnly = false) {
    std::filesystem::create_directories(hostDir);
    std::string options = "size=" + size;
    if (::mount("tmpfs", hostDir.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) != 0) return false;
    points_.push_back(hostDir);
    return true;
  }

  // Gives a mounted tmpfs another size (a fresh disk put in).
  bool Resize(const std::string& hostDir, const std::string& size) {
    std::string options = "size=" + size;
    return ::mount("tmpfs", hostDir.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
  }

  // A file bound onto itself: it cannot be unlinked while the mount stands (EBUSY).
  bool PinFile(const std::string& hostFile) {
    if (::mount(hostFile.c_str(), hostFile.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    points_.push_back(hostFile);
    return true;
  }

  bool MakeReadOnly(const std::string& hostDir) {
    return ::mount("tmpfs", hostDir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::vector<std::string> points_;
};

#define SKIP_UNLESS_MOUNTED(call) \
  if (!(call)) GTEST_SKIP() << "mounting is not permitted here"

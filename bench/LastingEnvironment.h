#pragma once
// A test environment made once for a whole benchmark run: it lives to the end of the run (the
// benchmarks share it), and its directory goes with the process, so no cabinet of thousands of
// files or message of many megabytes stays behind in the temporary directory.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/TestEnvironment.h"

inline TestEnvironment* MakeLastingEnvironment() {
  static std::vector<std::string> roots;
  auto* made = new TestEnvironment;
  if (roots.empty())
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& root : roots) std::filesystem::remove_all(root, ignored);
    });
  roots.push_back(made->HostRoot());
  return made;
}

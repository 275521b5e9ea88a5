#include "app/DesktopProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/CommandError.h"

#ifndef QUIRE_LIBEXEC_FROM_BIN
#define QUIRE_LIBEXEC_FROM_BIN "../libexec/quire"
#endif

namespace fs = std::filesystem;

namespace {
constexpr const char* kDesktopName = "quire-desktop";
}

std::string DesktopProgramPath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return kDesktopName;
  const fs::path beside = self.parent_path() / kDesktopName;
  if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  return (self.parent_path() / QUIRE_LIBEXEC_FROM_BIN / kDesktopName).lexically_normal().string();
}

int RunDesktopProgram(const std::vector<std::string>& args) {
  const std::string program = DesktopProgramPath();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  ::execv(program.c_str(), argv.data());
  return ReportPathError("", program, std::string("cannot start the desktop program: ") + std::strerror(errno));
}

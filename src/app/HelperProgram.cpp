/*
 * Locates a helper program relative to the running executable and replaces the current process
 * with it. The path is worked out first, then an argument vector is built that borrows the
 * caller's strings, and both standard streams are flushed before the exec.
 */
#include "app/HelperProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/CommandError.h"

#ifndef QUIRE_LIBEXEC_FROM_BIN
#define QUIRE_LIBEXEC_FROM_BIN "../libexec/quire"
#endif

namespace fs = std::filesystem;

std::optional<std::string> HelperProgramPath(const std::string& name) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) return std::nullopt;
  const fs::path beside = self.parent_path() / name;
  if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  // Not checked for existence, so a missing program shows up as the execv error. From /usr/bin
  // this gives /usr/libexec/quire/NAME.
  return (self.parent_path() / QUIRE_LIBEXEC_FROM_BIN / name).lexically_normal().string();
}

int RunHelperProgram(const std::string& name, const std::vector<std::string>& args, const std::string& command,
                     const std::string& what) {
  const std::optional<std::string> program = HelperProgramPath(name);
  // A bare name would be looked up in the working directory: without a place of its own the
  // program is not started at all.
  if (!program) return ReportPathError(command, name, "cannot start " + what + ": the running program cannot be found");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program->c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // A successful exec discards unwritten stdio buffers, so pending output has to go out first.
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(program->c_str(), argv.data());
  return ReportPathError(command, *program, "cannot start " + what + ": " + std::strerror(errno));
}

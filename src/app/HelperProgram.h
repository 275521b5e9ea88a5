#pragma once
// The programs behind the quire command (quire-desktop, quire-imap): each holds what only a
// few commands need, so that the others start without loading its libraries. They are found
// at fixed places only, never through PATH, the environment or the working directory.
#include <optional>
#include <string>
#include <vector>

// Beside the running program (the build tree), else in its installed libexec directory;
// nothing when the running program cannot be found.
std::optional<std::string> HelperProgramPath(const std::string& name);

// Replaces this process by the helper program `name` with these arguments. Returns only when
// that fails, with status 1 after writing "quire COMMAND: PATH: cannot start WHAT: reason" on
// standard error.
int RunHelperProgram(const std::string& name, const std::vector<std::string>& args, const std::string& command,
                     const std::string& what);

#pragma once
// The one form of a command-line error about a file: "quire COMMAND: PATH: reason", the
// reason in words ("File not found", "Printer error: the directory /x does not exist").
#include <cstdio>
#include <string>

// "PATH: reason".
inline std::string PathError(const std::string& path, const std::string& reason) { return path + ": " + reason; }

// Writes "quire COMMAND: PATH: reason" on standard error and returns status.
inline int ReportPathError(const std::string& command, const std::string& path, const std::string& reason,
                           int status = 1) {
  std::fprintf(stderr, "quire %s: %s\n", command.c_str(), PathError(path, reason).c_str());
  return status;
}

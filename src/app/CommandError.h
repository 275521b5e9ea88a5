#pragma once
// The one form of a command-line error about a file: "quire COMMAND: PATH: reason", the
// reason in words ("File not found", "Printer error: the directory /x does not exist").
#include <cstdio>
#include <string>

// "PATH: reason".
inline std::string PathError(const std::string& path, const std::string& reason) { return path + ": " + reason; }

// Writes "quire COMMAND: PATH: reason" ("quire: PATH: reason" without a command) on standard
// error and returns status.
inline int ReportPathError(const std::string& command, const std::string& path, const std::string& reason,
                           int status = 1) {
  const std::string who = command.empty() ? "quire" : "quire " + command;
  std::fprintf(stderr, "%s: %s\n", who.c_str(), PathError(path, reason).c_str());
  return status;
}

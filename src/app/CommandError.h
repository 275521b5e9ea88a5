#pragma once
// The form of a command's error about a path: "quire COMMAND: PATH: reason", the reason in
// words: the host's for a path that cannot be used ("No such file or directory"), the file
// error's for a message that cannot be read ("Input past end of file"), or the command's own
// ("not a message file", "Printer error: the directory /x does not exist"). A command line
// that is not understood is reported by CommandLine::UsageError, an error of the run that
// concerns no one path ("no message files to export") by CommandLine::Error.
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

#pragma once
// The command line of a subcommand: its options, declared one line each, read by
// getopt_long, and the paths it names, each turned into its DOS path by one routine. Every
// error has one form, "quire COMMAND: what is wrong", or "quire COMMAND: PATH: what is wrong"
// for a path: a command line that is not understood ends with status 2 and the usage, a path
// that cannot be used with status 1.
//
//   std::string to;
//   bool mbox = false;
//   CommandLine line("export", kUsage);
//   line.Value("to", to).Flag("mbox", mbox);
//   std::vector<std::string> paths;
//   if (auto problem = line.Parse(argc, argv, paths)) return line.UsageError(*problem);
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Drives.h"

class CommandLine {
 public:
  // usage: the command's usage lines, written after every usage error.
  CommandLine(std::string command, std::string usage);

  // --NAME sets flag.
  CommandLine& Flag(const char* name, bool& flag);
  // --NAME VALUE (or --NAME=VALUE); given twice, the last one counts.
  CommandLine& Value(const char* name, std::string& value);
  CommandLine& Value(const char* name, std::optional<std::string>& value);
  // --NAME VALUE handed to take, which returns what is wrong with it, or nothing.
  using Taker = std::function<std::optional<std::string>(const std::string& value)>;
  CommandLine& Value(const char* name, Taker take);

  // Reads the arguments after the command's name; the operands (the words that are no
  // option, and every word after "--") go to operands in their order. What is wrong, in
  // words, or nothing.
  std::optional<std::string> Parse(int argc, char** argv, std::vector<std::string>& operands);

  // "quire COMMAND: problem" and the usage on standard error; returns 2.
  int UsageError(const std::string& problem) const;
  // "quire COMMAND: problem" on standard error; returns status.
  int Error(const std::string& problem, int status = 1) const;
  const std::string& Command() const { return command_; }

 private:
  struct Option {
    std::string name;
    bool takesValue;
    Taker take;
  };
  std::string command_;
  std::string usage_;
  std::vector<Option> options_;
};

// A path named on the command line, as the platform sees it.
struct CommandPath {
  std::string given;  // as written, for messages
  std::string host;   // absolute, without a trailing slash
  std::string dos;    // the DOS path on its drive (a directory without a trailing backslash)
  bool directory = false;
};

// What a command may take a path for.
enum class PathUse { Any, File, Directory };

// The path given, when it exists, is of the kind asked for and lies on a drive; otherwise
// nothing, with "quire COMMAND: PATH: what is wrong" on standard error ("No such file or
// directory", "Too many levels of symbolic links", "is not a directory", "is not a regular
// file", "does not lie on any drive of QUIRE_DRIVES"). command "" writes "quire: PATH: ...".
// The DOS path is the one of drives (the command's run's table).
std::optional<CommandPath> ResolveCommandPath(const platform::DriveTable& drives, const std::string& command,
                                              const std::string& given, PathUse use = PathUse::Any);

/*
 * Turns a subcommand's words into stored option values, operands and checked paths. Flag and Value
 * add entries to options_, each with a Taker that stores or judges the value; Parse builds the
 * getopt_long table from them and calls the matching Taker by its index. Problems come back as
 * text, which the caller passes to UsageError or Error. ResolveCommandPath works apart from the
 * class and writes its own errors.
 */
#include "app/CommandLine.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/CommandError.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/HostCalls.h"

namespace {

// getopt_long hands back this plus the option's index for every long option.
constexpr int kFirstOption = 1000;

// Gives an empty string for a DOS path that does not map. An absolute host path is never empty, so
// the round-trip comparison in ResolveCommandPath then fails as intended.
std::string HostOfDos(const platform::DriveTable& drives, const std::string& dos) {
  try {
    return drives.DosToHost(dos);
  } catch (const platform::FileError&) {
    return {};
  }
}

std::string Who(const std::string& command) { return command.empty() ? "quire" : "quire " + command; }

}  // namespace

CommandLine::CommandLine(std::string command, std::string usage)
    : command_(std::move(command)), usage_(std::move(usage)) {}

CommandLine& CommandLine::Flag(const char* name, bool& flag) {
  // The lambda holds a reference, so the caller's variable must outlive Parse. An option that is
  // not given leaves the variable as it was.
  options_.push_back({name, false, [&flag](const std::string&) -> std::optional<std::string> {
                        flag = true;
                        return std::nullopt;
                      }});
  return *this;
}

CommandLine& CommandLine::Value(const char* name, std::string& value) {
  return Value(name, Taker([&value](const std::string& given) -> std::optional<std::string> {
                 value = given;
                 return std::nullopt;
               }));
}

// The optional tells an option that was not given (nullopt) from one given with an empty value, as
// in "--stub=".
CommandLine& CommandLine::Value(const char* name, std::optional<std::string>& value) {
  return Value(name, Taker([&value](const std::string& given) -> std::optional<std::string> {
                 value = given;
                 return std::nullopt;
               }));
}

CommandLine& CommandLine::Value(const char* name, Taker take) {
  options_.push_back({name, true, std::move(take)});
  return *this;
}

namespace {

// The word is --NAME or --NAME=VALUE, not a shortened NAME.
bool NamedInFull(const char* word, const std::string& name) {
  const std::string full = "--" + name;
  // For the name "to" the first four characters must be "--to" and the fifth the end or "=":
  // "--to=x" passes, "--total" does not.
  return std::strncmp(word, full.c_str(), full.size()) == 0 && (word[full.size()] == '\0' || word[full.size()] == '=');
}

}  // namespace

std::optional<std::string> CommandLine::Parse(int argc, char** argv, std::vector<std::string>& operands) {
  std::vector<option> table;
  // The table borrows the names' characters from options_, which must not grow while it is in use.
  // The second option returns 1001, and taking off kFirstOption gives its index 1; such values
  // cannot collide with 1, ":" or "?".
  for (size_t i = 0; i < options_.size(); ++i)
    table.push_back({options_[i].name.c_str(), options_[i].takesValue ? required_argument : no_argument, nullptr,
                     kFirstOption + static_cast<int>(i)});
  table.push_back({nullptr, 0, nullptr, 0});
  // getopt_long reads from argv[1] on and may reorder what it is given: it gets a copy.
  std::string name = Who(command_);
  // getopt_long skips word 0, and argv here starts after the command's name, so a name is put in
  // front.
  std::vector<char*> words{name.data()};
  words.insert(words.end(), argv, argv + argc);
  words.push_back(nullptr);
  opterr = 0;
  optind = 0;  // a fresh start, also for a second parse in one process
  const int count = static_cast<int>(words.size()) - 1;
  // "-": operands come back in their place, as option 1; ":": a missing value is told apart.
  for (int at = 1, got; (got = getopt_long(count, words.data(), "-:", table.data(), nullptr)) != -1; at = optind) {
    // The last word consumed. For "--to DIR" that is DIR, not the option, which is why the check
    // for whole names looks at the word at index at, where this call began.
    const char* word = words[static_cast<size_t>(optind - 1)];
    if (got >= kFirstOption && !NamedInFull(words[static_cast<size_t>(at)], options_[static_cast<size_t>(got - kFirstOption)].name)) {
      // getopt_long takes an unambiguous abbreviation: "--password SECRET" would be taken for
      // --password-file and its value named in the error. Only whole names are options.
      const std::string given = words[static_cast<size_t>(at)];
      // Cut at "=", so that a value written in the same word stays out of the message.
      return "unknown option '" + given.substr(0, given.find('=')) + "'";
    }
    if (got == 1) {
      operands.emplace_back(optarg);
    } else if (got == ':') {
      return std::string(word) + " lacks its value";
    } else if (got == '?') {
      const char* equals = std::strchr(word, '=');
      if (std::strncmp(word, "--", 2) == 0 && equals) return std::string(word, equals) + " takes no value";
      return "unknown option '" + std::string(word) + "'";
    } else if (auto problem = options_[static_cast<size_t>(got - kFirstOption)].take(optarg ? optarg : "")) {
      // Parsing stops at the first problem; options and operands read before it have already been
      // stored.
      return problem;
    }
  }
  // After "--" getopt_long stops with optind on the next word, so the rest become operands even
  // when they begin with a dash.
  for (int i = optind; i < count; ++i) operands.emplace_back(words[static_cast<size_t>(i)]);
  return std::nullopt;
}

int CommandLine::UsageError(const std::string& problem) const {
  // No line end is added after the usage, so usage_ has to bring its own.
  std::fprintf(stderr, "%s: %s\n%s", Who(command_).c_str(), problem.c_str(), usage_.c_str());
  return 2;
}

int CommandLine::Error(const std::string& problem, int status) const {
  std::fprintf(stderr, "%s: %s\n", Who(command_).c_str(), problem.c_str());
  return status;
}

std::optional<CommandPath> ResolveCommandPath(const platform::DriveTable& drives, const std::string& command,
                                              const std::string& given, PathUse use) {
  auto fail = [&](const std::string& reason) -> std::optional<CommandPath> {
    ReportPathError(command, given, reason);
    return std::nullopt;
  };
  struct stat st;
  // An empty path is refused before the call to the host, in the words for a missing file.
  if (given.empty()) return fail(std::strerror(ENOENT));
  if (!platform::host::Stat(given, st)) return fail(std::strerror(errno));
  const bool directory = S_ISDIR(st.st_mode);
  if (use == PathUse::Directory && !directory) return fail("is not a directory");
  if (!directory && !S_ISREG(st.st_mode)) return fail("is not a regular file");
  if (use == PathUse::File && directory) return fail("is a directory, not a message file");
  std::error_code error;
  // Works on the text alone: "mail/../old" in /home becomes /home/old, and symbolic links stay
  // unresolved.
  std::string host = std::filesystem::absolute(given, error).lexically_normal().string();
  // Normalizing keeps a trailing slash, which must go for the comparison with the mapped-back path
  // below; the root "/" stays.
  if (host.size() > 1 && host.back() == '/') host.pop_back();
  std::optional<std::string> dos = drives.HostToDos(host);
  if (!dos) return fail("does not lie on any drive of QUIRE_DRIVES");
  // A host name with a backslash reads as two DOS names: its DOS path leads elsewhere.
  if (HostOfDos(drives, *dos) != host) return fail("cannot be reached by a DOS path: a name in it holds a backslash");
  return CommandPath{given, host, *dos, directory};
}

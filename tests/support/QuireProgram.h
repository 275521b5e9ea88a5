#pragma once
// Runs the quire program of this build as a user would from a shell, with drive C: mapped
// to a test environment's directory.
#include <string>
#include <vector>

class TestEnvironment;

struct ProgramResult {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// "quire <command> <args>"; args are shell words as written (quote paths yourself). With
// stdoutPath, standard output goes there (such as /dev/full) instead of into the result.
ProgramResult RunQuire(const TestEnvironment& env, const std::string& command, const std::string& args,
                       const std::string& stdoutPath = "");

// A run of the program measured from outside: its peak resident memory (the kernel's
// accounting of the child, whatever allocator it uses) and its wall time.
struct MeasuredRun {
  int status = -1;
  long peakResidentKiB = 0;
  double seconds = 0;
};
// "quire ARGS..." with drive C: mapped to the environment, standard output to stdoutPath.
MeasuredRun RunQuireMeasured(const TestEnvironment& env, const std::vector<std::string>& args,
                             const std::string& stdoutPath = "/dev/null");

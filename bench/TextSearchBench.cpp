// `quire list --search --text WORD` over a directory of 32,000 messages, run as the user runs
// it (a program started from scratch: the scan, the text of each message, the sort, the
// output), against grep -rliF and rg -lia for the same word over the same files, in the same
// run, for a rare word and a common one. Prints each ratio with its bound and the threads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FloorRatios.h"
#include "platform/ParallelChunks.h"
#include "support/ListingCabinet.h"
#include "support/TestEnvironment.h"

extern char** environ;

namespace {

constexpr int kMessages = 32000;
constexpr double kGrepBound = 1.0;
constexpr double kRipgrepBound = 2.0;

struct Folder {
  std::unique_ptr<TestEnvironment> env;
  std::string host;
};

const Folder& TheFolder() {
  static Folder folder = [] {
    Folder made{std::make_unique<TestEnvironment>(), ""};
    made.host = made.env->Host("CAB/BIG");
    listing::WriteListingCabinet(made.host, kMessages);
    return made;
  }();
  return folder;
}

// Runs the program with its standard output counted and thrown away; the seconds it took.
double RunSeconds(std::vector<std::string> args, char** envp, size_t* lines = nullptr) {
  char outName[] = "/tmp/quire-textsearch-out-XXXXXX";
  const int out = ::mkstemp(outName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp) != 0 || ::waitpid(pid, &status, 0) != pid)
    std::abort();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (lines) {
    *lines = 0;
    char buffer[65536];
    ::lseek(out, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(out, buffer, sizeof buffer)) > 0;) *lines += std::count(buffer, buffer + got, '\n');
  }
  ::close(out);
  ::unlink(outName);
  return seconds;
}

struct Pairs {
  std::vector<double> quire, grep, rg;
  size_t quireLines = 0, grepLines = 0, rgLines = 0;
};
std::map<std::string, Pairs>& Results() {
  static std::map<std::string, Pairs> results;
  return results;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One round each first, for the page cache; then the three in turns.
void BM_TextSearchProgram(benchmark::State& state, const char* word) {
  const Folder& folder = TheFolder();
  std::string drives = "QUIRE_DRIVES=C=" + folder.env->HostRoot();
  std::vector<char*> quireEnv = {drives.data(), nullptr};
  const std::vector<std::string> quire = {std::string(QUIRE_BUILD_DIR_DEFAULT) + "/quire", "list", "--search", "--text",
                                          word, folder.host};
  const std::vector<std::string> grep = {"grep", "-rliF", word, folder.host};
  const std::vector<std::string> rg = {"rg", "-lia", word, folder.host};
  Pairs& pairs = Results()[word];
  RunSeconds(quire, quireEnv.data(), &pairs.quireLines);
  RunSeconds(grep, environ, &pairs.grepLines);
  RunSeconds(rg, environ, &pairs.rgLines);
  for (auto _ : state) {
    pairs.grep.push_back(RunSeconds(grep, environ));
    pairs.rg.push_back(RunSeconds(rg, environ));
    const double seconds = RunSeconds(quire, quireEnv.data());
    pairs.quire.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["grep_ms"] = Median(pairs.grep) * 1e3;
  state.counters["rg_ms"] = Median(pairs.rg) * 1e3;
  state.counters["matches"] = static_cast<double>(pairs.quireLines - 1);  // besides ".."
}
BENCHMARK_CAPTURE(BM_TextSearchProgram, rare, listing::kRareWord)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextSearchProgram, common, listing::kCommonWord)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void PrintRatio(const char* row, double ratio, double bound) {
  std::printf("  %-46s %6.2fx (bound %.1fx) %s\n", row, ratio, bound, ratio <= bound ? "ok" : "OVER");
}

void PrintSummary() {
  std::printf("\nquire list --search --text over %d messages, medians of runs in turns; quire reads on %u thread(s),"
              " grep on 1, rg on its own choice (%u processors)\n",
              kMessages, platform::ReadThreadsFor(kMessages), std::thread::hardware_concurrency());
  for (const auto& [word, pairs] : Results()) {
    const double quire = Median(pairs.quire);
    std::printf("  \"%s\": quire %.1f ms (%zu files), grep %.1f ms (%zu), rg %.1f ms (%zu)\n", word.c_str(), quire * 1e3,
                pairs.quireLines - 1, Median(pairs.grep) * 1e3, pairs.grepLines, Median(pairs.rg) * 1e3, pairs.rgLines);
    PrintRatio(("\"" + word + "\" quire / grep -rliF").c_str(), quire / Median(pairs.grep), kGrepBound);
    PrintRatio(("\"" + word + "\" quire / rg -lia").c_str(), quire / Median(pairs.rg), kRipgrepBound);
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::RunThenSummarise(argc, argv, PrintSummary); }

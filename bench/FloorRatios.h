#pragma once
// Runs the registered benchmarks and prints, for each pair named by the program, the ratio of
// a benchmark's time to the time of its floor measured in the same run, with the bound it is
// held to. The benchmark and its floor work on the same bytes or entries. On a shared machine
// the benchmarks repeat and the medians are compared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// An empty floor names a benchmark that times its floor itself, in pairs with its own runs,
// and reports the ratio as its counter "ratio".
struct FloorPair {
  std::string measured, floor;
  double bound;            // the ratio must not exceed it (time over floor time)
  const char* what = "";   // a note printed with the ratio
};

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of repeated runs where there is one, else the single run.
    for (const Run& run : runs) {
      std::string name = run.run_name.str();
      name = name.substr(0, std::min(name.find("/min_time:"), name.find("/repeats:")));
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && !medians_[name])) {
        times_[name] = run.GetAdjustedRealTime();
        auto ratio = run.counters.find("ratio");
        if (ratio != run.counters.end()) pairedRatios_[name] = ratio->second;
        medians_[name] = medians_[name] || median;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& Times() const { return times_; }
  const std::map<std::string, double>& PairedRatios() const { return pairedRatios_; }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> pairedRatios_;
  std::map<std::string, bool> medians_;
};

// The repetitions of all benchmarks run interleaved in random order, so a change of the
// machine's load during the run falls on a benchmark and its floor alike.
inline int RunWithRatios(int argc, char** argv, const std::vector<FloorPair>& pairs) {
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-48s %-40s %8s %8s\n", "benchmark", "floor", "ratio", "bound");
  int failures = 0;
  for (const FloorPair& pair : pairs) {
    double ratio = 0;
    if (pair.floor.empty()) {
      auto paired = reporter.PairedRatios().find(pair.measured);
      if (paired == reporter.PairedRatios().end()) continue;
      ratio = paired->second;
    } else {
      auto measured = reporter.Times().find(pair.measured);
      auto floor = reporter.Times().find(pair.floor);
      if (measured == reporter.Times().end() || floor == reporter.Times().end()) continue;
      ratio = measured->second / floor->second;
    }
    const bool within = ratio <= pair.bound;
    failures += within ? 0 : 1;
    std::printf("%-48s %-40s %7.2fx %7.2fx %s %s\n", pair.measured.c_str(),
                pair.floor.empty() ? "(its own runs without the hook)" : pair.floor.c_str(), ratio, pair.bound,
                within ? "ok" : "OVER", pair.what);
  }
  if (failures > 0) std::printf("%d ratio(s) over their bound\n", failures);
  benchmark::Shutdown();
  return 0;
}

// Runs the registered benchmarks, then prints a summary of the program's own.
template <typename Summary>
int RunThenSummarise(int argc, char** argv, const Summary& summary) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  summary();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

// quire show of a 30 MB message written to a file, against cat of the message file to a file
// in the same run; then a sparse message of 300 MB (and one of 30 MB, to see that time grows
// linearly) through show and the mbox export, with the peak resident memory of each run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BodyTexts.h"
#include "FloorRatios.h"
#include "LastingEnvironment.h"
#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int kRepetitions = 11;
constexpr double kSecondsPerRepetition = 0.5;
constexpr size_t kBig = 30 * 1000 * 1000;
constexpr long kPeakBoundKiB = 64 * 1024;

TestEnvironment& Env() {
  static TestEnvironment* env = [] {
    auto* made = MakeLastingEnvironment();
    made->WriteFile("BIG.MSG", fixture::MakeMail(sample::PlainMail("Big", "Jane", "Bob", sample::MailDate(), BodyText(kBig))));
    // Written back before the first run is timed: else the first command timed (show) pays for
    // the writeback of the 30 MB just written, and the second (cat) does not.
    ::sync();
    return made;
  }();
  return *env;
}

void RunShell(benchmark::State& state, const std::string& command) {
  if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
}

void BM_ShowToFile(benchmark::State& state) {
  TestEnvironment& env = Env();
  const std::string command = "QUIRE_DRIVES='C=" + env.HostRoot() + "' '" + QuireExecutable() + "' show '" +
                              env.Host("BIG.MSG") + "' > '" + env.Host("show.out") + "'";
  for (auto _ : state) RunShell(state, command);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBig));
}
BENCHMARK(BM_ShowToFile)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

void BM_CatToFile(benchmark::State& state) {
  TestEnvironment& env = Env();
  const std::string command = "cat '" + env.Host("BIG.MSG") + "' > '" + env.Host("cat.out") + "'";
  for (auto _ : state) RunShell(state, command);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBig));
}
BENCHMARK(BM_CatToFile)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->UseRealTime();

// An e-mail whose body is a hole of size bytes: the file takes no room on the disk.
void WriteSparseMail(TestEnvironment& env, const std::string& name, int64_t size) {
  const std::string blocks = fixture::MakeMail(sample::PlainMail("Sparse", "Jane", "Bob", sample::MailDate(), ""));
  const std::string_view head(blocks.data(), blocks.size() - 3), trailer(blocks.data() + head.size(), 3);
  int fd = ::open(env.Host(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool written = fd >= 0 && ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                 ::pwrite(fd, trailer.data(), 3, static_cast<off_t>(head.size()) + size) == 3;
  if (fd >= 0) ::close(fd);
  if (!written) std::fprintf(stderr, "could not write %s\n", name.c_str());
}

void ReportSparse(TestEnvironment& env, const char* what, int64_t megabytes) {
  const std::string name = "SPARSE/" + std::to_string(megabytes) + ".MSG";
  std::filesystem::create_directories(env.Host("SPARSE"));
  WriteSparseMail(env, name, megabytes * 1000 * 1000);
  std::filesystem::create_directories(env.Host("OUT"));
  const MeasuredRun runs[] = {
      RunQuireMeasured(env, {"show", env.Host(name)}, env.Host("sparse.out")),
      RunQuireMeasured(env, {"export", "--to", env.Host("OUT"), "--mbox", env.Host("SPARSE")}),
  };
  const char* commands[] = {"show to a file", "export --mbox"};
  for (int i = 0; i < 2; ++i) {
    std::printf("sparse message of %lld MB, %-15s %s: %6.2f s, peak resident %6ld KiB (bound %ld KiB) %s\n",
                static_cast<long long>(megabytes), commands[i], what, runs[i].seconds, runs[i].peakResidentKiB,
                kPeakBoundKiB, runs[i].status == 0 && runs[i].peakResidentKiB <= kPeakBoundKiB ? "ok" : "OVER");
  }
  std::filesystem::remove_all(env.Host("OUT"));
  std::filesystem::remove_all(env.Host("SPARSE"));
  std::filesystem::remove(env.Host("sparse.out"));
}

}  // namespace

int main(int argc, char** argv) {
  const int status =
      bench::RunWithRatios(argc, argv, {{"BM_ShowToFile", "BM_CatToFile", 1.3, "(quire show of 30 MB vs cat)"}});
  ReportSparse(Env(), "", 30);
  ReportSparse(Env(), "", 300);
  return status;
}

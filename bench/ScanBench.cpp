// `quire list` over generated directories of message files, held against a plain C loop of
// open / read 512 bytes / close over the same files on as many threads as the program reads
// them on, measured in pairs in the same run (the one-thread row against the loop on one). Also
// the peak heap of the list against the bytes of the summaries the scan reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "FloorRatios.h"
#include "ScanFloor.h"
#include "cabinet/MessageKinds.h"
#include "filelist/FileList.h"
#include "filelist/HeadlessFileListView.h"
#include "filelist/Sorting.h"
#include "platform/Drives.h"
#include "platform/MessageBoxes.h"
#include "platform/ParallelChunks.h"
#include "platform/ProgressBox.h"
#include "support/MessageFileWriter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/SampleMessages.h"

// ---- Heap counting: every operator new of the program, by usable size ---------------------

namespace {
std::atomic<bool> counting{false};  // only while the peak is measured: counting costs time
std::atomic<int64_t> heapNow{0};
std::atomic<int64_t> heapPeak{0};

void* Counted(void* p) {
  if (!p) throw std::bad_alloc();
  if (!counting.load(std::memory_order_relaxed)) return p;
  int64_t now = heapNow += static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}
void Uncounted(void* p) {
  if (!p) return;
  if (counting.load(std::memory_order_relaxed)) heapNow -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(size_t size) { return Counted(std::malloc(size ? size : 1)); }
void* operator new[](size_t size) { return Counted(std::malloc(size ? size : 1)); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- The generated directories ------------------------------------------------------------

// A directory of `count` message files of the six kinds with varied subjects, senders and
// dates, plus a cabinet index with five folders, a few subdirectories and plain files.
struct Cabinet {
  std::string root;  // host directory behind C:
  std::string hostDir;
  std::string dosDir;
  int64_t summaryBytes = 0;  // the first 512 bytes of every file, as the floor reads them
  int files = 0;
};

std::string MessageBytes(int i) {
  std::string n = std::to_string(i);
  fixture::Stamp date = fixture::MakeStamp(1990 + i % 10, 1 + i % 12, 1 + i % 28, i % 24, i % 60);
  switch (i % 6) {
    case 0:
    case 1:
    case 2: {
      fixture::MailSpec mail = i % 3 == 2 ? sample::ForumMessage() : sample::Email(std::string(200 + i % 300, 'x'));
      mail.header.subject = "Subject " + std::to_string((i * 7919) % 5000) + " of the day";
      mail.header.date = date;
      mail.from = "Sender " + std::to_string(i % 97);
      mail.to = "Recipient " + std::to_string(i % 13);
      return fixture::MakeMail(mail);
    }
    case 3: {
      fixture::ThreadSpec thread = sample::Thread();
      thread.header.subject = "Thread " + n;
      thread.header.date = date;
      return fixture::MakeThread(thread);
    }
    case 4: {
      fixture::HeaderSpec header = sample::ArticleHeader();
      header.subject = "Article " + std::to_string(i % 1000);
      header.date = date;
      return fixture::MakeArticle(header, std::string(300, 'a'));
    }
    default: {
      fixture::StorySpec story = sample::Story();
      story.header.subject = "Story " + n;
      story.header.date = date;
      return fixture::MakeEnsStory(story);
    }
  }
}

// Writes the directory under root (the host directory behind C:).
Cabinet MakeCabinet(const std::string& root, int count) {
  Cabinet cab;
  cab.root = root;
  cab.hostDir = cab.root + "/CSERVE/FCABINET/S" + std::to_string(count);
  cab.dosDir = "C:\\CSERVE\\FCABINET\\S" + std::to_string(count) + "\\";
  fs::create_directories(cab.hostDir);
  std::vector<fixture::FolderRecord> folders;
  for (int f = 1; f <= 5; ++f) {
    folders.push_back({f, "Folder title " + std::to_string(f)});
    fs::create_directories(cab.hostDir + "/FOLDER00.00" + std::to_string(f));
    fs::create_directories(cab.hostDir + "/SUBDIR" + std::to_string(f));
  }
  auto write = [&cab](const std::string& name, const std::string& bytes) {
    fixture::WriteHostFile(cab.hostDir + "/" + name, bytes);
    cab.summaryBytes += static_cast<int64_t>(std::min<size_t>(bytes.size(), 512));
  };
  write("CABINET.DAT", fixture::MakeCabinetDat(folders));
  for (int i = 0; i < count; ++i) {
    if (i % 500 == 499) write("NOTE" + std::to_string(i) + ".TXT", "a plain text file\r\n");
    else write("M" + std::to_string(i) + ".MSG", MessageBytes(i));
  }
  cab.files = count + 1;
  return cab;
}

const Cabinet& CabinetOf(int count) {
  static std::map<int, Cabinet> made;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  char pattern[] = "/tmp/quire-bench-XXXXXX";
  Cabinet cab = MakeCabinet(::mkdtemp(pattern), count);
  if (made.empty()) {
    std::atexit([] {
      for (auto& [n, c] : made) fs::remove_all(c.root);
    });
  }
  return made.emplace(count, std::move(cab)).first->second;
}

// ---- What is measured ---------------------------------------------------------------------

// The last is the default sort with the files read on the calling thread alone: the figure
// of the scan's own code, without the help of the other cores.
enum class Work { Scan, Unsorted, Sorted, SortedOneReader };
const char* kWorkNames[] = {"scan", "unsorted", "sorted", "sorted, one reader"};

// `quire list`, run as the user runs it; its output goes to /dev/null.
double QuireListSeconds(const Cabinet& cab, bool sorted) {
  std::string program = std::string(QUIRE_BUILD_DIR_DEFAULT) + "/quire";
  std::vector<std::string> args = {program, "list"};
  if (!sorted) args.insert(args.end(), {"--sort", "none"});
  args.push_back(cab.hostDir);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string drives = "QUIRE_DRIVES=C=" + cab.root;
  std::vector<char*> envp = {drives.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) std::abort();
  int status = 0;
  ::waitpid(pid, &status, 0);
  auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return seconds;
}

// The threads the program reads a directory of that many files on.
unsigned ProgramThreads(const Cabinet& cab) { return platform::ReadThreadsFor(static_cast<size_t>(cab.files)); }

// The C loop, run as a program of its own, so both sides pay for starting a process.
double FloorProgramSeconds(const Cabinet& cab, unsigned threads) {
  std::string program = std::string(SCAN_FLOOR_PROGRAM);
  std::string threadCount = std::to_string(threads);
  std::vector<char*> argv = {program.data(), const_cast<char*>(cab.hostDir.c_str()), threadCount.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
  int status = 0;
  ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double FloorSeconds(const Cabinet& cab, unsigned threads) {
  auto start = Clock::now();
  benchmark::DoNotOptimize(ScanFloor(cab.hostDir.c_str(), static_cast<int>(threads)));
  return std::chrono::duration<double>(Clock::now() - start).count();
}


// The list as `quire list` builds it (or only its scan), inside this process.
double BuildListSeconds(const Cabinet& cab, Work work, int64_t* peakHeap = nullptr, size_t* entries = nullptr) {
  platform::ScriptedMessageBoxes boxes;
  counting = peakHeap != nullptr;
  int64_t base = heapNow.load();
  heapPeak = base;
  auto start = Clock::now();
  double seconds = 0;
  {
    HeadlessFileListView view;
    RunContext run(platform::DriveTable("C=" + cab.root));
    run.SetMessageBoxes(&boxes);
    run.SetReadThreadsCap(work == Work::SortedOneReader ? 1 : 0);
    FileListCore core(view, run);
    core.SetCurrentDir(cab.dosDir);
    core.SetSortOrder(SORT_SUBJECT, work == Work::Sorted || work == Work::SortedOneReader ? 1 : 0);
    if (work == Work::Scan) core.ScanDirectory();
    else core.BuildFileList();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (entries) *entries = core.Entries().size();
  }
  if (peakHeap) *peakHeap = heapPeak.load() - base;
  counting = false;
  return seconds;
}

// ---- Paired runs and their ratios -----------------------------------------------------------

struct Pairs {
  std::vector<double> measured, floor;
  unsigned threads = 1;  // of the program and of its floor
};
std::map<std::string, Pairs>& Results() {
  static std::map<std::string, Pairs> results;
  return results;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Report(benchmark::State& state, const Pairs& pairs) {
  state.counters["floor_ms"] = Median(pairs.floor) * 1e3;
  state.counters["ratio"] = Median(pairs.measured) / Median(pairs.floor);
}

// One warm-up run for the page cache, then the floor and the measured work in turns.
template <typename Floor, typename Measured>
void MeasureInPairs(benchmark::State& state, const char* how, unsigned threads, const Floor& floor,
                    const Measured& measured) {
  Pairs& pairs = Results()[std::string(how) + " " + kWorkNames[state.range(1)] + " " + std::to_string(state.range(0))];
  pairs.threads = threads;
  measured();
  for (auto _ : state) {
    pairs.floor.push_back(floor());
    double seconds = measured();
    pairs.measured.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  Report(state, pairs);
}

void BM_QuireListProgram(benchmark::State& state) {
  const Cabinet& cab = CabinetOf(static_cast<int>(state.range(0)));
  const bool sorted = state.range(1) == 2;
  const unsigned threads = ProgramThreads(cab);
  MeasureInPairs(state, "program", threads, [&] { return FloorProgramSeconds(cab, threads); },
                 [&] { return QuireListSeconds(cab, sorted); });
}

void BM_QuireListInProcess(benchmark::State& state) {
  const Cabinet& cab = CabinetOf(static_cast<int>(state.range(0)));
  const auto work = static_cast<Work>(state.range(1));
  const unsigned threads = work == Work::SortedOneReader ? 1 : ProgramThreads(cab);
  MeasureInPairs(state, "in-process", threads, [&] { return FloorSeconds(cab, threads); },
                 [&] { return BuildListSeconds(cab, work); });
}

void BM_PeakHeap(benchmark::State& state) {
  const Cabinet& cab = CabinetOf(static_cast<int>(state.range(0)));
  int64_t peak = 0;
  size_t entries = 0;
  for (auto _ : state) state.SetIterationTime(BuildListSeconds(cab, static_cast<Work>(state.range(1)), &peak, &entries));
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["summaries_MB"] = static_cast<double>(cab.summaryBytes) / 1e6;
  state.counters["ratio"] = static_cast<double>(peak) / static_cast<double>(cab.summaryBytes);
  state.counters["bytes_per_entry"] = static_cast<double>(peak) / static_cast<double>(entries);
  state.counters["entry_size"] = sizeof(FileEntry);
}

// Args: file count, then what is done (0 the scan alone, 1 `--sort none`, 2 the default sort,
// 3 the default sort read on one thread).
void Sizes(benchmark::internal::Benchmark* b, int firstWork, int lastWork) {
  for (int work = firstWork; work <= lastWork; ++work)
    for (int count : {10000, 32000}) b->Args({count, work});
}

BENCHMARK(BM_QuireListProgram)->Apply([](auto* b) { Sizes(b, 1, 2); })->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuireListInProcess)->Apply([](auto* b) { Sizes(b, 0, 3); })->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakHeap)->Args({32000, 0})->Args({32000, 2})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr double kBound = 1.25;       // each 32k row over its floor on the same threads
constexpr double kGrowthBound = 3.5;  // 32k over 10k

void PrintSummary() {
  std::printf("\nquire list against the C loop on the same number of threads (medians of paired runs)\n");
  for (const char* how : {"program", "in-process"}) {
    for (const char* order : kWorkNames) {
      std::string key = std::string(how) + " " + order + " ";
      auto small = Results().find(key + "10000");
      auto big = Results().find(key + "32000");
      if (small == Results().end() || big == Results().end()) continue;
      const double s = Median(small->second.measured), b = Median(big->second.measured);
      const double ratio = b / Median(big->second.floor), growth = b / s;
      const bool within = ratio <= kBound && growth <= kGrowthBound;
      std::printf("  %-10s %-18s %u thread(s)  10k %7.1f ms = %5.2fx   32k %7.1f ms = %5.2fx (bound %.2fx)"
                  "   32k/10k %4.2fx (bound %.1fx)  %s\n",
                  how, order, big->second.threads, s * 1e3, s / Median(small->second.floor), b * 1e3, ratio, kBound,
                  growth, kGrowthBound, within ? "ok" : "OVER");
    }
  }
}

}  // namespace

// bench_scan --generate ROOT COUNT writes the directory of COUNT files under ROOT and keeps it
// (for strace -c and other looks from outside); otherwise the benchmarks run.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--generate") {
    Cabinet cab = MakeCabinet(argv[2], std::atoi(argv[3]));
    std::printf("%s\n", cab.hostDir.c_str());
    return 0;
  }
  return bench::RunThenSummarise(argc, argv, PrintSummary);
}

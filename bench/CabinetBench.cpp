// The message readers on big inputs: decoding 30 MB of body text, and loading a 30 MB
// e-mail and a thread of 30 MB (both overflow into a file), each against its floor: memchr
// and memcpy over the same bytes, and read + scan + write of the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "BodyTexts.h"
#include "FloorRatios.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"

namespace {

// Many short repetitions: their medians are steadier on a shared machine than a few long ones.
constexpr int kRepetitions = 11;
constexpr double kSecondsPerRepetition = 0.2;
constexpr size_t kBig = 30 * 1000 * 1000;

void RemoveOverflowFiles(const TestEnvironment& env) {
  for (const auto& entry : std::filesystem::directory_iterator(env.Host("QUIRE"))) std::filesystem::remove(entry);
}

void BM_DecodeBodyText(benchmark::State& state) {
  const std::string text = BodyText(kBig);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeBodyText(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeBodyText)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// The floor of decoding: find every LF with memchr and copy the lines up to it with memcpy
// into a new buffer of the text's size (the decoder too makes a new text each time).
void BM_MemchrMemcpyFloor(benchmark::State& state) {
  const std::string text = BodyText(kBig);
  for (auto _ : state) {
    std::unique_ptr<char[]> out(new char[text.size()]);
    const char* at = text.data();
    const char* end = at + text.size();
    char* to = out.get();
    while (at < end) {
      const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at));
      const size_t run = lf ? static_cast<size_t>(static_cast<const char*>(lf) - at) + 1 : static_cast<size_t>(end - at);
      std::memcpy(to, at, run);
      to += run;
      at += run;
    }
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemchrMemcpyFloor)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void LoadRepeatedly(benchmark::State& state, const std::string& bytes) {
  TestEnvironment env;
  env.WriteFile("BIG.MSG", bytes);
  for (auto _ : state) {
    LoadedMessage message;
    if (LoadMessage(env.Drives(), message, env.Dos("BIG.MSG"), env.Boxes()) != 1 || message.Overflowed != 1) state.SkipWithError("load failed");
    state.PauseTiming();
    RemoveOverflowFiles(env);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The floor of a load: read the file, scan it for "@", write it to a new file.
void ReadScanWriteRepeatedly(benchmark::State& state, const std::string& bytes) {
  TestEnvironment env;
  env.WriteFile("BIG.MSG", bytes);
  const std::string in = env.Host("BIG.MSG"), out = env.Host("QUIRE/floor.tmp");
  std::string buffer(1 << 16, '\0');
  for (auto _ : state) {
    int from = ::open(in.c_str(), O_RDONLY);
    int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    size_t found = 0;
    for (ssize_t got; (got = ::read(from, buffer.data(), buffer.size())) > 0;) {
      for (const char* at = buffer.data(); (at = static_cast<const char*>(
                                                 std::memchr(at, '@', static_cast<size_t>(buffer.data() + got - at))));
           ++at) {
        ++found;
      }
      if (::write(to, buffer.data(), static_cast<size_t>(got)) != got) state.SkipWithError("write failed");
    }
    ::close(from);
    ::close(to);
    benchmark::DoNotOptimize(found);
    state.PauseTiming();
    std::filesystem::remove(out);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

std::string BigEmail() {
  fixture::MailSpec mail;
  mail.header.subject = "Big";
  mail.from = "Jane Doe";
  mail.body = BodyText(kBig);
  return fixture::MakeMail(mail);
}

std::string BigThread() {
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.subject = "Big thread";
  fixture::ThreadEntrySpec entry;
  entry.senderName = "Jane Doe";
  entry.senderAddress = "76543,210";
  entry.text = BodyText(3000);
  for (size_t size = 0; size < kBig; size += entry.text.size() + 60) thread.entries.push_back(entry);
  return fixture::MakeThread(thread);
}

void BM_LoadBigEmail(benchmark::State& state) { LoadRepeatedly(state, BigEmail()); }
BENCHMARK(BM_LoadBigEmail)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
void BM_LoadBigEmailFloor(benchmark::State& state) { ReadScanWriteRepeatedly(state, BigEmail()); }
BENCHMARK(BM_LoadBigEmailFloor)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_LoadBigThread(benchmark::State& state) { LoadRepeatedly(state, BigThread()); }
BENCHMARK(BM_LoadBigThread)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
void BM_LoadBigThreadFloor(benchmark::State& state) { ReadScanWriteRepeatedly(state, BigThread()); }
BENCHMARK(BM_LoadBigThreadFloor)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Decoding is held to at least half the throughput of its floor: at most twice its time.
  return bench::RunWithRatios(argc, argv,
                              {{"BM_DecodeBodyText", "BM_MemchrMemcpyFloor", 2.0, "(throughput >= 0.5x)"},
                               {"BM_LoadBigEmail", "BM_LoadBigEmailFloor", 2.0, ""},
                               {"BM_LoadBigThread", "BM_LoadBigThreadFloor", 2.0, ""}});
}

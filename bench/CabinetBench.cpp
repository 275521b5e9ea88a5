// The message readers on big inputs: decoding 30 MB of body text, and loading a 30 MB
// e-mail and a thread of 30 MB (both overflow into a file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"

namespace {

constexpr size_t kBig = 30 * 1000 * 1000;

std::string BodyText(size_t size) {
  std::string text;
  text.reserve(size + 100);
  while (text.size() < size) text += "A line of mail with an @@ escaped at sign and a line end @b\nthen LF\n";
  text.resize(size);
  return text;
}

void RemoveOverflowFiles(const TestEnvironment& env) {
  for (const auto& entry : std::filesystem::directory_iterator(env.Host("QUIRE"))) std::filesystem::remove(entry);
}

void BM_DecodeBodyText(benchmark::State& state) {
  const std::string text = BodyText(kBig);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeBodyText(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeBodyText)->Unit(benchmark::kMillisecond);

void LoadRepeatedly(benchmark::State& state, const std::string& bytes) {
  TestEnvironment env;
  env.WriteFile("BIG.MSG", bytes);
  for (auto _ : state) {
    LoadedMessage message;
    if (LoadMessage(message, env.Dos("BIG.MSG")) != 1 || message.Overflowed != 1) state.SkipWithError("load failed");
    state.PauseTiming();
    RemoveOverflowFiles(env);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_LoadBigEmail(benchmark::State& state) {
  fixture::MailSpec mail;
  mail.header.subject = "Big";
  mail.from = "Jane Doe";
  mail.body = BodyText(kBig);
  LoadRepeatedly(state, fixture::MakeMail(mail));
}
BENCHMARK(BM_LoadBigEmail)->Unit(benchmark::kMillisecond);

void BM_LoadBigThread(benchmark::State& state) {
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.subject = "Big thread";
  fixture::ThreadEntrySpec entry;
  entry.senderName = "Jane Doe";
  entry.senderAddress = "76543,210";
  entry.text = BodyText(3000);
  for (size_t size = 0; size < kBig; size += entry.text.size() + 60) thread.entries.push_back(entry);
  LoadRepeatedly(state, fixture::MakeThread(thread));
}
BENCHMARK(BM_LoadBigThread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

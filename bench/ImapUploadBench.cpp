// quire export --imap of 10,000 messages into a Dovecot on 127.0.0.1, against Python's
// imaplib APPENDing the same messages (the EML export of the cabinet) with the same flag and
// internal dates, in the same run. Every run goes into folders of its own, so each message
// is really sent; the ratio of the medians is printed with its bound.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FloorRatios.h"
#include "support/DovecotServer.h"
#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kFolders = 4;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Body(int i) {
  std::string text;
  for (int line = 0; line < 12 + i % 20; ++line)
    text += "Line " + std::to_string(line) + " of message " + std::to_string(i) + ", with some words.\r\n";
  return text;
}

struct Setup {
  std::unique_ptr<DovecotServer> server = std::make_unique<DovecotServer>();
  TestEnvironment env;
  std::string paths, emlPaths;
};

Setup* g_setup = nullptr;  // made by the first benchmark, removed (server, directories) at the end

// The server, a cabinet of kMessages mails in kFolders directories and their EML export.
Setup& Prepared() {
  static Setup* setup = g_setup = [] {
    auto* s = new Setup;
    for (int i = 0; i < kMessages; ++i) {
      fixture::MailSpec mail = sample::Email(Body(i));
      mail.header.subject = "Subject " + std::to_string(i);
      mail.header.date = fixture::MakeStamp(1990 + i % 10, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60);
      char name[32];
      std::snprintf(name, sizeof name, "BOX%d/M%07d.MSG", i % kFolders, i);
      s->env.WriteFile(name, fixture::MakeMail(mail));
    }
    s->env.MakeDir("EML");
    for (int f = 0; f < kFolders; ++f) s->paths += " " + Quoted(s->env.Host("BOX" + std::to_string(f)));
    RunQuire(s->env, "export", "--to " + Quoted(s->env.Host("EML")) + " --eml" + s->paths);
    for (int f = 0; f < kFolders; ++f) s->emlPaths += " " + Quoted(s->env.Host("EML/BOX" + std::to_string(f)));
    ::setenv("QUIRE_IMAP_PASSWORD", s->server->Password().c_str(), 1);
    return s;
  }();
  return *setup;
}

void BM_QuireUpload(benchmark::State& state) {
  Setup& s = Prepared();
  if (!s.server->Problem().empty()) return state.SkipWithError(s.server->Problem().c_str());
  static int run = 0;
  for (auto _ : state) {
    ProgramResult result = RunQuire(s.env, "export",
                                    "--imap imap://" + s.server->User() + "@127.0.0.1:" +
                                        std::to_string(s.server->ImapPort()) + " --cacert " +
                                        Quoted(s.server->CaFile()) + " --folder-prefix Q" + std::to_string(++run) + s.paths);
    if (result.status != 0) return state.SkipWithError(result.err.substr(0, 200).c_str());
  }
  state.counters["messages/s"] = benchmark::Counter(kMessages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImaplibAppend(benchmark::State& state) {
  Setup& s = Prepared();
  if (!s.server->Problem().empty()) return state.SkipWithError(s.server->Problem().c_str());
  static int run = 0;
  for (auto _ : state) {
    const std::string command = "python3 " + Quoted(QUIRE_BENCH_SOURCE_DIR "/imap_append.py") + " " +
                                std::to_string(s.server->ImapPort()) + " " + Quoted(s.server->CaFile()) + " " +
                                s.server->User() + " P" +
                                std::to_string(++run) + s.emlPaths;
    if (std::system(command.c_str()) != 0) return state.SkipWithError("imap_append.py failed");
  }
  state.counters["messages/s"] = benchmark::Counter(kMessages, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_QuireUpload)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_ImaplibAppend)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const int status = bench::RunWithRatios(argc, argv,
                                          {{"BM_QuireUpload/iterations:1", "BM_ImaplibAppend/iterations:1", 2.0,
                                            "(quire export --imap / imaplib APPEND, both over STARTTLS)"}});
  delete g_setup;
  return status;
}

// The search in the text of messages over a big folder, against its floor: grep -rliF for
// the same word over the same files, timed in the same run. Prints the ratio.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>

#include "filelist/FileList.h"
#include "filelist/Searching.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"

// Writes a folder of generated messages and counts those given the word, then times SearchFileList
// and a spawned grep in turn over that folder. The pseudo-random sequence starts from a fixed
// seed, so each run builds the same texts and expects the same matches. Only the search counts as
// the benchmark's time; grep's time goes into the counters and the printed ratio.
extern char** environ;

namespace {

constexpr int kMessages = 10000;
constexpr const char* kWord = "marmalade";  // in the text of about one message in a hundred
constexpr double kBound = 1.5;

// Next and Roll advance one shared seed, so adding, dropping or reordering a call changes all the
// text and choices after it. The vocabulary must not contain kWord, or messages not counted as
// matches would match.
class Words {
 public:
  std::string Next() {
    static const char* vocabulary[] = {"the",   "modem",  "forum",  "message", "cabinet", "reply",  "thanks",
                                       "about", "serial", "port",   "driver",  "baud",    "update", "section",
                                       "file",  "upload", "please", "again",   "library", "sysop",  "Jane",
                                       "WHEN",  "Friday", "meeting", "e-mail", "address", "@@home", "list"};
    seed_ = seed_ * 1103515245u + 12345u;
    return vocabulary[(seed_ >> 16) % std::size(vocabulary)];
  }
  uint32_t Roll(uint32_t n) {
    seed_ = seed_ * 1103515245u + 12345u;
    // The shifted seed is below 65536, so n has to stay within that for every result to be
    // reachable; the largest here is 45000.
    return (seed_ >> 16) % n;
  }

 private:
  uint32_t seed_ = 2024;
};

// Lines of about 70 characters ending in CR LF; the word goes in at a random line.
std::string Body(Words& words, size_t size, bool withWord) {
  std::string body, line;
  size_t wordAt = withWord ? words.Roll(static_cast<uint32_t>(size)) : std::string::npos;
  while (body.size() < size) {
    line += words.Next() + ' ';
    if (line.size() < 70) continue;
    // A full line has 70 to 77 characters. With wordAt at 100 the first line reaches at most 79
    // with its CR LF and is passed over; the second reaches at least 144 and takes the word. The
    // line that would complete the body always passes this test, so the word is never left out.
    if (wordAt != std::string::npos && body.size() + line.size() + 2 >= std::min(wordAt, size - 1)) {
      // The capital differs from kWord, so a match depends on ignoring case.
      line += "Marmalade ";
      wordAt = std::string::npos;
    }
    body += line + "\r\n";
    line.clear();
  }
  return body;
}

std::string Message(Words& words, int i, bool withWord) {
  // A few bodies overflow (more than 30,000 bytes); the others are a few KB.
  size_t size = i % 1000 == 7 ? 45000 : 1500 + words.Roll(5000);
  fixture::MailSpec mail;
  mail.header.kind = i % 5 == 0 ? 2 : 1;
  mail.header.subject = "Message number " + std::to_string(i);
  // Days stop at 28, which every month has: i = 59 gives December 4.
  mail.header.date = fixture::MakeStamp(1995, 1 + i % 12, 1 + i % 28);
  mail.from = "Sender " + std::to_string(i % 97);
  mail.to = "Recipient";
  mail.section = "General";
  mail.forum = "Modem Forum";
  mail.body = Body(words, size, withWord);
  return fixture::MakeMail(mail);
}

int WriteFolder(const TestEnvironment& env) {
  Words words;
  int withWord = 0;
  for (int i = 0; i < kMessages; ++i) {
    // Rolled before the message is built, and counted, so the benchmark knows how many matches to
    // demand.
    bool has = words.Roll(100) == 0;
    withWord += has;
    env.WriteFile("CAB/GENERAL/M" + std::to_string(i) + ".MSG", Message(words, i, has));
  }
  return withWord;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// grep -rliF kWord dir, its output thrown away; the time it took.
double TimeGrep(const std::string& hostDir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // argv takes pointers to writable characters, so the arguments are held in local strings that
  // last until the wait is over.
  std::string grep = "grep", flags = "-rliF", word = kWord, dir = hostDir;
  char* argv[] = {grep.data(), flags.data(), word.data(), dir.data(), nullptr};
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  // Waiting for the exit makes the time cover grep's start as well as its whole run.
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid) return -1;
  double seconds = SecondsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  return seconds;
}

void BM_TextSearchAgainstGrep(benchmark::State& state) {
  TestEnvironment env;
  const int expected = WriteFolder(env);
  FakeFileListView view;
  FileListCore core(view);
  core.SetCurrentDir(env.DosDir("CAB/GENERAL"));
  core.BuildFileList();
  const std::vector<FileEntry> all = core.Entries();
  SearchCriteria criteria;
  criteria.Text = kWord;
  double searchTotal = 0, grepTotal = 0;
  TimeGrep(env.Host("CAB/GENERAL"));  // both start from a warm page cache
  for (auto _ : state) {
    // The search leaves only its matches in the list, so the full list is put back before each
    // pass, outside the timed part.
    core.SetEntries(all);
    auto start = std::chrono::steady_clock::now();
    SearchFileList(core, criteria);
    double seconds = SecondsSince(start);
    // One entry beside the matching messages stays in the list, hence the 1 added.
    if (static_cast<int>(core.Entries().size()) != expected + 1) state.SkipWithError("wrong number of matches");
    double grepSeconds = TimeGrep(env.Host("CAB/GENERAL"));
    if (grepSeconds < 0) state.SkipWithError("grep did not run");
    state.SetIterationTime(seconds);
    searchTotal += seconds;
    grepTotal += grepSeconds;
  }
  // The ratio is taken from the sums of all passes, so a slow pass weighs by its length.
  double ratio = searchTotal / grepTotal;
  state.counters["grep_ms"] = grepTotal * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = ratio;
  std::printf("text search over %d messages / grep -rliF: %.2f (bound %.1f)%s\n", kMessages, ratio, kBound,
              ratio <= kBound ? "" : "  ** OVER THE BOUND **");
}
BENCHMARK(BM_TextSearchAgainstGrep)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

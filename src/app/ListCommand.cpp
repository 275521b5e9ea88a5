// quire list: one directory as the file list holds it, one TAB-separated line per entry.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "filelist/FileList.h"
#include "filelist/HeadlessFileListView.h"
#include "filelist/Searching.h"
#include "filelist/Sorting.h"
#include "platform/FileError.h"
#include "platform/MessageBoxes.h"
#include "platform/ParallelChunks.h"
#include "util/PathHelpers.h"

namespace {

constexpr const char* kUsage =
    "Usage: quire list [--sort subject|date|to|from|type|none] [--search [--subject S] [--sender S]\n"
    "                  [--recipient S] [--after D] [--before D] [--text WORDS]] DIR\n";

struct ListOptions {
  int16_t sortKey = SORT_SUBJECT;
  int16_t sortEnabled = 1;
  bool search = false;
  bool criteriaGiven = false;
  SearchCriteria criteria;
};

std::optional<std::string> SetSort(ListOptions& options, const std::string& name) {
  const char* names[] = {"subject", "date", "to", "from", "type"};
  for (int16_t key = SORT_SUBJECT; key <= SORT_TYPE; ++key) {
    if (name == names[key - 1]) {
      options.sortKey = key;
      return std::nullopt;
    }
  }
  if (name != "none") return "--sort " + name + ": not one of subject, date, to, from, type, none";
  options.sortEnabled = 0;
  return std::nullopt;
}

// A search criterion; it counts only after --search, as the dialog's boxes only count when
// it is confirmed.
CommandLine::Taker Criterion(ListOptions& options, std::string& field) {
  return [&options, &field](const std::string& value) -> std::optional<std::string> {
    field = value;
    options.criteriaGiven = true;
    return std::nullopt;
  };
}

// The directory to list, or what is wrong with the command line.
std::optional<std::string> ParseOptions(CommandLine& line, int argc, char** argv, ListOptions& options,
                                        std::string& dir) {
  SearchCriteria& c = options.criteria;
  line.Value("sort", [&options](const std::string& name) { return SetSort(options, name); })
      .Flag("search", options.search)
      .Value("subject", Criterion(options, c.Subject))
      .Value("sender", Criterion(options, c.Sender))
      .Value("recipient", Criterion(options, c.Recipient))
      .Value("after", Criterion(options, c.After))
      .Value("before", Criterion(options, c.Before))
      .Value("text", Criterion(options, c.Text));
  std::vector<std::string> operands;
  if (auto problem = line.Parse(argc, argv, operands)) return problem;
  if (operands.size() != 1) return std::string(operands.empty() ? "no DIR to list" : "one DIR only");
  if (options.criteriaGiven && !options.search) return std::string("search criteria need --search");
  dir = operands.front();
  return std::nullopt;
}

std::optional<std::string> DateProblem(const SearchCriteria& criteria) {
  int32_t ignored = 0;
  for (const std::string* date : {&criteria.After, &criteria.Before})
    if (!date->empty() && !ParseSearchDate(*date, ignored)) return *date + ": not in date format";
  return std::nullopt;
}

bool NeedsEscape(unsigned char byte) { return byte < 32 || byte == 127 || byte == '\\'; }

// Puts field at out with backslash, TAB, CR, LF and the other control bytes escaped; out has
// room for four bytes per byte of the field.
char* PutEscaped(char* out, const std::string& field) {
  static const char hex[] = "0123456789abcdef";
  for (char c : field) {
    auto byte = static_cast<unsigned char>(c);
    if (!NeedsEscape(byte)) {
      *out++ = c;
      continue;
    }
    *out++ = '\\';
    switch (byte) {
      case '\\': *out++ = '\\'; break;
      case '\t': *out++ = 't'; break;
      case '\r': *out++ = 'r'; break;
      case '\n': *out++ = 'n'; break;
      default:
        *out++ = 'x';
        *out++ = hex[byte >> 4];
        *out++ = hex[byte & 15];
    }
  }
  return out;
}

// The most bytes the line of an entry can take.
size_t LineBound(const FileEntry& entry) {
  return 32 + 4 * (entry.Caption.size() + entry.FileName.size() + entry.DateText.size() + entry.From.size() +
                   entry.To.size());
}

char* PutLine(char* out, const FileEntry& entry) {
  out = std::to_chars(out, out + 8, entry.Kind).ptr;
  *out++ = '\t';
  out = std::to_chars(out, out + 8, entry.Group).ptr;
  for (const std::string* field : {&entry.Caption, &entry.FileName, &entry.DateText, &entry.From, &entry.To}) {
    *out++ = '\t';
    out = PutEscaped(out, *field);
  }
  *out++ = '\n';
  return out;
}

void PrefetchEntry(const FileEntry& entry) {
  const char* bytes = reinterpret_cast<const char*>(&entry);
  for (size_t line = 0; line < sizeof(FileEntry); line += 64) __builtin_prefetch(bytes + line);
}

// The texts of an entry, fetched into the cache ahead of its line.
void PrefetchTexts(const FileEntry& entry) {
  for (const std::string* field : {&entry.Caption, &entry.FileName, &entry.DateText, &entry.From, &entry.To})
    __builtin_prefetch(field->data());
}

// The lines of rows [begin, end): row 0 is the ".." line, row r > 0 entry 1 + order[r - 1].
// The entries lie in the order the scan made them, their texts where it made them: each entry
// and its texts are fetched a few lines ahead.
std::string LinesOfRows(const std::vector<FileEntry>& entries, const std::vector<uint32_t>& order, size_t begin,
                        size_t end) {
  constexpr size_t kAhead = 8;
  auto entryAt = [&](size_t row) -> const FileEntry& { return row == 0 ? entries[0] : entries[1 + order[row - 1]]; };
  for (size_t row = begin; row < std::min(begin + kAhead, end); ++row) PrefetchTexts(entryAt(row));
  std::string out(128 * (end - begin), '\0');
  size_t used = 0;
  for (size_t row = begin; row < end; ++row) {
    const FileEntry& entry = entryAt(row);
    if (row + kAhead < end) PrefetchTexts(entryAt(row + kAhead));
    if (row + 2 * kAhead < end) PrefetchEntry(entryAt(row + 2 * kAhead));
    const size_t bound = LineBound(entry);
    if (used + bound > out.size()) out.resize(std::max(2 * out.size(), used + bound));
    used = static_cast<size_t>(PutLine(out.data() + used, entry) - out.data());
  }
  out.resize(used);
  return out;
}

// The ".." line, then entries 1..n in the order given, in large writes, not one per entry.
// Slices of the lines are made side by side on a few threads and written in their order.
void PrintEntries(const std::vector<FileEntry>& entries, const std::vector<uint32_t>& order, unsigned threadsCap) {
  constexpr size_t kRowsPerSlice = 1024;
  const size_t rows = 1 + order.size();
  std::vector<std::string> slices((rows + kRowsPerSlice - 1) / kRowsPerSlice);
  platform::ForEachChunk(slices.size(), 1, platform::ReadThreadsFor(rows, threadsCap), [&](size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k)
      slices[k] = LinesOfRows(entries, order, k * kRowsPerSlice, std::min(rows, (k + 1) * kRowsPerSlice));
  });
  for (const std::string& slice : slices) WriteOutput(slice);
}

// The entries in the order they lie.
std::vector<uint32_t> ListedOrder(const std::vector<FileEntry>& entries) {
  std::vector<uint32_t> order(entries.size() - 1);
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  return order;
}

// The list goes with the process: freeing its entries one by one, in the order of the sort,
// would only delay the end. It stays reachable, so a leak checker does not count it.
void KeepUntilExit(std::vector<FileEntry> entries) {
  static auto* const kept = new std::vector<FileEntry>();
  *kept = std::move(entries);
}

}  // namespace

int RunListCommand(int argc, char** argv) {
  CommandLine line("list", kUsage);
  ListOptions options;
  std::string dir;
  if (auto problem = ParseOptions(line, argc, argv, options, dir)) return line.UsageError(*problem);
  if (options.search) {
    if (auto problem = DateProblem(options.criteria)) return line.UsageError(*problem);
  }
  RunContext run(platform::DriveTable::FromEnvironment());
  std::optional<CommandPath> path = ResolveCommandPath(run.Drives(), "list", dir, PathUse::Directory);
  if (!path) return 1;

  platform::CollectingMessageBoxes boxes;
  HeadlessFileListView view;
  run.SetMessageBoxes(&boxes);
  run.SetDateStyle(AmericanStyle);  // the text search reads a thread's dates as the other commands show them
  FileListCore core(view, run);
  core.SetCurrentDir(AddBackslash(path->dos));
  core.SetSortOrder(options.sortKey, options.sortEnabled);
  // The text criterion is tested while the scan has each message open.
  std::optional<TextVerdicts> verdicts;
  if (options.search && !TextQuery(options.criteria.Text).Empty()) verdicts.emplace(options.criteria, core.CurrentDir(), run.GetDateStyle());
  core.SetScanProbe(verdicts ? &*verdicts : nullptr);
  // The search keeps the sorted entries it filters; a plain list is printed through the order.
  std::vector<uint32_t> order;
  if (options.search) {
    core.BuildFileList();
  } else {
    order = core.BuildFileListOrder();
  }
  core.SetScanProbe(nullptr);
  if (options.search && view.ListEnabled()) SearchFileList(core, options.criteria, verdicts ? &*verdicts : nullptr);
  if (options.search) order = ListedOrder(core.Entries());
  for (const std::string& text : boxes.ShownTexts()) line.Error(text);
  for (const std::string& text : view.IndexProblems()) line.Error(text);
  if (view.ScanFailure()) return ReportPathError("list", dir, "could not be listed: " + *view.ScanFailure());
  if (!view.ListEnabled()) return ReportPathError("list", dir, "could not be listed");
  PrintEntries(core.Entries(), order, run.ReadThreadsCap());
  // The lines that fit are listed; the status says that they are not all.
  if (core.TooManyEntries()) ReportPathError("list", dir, kTooManyEntries);
  const int status = core.TooManyEntries() ? 1 : 0;
  KeepUntilExit(core.ReleaseEntries());
  return FinishOutput("list", status);
}

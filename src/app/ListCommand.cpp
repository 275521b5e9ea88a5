// quire list: one directory as the file list holds it, one TAB-separated line per entry.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "filelist/FileList.h"
#include "filelist/HeadlessFileListView.h"
#include "filelist/Searching.h"
#include "filelist/Sorting.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "util/PathHelpers.h"

namespace {

struct ListOptions {
  int16_t sortKey = SORT_SUBJECT;
  int16_t sortEnabled = 1;
  bool search = false;
  SearchCriteria criteria;
  const char* dir = nullptr;
};

int Usage() {
  std::fputs(
      "usage: quire list [--sort subject|date|to|from|type|none] [--search [--subject S] [--sender S]\n"
      "                  [--recipient S] [--after D] [--before D] [--text WORDS]] DIR\n",
      stderr);
  return 2;
}

bool SetSort(ListOptions& options, const std::string& name) {
  const char* names[] = {"subject", "date", "to", "from", "type"};
  for (int16_t key = SORT_SUBJECT; key <= SORT_TYPE; ++key) {
    if (name == names[key - 1]) {
      options.sortKey = key;
      return true;
    }
  }
  if (name != "none") return false;
  options.sortEnabled = 0;
  return true;
}

std::string* CriterionOf(ListOptions& options, const char* flag) {
  if (!std::strcmp(flag, "--subject")) return &options.criteria.Subject;
  if (!std::strcmp(flag, "--sender")) return &options.criteria.Sender;
  if (!std::strcmp(flag, "--recipient")) return &options.criteria.Recipient;
  if (!std::strcmp(flag, "--after")) return &options.criteria.After;
  if (!std::strcmp(flag, "--before")) return &options.criteria.Before;
  if (!std::strcmp(flag, "--text")) return &options.criteria.Text;
  return nullptr;
}

// Criteria count only after --search, as the dialog's boxes only count when it is confirmed.
bool ParseOptions(int argc, char** argv, ListOptions& options) {
  bool criteriaGiven = false;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    std::string* criterion = CriterionOf(options, arg);
    if (!std::strcmp(arg, "--search")) {
      options.search = true;
    } else if (!std::strcmp(arg, "--sort") || criterion) {
      if (i + 1 >= argc) return false;
      if (criterion) {
        *criterion = argv[++i];
        criteriaGiven = true;
      } else if (!SetSort(options, argv[++i])) {
        return false;
      }
    } else if (arg[0] == '-' || options.dir) {
      return false;
    } else {
      options.dir = arg;
    }
  }
  return options.dir && (options.search || !criteriaGiven);
}

bool DatesAcceptable(const SearchCriteria& criteria) {
  int32_t ignored = 0;
  for (const std::string* date : {&criteria.After, &criteria.Before}) {
    if (!date->empty() && !ParseSearchDate(*date, ignored)) {
      std::fprintf(stderr, "quire: %s: not in date format\n", date->c_str());
      return false;
    }
  }
  return true;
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

// The lines go out in large writes, not one per entry.
void PrintEntries(const std::vector<FileEntry>& entries) {
  std::string out(256 * 1024, '\0');
  size_t used = 0;
  for (const FileEntry& entry : entries) {
    const size_t bound = LineBound(entry);
    if (used + bound > out.size()) {
      WriteOutput(std::string_view(out.data(), used));
      used = 0;
      if (bound > out.size()) out.resize(bound);
    }
    used = static_cast<size_t>(PutLine(out.data() + used, entry) - out.data());
  }
  WriteOutput(std::string_view(out.data(), used));
}

std::string DosDirectoryOf(const char* dir) {
  std::error_code error;
  std::filesystem::path host = std::filesystem::absolute(dir, error).lexically_normal();
  if (!std::filesystem::is_directory(host, error)) {
    std::fprintf(stderr, "quire: %s is not a directory\n", dir);
    return {};
  }
  auto dosPath = platform::HostToDos(host.string());
  if (!dosPath) std::fprintf(stderr, "quire: %s does not lie on any drive of QUIRE_DRIVES\n", dir);
  return dosPath ? AddBackslash(*dosPath) : std::string();
}

// Why a directory could not be listed, as a fresh listing gives it.
std::string ListingFailure(const std::string& dosDir) {
  try {
    platform::ListDirectory(dosDir);
  } catch (const platform::FileError& error) {
    return error.what();
  }
  return "one of its files stopped the scan";
}

}  // namespace

int RunListCommand(int argc, char** argv) {
  ListOptions options;
  if (!ParseOptions(argc, argv, options)) return Usage();
  if (options.search && !DatesAcceptable(options.criteria)) return 2;
  std::string currentDir = DosDirectoryOf(options.dir);
  if (currentDir.empty()) return 2;

  platform::CollectingMessageBoxes boxes;
  platform::SetMessageBoxes(&boxes);
  HeadlessFileListView view;
  FileListCore core(view);
  core.SetCurrentDir(currentDir);
  core.SetSortOrder(options.sortKey, options.sortEnabled);
  core.BuildFileList();
  if (options.search && view.ListEnabled()) SearchFileList(core, options.criteria);
  platform::SetMessageBoxes(nullptr);
  for (const std::string& text : boxes.ShownTexts()) std::fprintf(stderr, "quire: %s\n", text.c_str());
  if (!view.ListEnabled()) {
    ReportPathError("list", options.dir, "could not be listed: " + ListingFailure(currentDir));
    return 1;
  }
  PrintEntries(core.Entries());
  // The lines that fit are listed; the status says that they are not all.
  if (core.TooManyEntries()) ReportPathError("list", options.dir, kTooManyEntries);
  return FinishOutput("list", core.TooManyEntries() ? 1 : 0);
}

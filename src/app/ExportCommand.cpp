// quire export: the export of the file list without a display, for whole cabinets rescued
// from a script. It runs the same ExportFiles as the window, with a dialog that answers from
// the command line and message boxes that go to standard error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "filelist/FileList.h"
#include "fileops/Export.h"
#include "platform/BinaryFile.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "util/PathHelpers.h"
#include "util/SharedValues.h"

namespace {

struct ExportArguments {
  std::string to;
  std::optional<std::string> single;
  std::optional<std::string> stub;
  bool european = false;
  std::vector<std::string> paths;
};

// Every box is an error of the run: its text goes to standard error.
class StderrMessageBoxes : public platform::MessageBoxes {
 public:
  platform::Answer Ask(const platform::MessageBoxRequest& request) override {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    ++shown_;
    return request.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
  }
  int Shown() const { return shown_; }
  StderrMessageBoxes() { platform::SetMessageBoxes(this); }
  ~StderrMessageBoxes() override { platform::SetMessageBoxes(nullptr); }
  StderrMessageBoxes(const StderrMessageBoxes&) = delete;
  StderrMessageBoxes& operator=(const StderrMessageBoxes&) = delete;

 private:
  int shown_ = 0;
};

// The list's window is not there; the list core needs a view all the same.
class NullFileListView : public FileListView {
 public:
  void ShowPathName(const std::string&) override {}
  void ClearLines() override {}
  void AddLine(const std::string&, int16_t) override {}
  int LineCount() const override { return 0; }
  bool IsLineSelected(int) const override { return false; }
  void SetLineSelected(int, bool) override {}
  int LastClickedLine() const override { return -1; }
  void SetBusy(bool) override {}
  void SetListEnabled(bool) override {}
  void SetSortAndSearchEnabled(bool) override {}
  void FocusList() override {}
  bool FolderListEmpty() const override { return false; }
  void ShowFolderList(const std::vector<std::string>&) override {}
};

class CommandLineExportDialog : public ExportDialog {
 public:
  explicit CommandLineExportDialog(const ExportArguments& args) {
    choice_.cancelled = false;
    choice_.multOption = args.stub.has_value();
    choice_.stub = args.stub.value_or("");
    choice_.name = args.single.value_or("");
  }
  ExportChoice ShowModal() override { return choice_; }

 private:
  ExportChoice choice_;
};

int Usage(const char* problem) {
  std::fprintf(stderr, "quire export: %s\nUsage: quire export --to DIR (--single NAME | --stub STUB) [--european] PATH...\n",
               problem);
  return 2;
}

// Reads the arguments; returns an error text, or nullptr when they are complete.
const char* ParseArguments(int argc, char** argv, ExportArguments& args) {
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    bool takesValue = !std::strcmp(arg, "--to") || !std::strcmp(arg, "--single") || !std::strcmp(arg, "--stub");
    if (takesValue && i + 1 >= argc) return "an option lacks its value";
    if (!std::strcmp(arg, "--to")) args.to = argv[++i];
    else if (!std::strcmp(arg, "--single")) args.single = argv[++i];
    else if (!std::strcmp(arg, "--stub")) args.stub = argv[++i];
    else if (!std::strcmp(arg, "--european")) args.european = true;
    else if (arg[0] == '-' && arg[1] == '-') return "unknown option";
    else args.paths.emplace_back(arg);
  }
  if (args.to.empty()) return "--to DIR is required";
  if (args.single.has_value() == args.stub.has_value()) return "give either --single NAME or --stub STUB";
  if (args.single.value_or("x").empty() || args.stub.value_or("x").empty()) return "an empty name or stub";
  if (args.paths.empty()) return "no PATH to export";
  return nullptr;
}

// The DOS path of a host path, or nothing (with the reason on standard error).
std::optional<std::string> DosPathOf(const std::string& hostPath) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(hostPath, ec).lexically_normal().string();
  if (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  std::optional<std::string> dos = platform::HostToDos(absolute);
  if (!dos) std::fprintf(stderr, "quire export: %s is not on a drive of QUIRE_DRIVES\n", hostPath.c_str());
  return dos;
}

// The message entries of a directory in the order of its list with the default sort.
void AddDirectory(const std::string& dosDir, std::vector<FileEntry>& entries) {
  NullFileListView view;
  FileListCore directory(view);
  directory.CurrentDir = AddBackslash(dosDir);
  directory.BuildFileList();
  for (const FileEntry& entry : directory.FileList)
    if (entry.Group == GROUP_MESSAGE) entries.push_back(entry);
}

// One message file as its list entry; false when it is not a message file.
bool AddFile(const std::string& dosPath, std::vector<FileEntry>& entries) {
  MessageSummary summary;
  try {
    platform::BinaryFile file = platform::BinaryFile::OpenRead(dosPath);
    ReadMessageSummary(summary, file);
  } catch (const platform::FileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return false;
  }
  if (summary.Kind == 0) return false;
  size_t slash = dosPath.find_last_of('\\');
  FileEntry entry;
  entry.Dir = dosPath.substr(0, slash + 1);
  entry.FileName = dosPath.substr(slash + 1);
  entry.Kind = summary.Kind;
  entry.Caption = summary.Subject;
  entry.Group = GROUP_MESSAGE;
  entries.push_back(entry);
  return true;
}

// The entries of all PATHs; false when one of them could not be taken.
bool CollectEntries(const std::vector<std::string>& paths, std::vector<FileEntry>& entries) {
  bool allTaken = true;
  for (const std::string& path : paths) {
    std::optional<std::string> dos = DosPathOf(path);
    std::error_code ec;
    if (!dos) {
      allTaken = false;
    } else if (std::filesystem::is_directory(path, ec)) {
      AddDirectory(*dos, entries);
    } else if (!AddFile(*dos, entries)) {
      std::fprintf(stderr, "quire export: %s is not a message file\n", path.c_str());
      allTaken = false;
    }
  }
  return allTaken;
}

bool SetTarget(const std::string& hostDir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(hostDir, ec)) {
    std::fprintf(stderr, "quire export: %s is not a directory\n", hostDir.c_str());
    return false;
  }
  std::optional<std::string> dos = DosPathOf(hostDir);
  if (dos) SetTargetDirectory(AddBackslash(*dos));
  return dos.has_value();
}

// A GUI run removes the overflow files at its end; a command has to do it itself.
void RemoveOverflowFile(const LoadedMessage& message) {
  if (message.Overflowed != 1 || message.OverflowFile.empty()) return;
  try {
    platform::DeleteFile(message.OverflowFile);
  } catch (const platform::FileError&) {
  }
}

void PrintWritten(const std::string& dosPath) {
  std::string host = dosPath;
  try {
    host = platform::DosToHost(dosPath);
  } catch (const platform::FileError&) {
  }
  std::printf("%s\n", host.c_str());
  std::fflush(stdout);
}

}  // namespace

int RunExportCommand(int argc, char** argv) {
  if (IsMailboxExport(argc, argv)) return RunMailboxExportCommand(argc, argv);
  ExportArguments args;
  if (const char* problem = ParseArguments(argc, argv, args)) return Usage(problem);
  StderrMessageBoxes boxes;
  SetDateStyle(args.european ? EuropeanStyle : AmericanStyle);
  if (!SetTarget(args.to)) return 1;

  NullFileListView view;
  FileListCore list(view);
  list.FileList.resize(1);  // entry 0 stands for the ".." line, which never takes part
  bool allTaken = CollectEntries(args.paths, list.FileList);
  if (list.FileList.size() > 32767) {
    std::fputs("quire export: more than 32767 messages; export them in parts\n", stderr);
    return 1;
  }
  SelectionArray selected(1, 0);
  for (size_t i = 1; i < list.FileList.size(); ++i) selected.push_back(static_cast<int16_t>(i));
  if (UpperBound(selected) == 0) {
    std::fputs("quire export: no message files to export\n", stderr);
    return 1;
  }
  CommandLineExportDialog dialog(args);
  ExportFiles(list, selected, dialog, ExportHooks{PrintWritten, RemoveOverflowFile});
  return allTaken && boxes.Shown() == 0 ? 0 : 1;
}

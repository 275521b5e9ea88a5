// quire export: the export of the file list without a display, for whole cabinets rescued
// from a script. It runs the same ExportFiles as the window, with a dialog that answers from
// the command line and message boxes that go to standard error.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageKinds.h"
#include "filelist/FileList.h"
#include "filelist/HeadlessFileListView.h"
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

// Every box is an error of the run: its text goes to standard error, naming the message file
// being read when there is one.
class StderrMessageBoxes : public platform::MessageBoxes {
 public:
  platform::Answer Ask(const platform::MessageBoxRequest& request) override {
    if (subject_.empty()) std::fprintf(stderr, "%s\n", request.text.c_str());
    else ReportPathError("export", subject_, request.text);
    ++shown_;
    return request.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
  }
  int Shown() const { return shown_; }
  // The host path the next boxes concern; "" for none.
  void SetSubject(const std::string& hostPath) { subject_ = hostPath; }
  StderrMessageBoxes() { platform::SetMessageBoxes(this); }
  ~StderrMessageBoxes() override { platform::SetMessageBoxes(nullptr); }
  StderrMessageBoxes(const StderrMessageBoxes&) = delete;
  StderrMessageBoxes& operator=(const StderrMessageBoxes&) = delete;

 private:
  int shown_ = 0;
  std::string subject_;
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

// The reason a file of the list could not be read, as a fresh read of its summary gives it.
std::string UnreadableReason(const FileEntry& entry) {
  try {
    MessageSummary summary;
    platform::BinaryFile file = platform::BinaryFile::OpenRead(entry.Dir + entry.FileName);
    ReadMessageSummary(summary, file);
  } catch (const platform::FileError& error) {
    return error.what();
  }
  return "it changed while it was read";
}

// Counts the entries first: a directory that cannot be listed, or one too large for the
// list, is refused before anything is written. False (with the reason) then.
bool CheckListable(const std::string& dosDir, const std::string& hostDir) {
  try {
    if (platform::ListDirectory(dosDir).size() < static_cast<size_t>(INT16_MAX)) return true;
    ReportPathError("export", hostDir, "more than 32766 entries, too many for one list; export it in parts");
  } catch (const platform::FileError& error) {
    ReportPathError("export", hostDir, std::string("cannot be listed: ") + error.what());
  }
  return false;
}

// The message entries of a directory in the order of its list with the default sort; false
// when the directory could not be taken whole (every file it could not read is named).
bool AddDirectory(const std::string& dosDir, const std::string& hostDir, std::vector<FileEntry>& entries) {
  if (!CheckListable(dosDir, hostDir)) return false;
  HeadlessFileListView view;
  FileListCore directory(view);
  directory.CurrentDir = AddBackslash(dosDir);
  directory.BuildFileList();
  if (view.ListWasDisabled()) {
    ReportPathError("export", hostDir, "could not be listed to its end");
    return false;
  }
  bool allRead = true;
  for (const FileEntry& entry : directory.FileList) {
    if (entry.Group == GROUP_MESSAGE) entries.push_back(entry);
    if (entry.Kind != KIND_UNREADABLE) continue;
    ReportPathError("export", HostName(entry.Dir + entry.FileName), "could not be read: " + UnreadableReason(entry));
    allRead = false;
  }
  return allRead;
}

// One message file as its list entry; false (with the reason) when it cannot be read or is
// not a message file.
bool AddFile(const std::string& dosPath, const std::string& hostPath, std::vector<FileEntry>& entries) {
  MessageSummary summary;
  try {
    platform::BinaryFile file = platform::BinaryFile::OpenRead(dosPath);
    ReadMessageSummary(summary, file);
  } catch (const platform::FileError& error) {
    ReportPathError("export", hostPath, std::string("could not be read: ") + error.what());
    return false;
  }
  if (summary.Kind == 0) {
    ReportPathError("export", hostPath, "not a message file");
    return false;
  }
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
      allTaken = AddDirectory(*dos, path, entries) && allTaken;
    } else if (IsSpecialFile(path)) {
      ReportPathError("export", path, "is not a regular file");
      allTaken = false;
    } else if (!AddFile(*dos, path, entries)) {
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

// What the command does around ExportFiles: the paths written go to standard output and each
// box names the message being read.
struct CommandHooks {
  StderrMessageBoxes& boxes;

  // Flushed at once, so a script that reads along sees each file when it is there.
  void Written(const std::string& dosPath) const {
    if (WriteOutput(HostName(dosPath) + "\n")) FlushOutput();
  }

  void Reading(const std::string& dosPath) const { boxes.SetSubject(dosPath.empty() ? "" : HostName(dosPath)); }

  void Finished(const LoadedMessage&) const { boxes.SetSubject(""); }

  ExportHooks Hooks() const {
    return ExportHooks{[this](const std::string& path) { Written(path); },
                       [this](const LoadedMessage& message) { Finished(message); },
                       [this](const std::string& path) { Reading(path); }};
  }
};

// A single file whose name is a directory is refused before anything is read (the name
// resolves on the drive as the export will resolve it).
bool SingleNameFree(const ExportArguments& args) {
  if (!args.single) return true;
  const std::string given = args.to + "/" + *args.single;
  struct stat st;
  try {
    if (::stat(platform::DosToHost(GetTargetDirectory() + *args.single).c_str(), &st) != 0) return true;
  } catch (const platform::FileError& error) {
    ReportPathError("export", given, error.what());
    return false;
  }
  if (!S_ISDIR(st.st_mode)) return true;  // the export refuses it in its own words
  ReportPathError("export", given, "is a directory, not a file to write");
  return false;
}

}  // namespace

int RunExportCommand(int argc, char** argv) {
  if (IsImapExport(argc, argv)) return RunImapExportCommand(argc, argv);
  if (IsMailboxExport(argc, argv)) return RunMailboxExportCommand(argc, argv);
  ExportArguments args;
  if (const char* problem = ParseArguments(argc, argv, args)) return Usage(problem);
  StderrMessageBoxes boxes;
  SetDateStyle(args.european ? EuropeanStyle : AmericanStyle);
  if (!SetTarget(args.to) || !SingleNameFree(args)) return 1;

  HeadlessFileListView view;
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
  CommandHooks hooks{boxes};
  ExportFiles(list, selected, dialog, hooks.Hooks());
  return FinishOutput("export", allTaken && boxes.Shown() == 0 ? 0 : 1);
}

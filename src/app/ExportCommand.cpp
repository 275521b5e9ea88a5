// quire export: the export of the file list without a display, for whole cabinets rescued
// from a script. It runs the same ExportFiles as the window, with a dialog that answers from
// the command line and message boxes that go to standard error.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "app/HelperProgram.h"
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
#include "platform/HostCalls.h"
#include "platform/MessageBoxes.h"
#include "platform/Temporaries.h"
#include "util/PathHelpers.h"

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
  StderrMessageBoxes() = default;
  StderrMessageBoxes(const StderrMessageBoxes&) = delete;
  StderrMessageBoxes& operator=(const StderrMessageBoxes&) = delete;

 private:
  int shown_ = 0;
  std::string subject_;
};

class CommandLineExportDialog : public ExportDialog {
 public:
  explicit CommandLineExportDialog(const ExportArguments& args) {
    choice_.multOption = args.stub.has_value();
    choice_.stub = args.stub.value_or("");
    choice_.name = args.single.value_or("");
  }
  std::optional<ExportChoice> ShowModal() override { return choice_; }

 private:
  ExportChoice choice_;
};

constexpr const char* kUsage = "Usage: quire export --to DIR (--single NAME | --stub STUB) [--european] PATH...\n";

// What is wrong with the arguments, or nothing when they are complete.
std::optional<std::string> ParseArguments(CommandLine& line, int argc, char** argv, ExportArguments& args) {
  line.Value("to", args.to).Value("single", args.single).Value("stub", args.stub).Flag("european", args.european);
  if (auto problem = line.Parse(argc, argv, args.paths)) return problem;
  if (args.to.empty()) return "--to DIR is required";
  if (args.single.has_value() == args.stub.has_value()) return "give either --single NAME or --stub STUB";
  if (args.single.value_or("x").empty() || args.stub.value_or("x").empty()) return "an empty name or stub";
  if (args.paths.empty()) return "no PATH to export";
  return std::nullopt;
}

// The reason a file of the list could not be read, as a fresh read of its summary gives it.
std::string UnreadableReason(const platform::DriveTable& drives, const FileEntry& entry) {
  if (IsUnreachableName(entry.FileName)) return kUnreachableNameText;
  try {
    MessageSummary summary;
    platform::BinaryFile file = platform::BinaryFile::OpenRead(drives, entry.Dir + entry.FileName);
    ReadMessageSummary(summary, file);
  } catch (const platform::FileError& error) {
    return error.what();
  }
  return "it changed while it was read";
}

// Counts the entries first: a directory that cannot be listed, or one too large for the
// list, is refused before anything is written. False (with the reason) then.
bool CheckListable(const platform::DriveTable& drives, const std::string& dosDir, const std::string& hostDir) {
  try {
    if (platform::ListDirectory(drives, dosDir).size() <= static_cast<size_t>(kMaxListEntries)) return true;
    ReportPathError("export", hostDir, kTooManyEntries);
  } catch (const platform::FileError& error) {
    ReportPathError("export", hostDir, std::string("cannot be listed: ") + error.what());
  }
  return false;
}

// The message entries of a directory in the order of its list with the default sort; false
// when the directory could not be taken whole (every file it could not read is named).
bool AddDirectory(const platform::DriveTable& drives, const std::string& dosDir, const std::string& hostDir,
                  std::vector<FileEntry>& entries) {
  if (!CheckListable(drives, dosDir, hostDir)) return false;
  HeadlessFileListView view;
  RunContext scan(drives);  // read for its entries only
  FileListCore directory(view, scan);
  directory.SetCurrentDir(AddBackslash(dosDir));
  directory.BuildFileList();
  if (view.ScanFailure()) return ReportPathError("export", hostDir, "could not be read: " + *view.ScanFailure()) == 0;
  if (directory.TooManyEntries()) return ReportPathError("export", hostDir, kTooManyEntries) == 0;
  if (view.ListWasDisabled()) return ReportPathError("export", hostDir, "could not be listed to its end") == 0;
  bool allRead = true;
  for (const FileEntry& entry : directory.Entries()) {
    if (entry.Group == GROUP_MESSAGE) entries.push_back(entry);
    if (entry.Kind != KIND_UNREADABLE) continue;
    ReportPathError("export", HostName(drives, entry.Dir, entry.FileName),
                    "could not be read: " + UnreadableReason(drives, entry));
    allRead = false;
  }
  return allRead;
}

// One message file as its list entry; false (with the reason) when it cannot be read or is
// not a message file.
bool AddFile(const platform::DriveTable& drives, const std::string& dosPath, const std::string& hostPath,
             std::vector<FileEntry>& entries) {
  MessageSummary summary;
  try {
    platform::BinaryFile file = platform::BinaryFile::OpenRead(drives, dosPath);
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

// The target is still a directory (it may have gone while the messages were read).
bool TargetStillUsable(const platform::DriveTable& drives, const std::string& target, const std::string& given) {
  if (platform::DirectoryExists(drives, target)) return true;
  ReportPathError("export", given, "cannot be used as the target directory: it is gone or cannot be reached");
  return false;
}

// The entries of all PATHs; false when one of them could not be taken.
bool CollectEntries(const platform::DriveTable& drives, const std::vector<std::string>& paths,
                    std::vector<FileEntry>& entries) {
  bool allTaken = true;
  for (const std::string& given : paths) {
    std::optional<CommandPath> path = ResolveCommandPath(drives, "export", given);
    if (!path) allTaken = false;
    else if (path->directory) allTaken = AddDirectory(drives, path->dos, given, entries) && allTaken;
    else allTaken = AddFile(drives, path->dos, given, entries) && allTaken;
  }
  return allTaken;
}

// The target directory of --to; nothing (with the reason) when it cannot be used: the drive's
// root is never taken in its place.
std::optional<std::string> CheckedTarget(const platform::DriveTable& drives, const std::string& given) {
  std::optional<CommandPath> path = ResolveCommandPath(drives, "export", given, PathUse::Directory);
  if (!path) return std::nullopt;
  const std::string target = AddBackslash(path->dos);
  if (TargetStillUsable(drives, target, given)) return target;
  return std::nullopt;
}

// What the command does around ExportFiles: the paths written go to standard output and each
// box names the message being read.
struct CommandHooks {
  StderrMessageBoxes& boxes;
  const platform::DriveTable& drives;

  // Flushed at once, so a script that reads along sees each file when it is there.
  void Written(const std::string& dosPath) const {
    if (WriteOutput(HostName(drives, dosPath) + "\n")) FlushOutput();
  }

  void Reading(const std::string& dosPath) const { boxes.SetSubject(dosPath.empty() ? "" : HostName(drives, dosPath)); }

  void Finished(const LoadedMessage&) const { boxes.SetSubject(""); }

  ExportHooks Hooks(const std::string& targetDir) const {
    return ExportHooks{[this](const std::string& path) { Written(path); },
                       [this](const LoadedMessage& message) { Finished(message); },
                       [this](const std::string& path) { Reading(path); }, targetDir};
  }
};

// A single file whose name is a directory is refused before anything is read (the name
// resolves on the drive as the export will resolve it).
bool SingleNameFree(const platform::DriveTable& drives, const ExportArguments& args, const std::string& target) {
  if (!args.single) return true;
  const std::string given = args.to + "/" + *args.single;
  struct stat st;
  try {
    if (!platform::host::Stat(drives.DosToHost(target + *args.single), st)) return true;
  } catch (const platform::FileError& error) {
    ReportPathError("export", given, error.what());
    return false;
  }
  if (!S_ISDIR(st.st_mode)) return true;  // the export refuses it in its own words
  ReportPathError("export", given, "is a directory, not a file to write");
  return false;
}

}  // namespace

bool IsImapExport(int argc, char** argv) {
  for (int i = 0; i < argc; ++i)
    if (!std::strcmp(argv[i], "--imap")) return true;
  return false;
}

// The upload links libetpan and GnuTLS: it runs in quire-imap, with the same arguments, so
// that its output and exit status are its own.
int RunImapExportProgram(int argc, char** argv) {
  return RunHelperProgram("quire-imap", std::vector<std::string>(argv, argv + argc), "export", "the IMAP upload");
}

int RunExportCommand(int argc, char** argv) {
  if (IsImapExport(argc, argv)) return RunImapExportProgram(argc, argv);
  if (IsMailboxExport(argc, argv)) return RunMailboxExportCommand(argc, argv);
  CommandLine line("export", kUsage);
  ExportArguments args;
  if (auto problem = ParseArguments(line, argc, argv, args)) return line.UsageError(*problem);
  StderrMessageBoxes boxes;
  RunContext run(platform::DriveTable::FromEnvironment());
  run.SetMessageBoxes(&boxes);
  run.SetDateStyle(args.european ? EuropeanStyle : AmericanStyle);
  std::optional<std::string> target = CheckedTarget(run.Drives(), args.to);
  if (!target || !SingleNameFree(run.Drives(), args, *target)) return 1;
  platform::RemoveAbandonedTemporaries(run.Drives(), *target);

  HeadlessFileListView view;
  FileListCore list(view, run);
  std::vector<FileEntry> entries = list.ReleaseEntries();  // the ".." line, which never takes part
  bool allTaken = CollectEntries(run.Drives(), args.paths, entries);
  if (entries.size() - 1 > static_cast<size_t>(kMaxListEntries))
    return line.Error("more than 32767 messages; export them in parts");
  list.SetEntries(std::move(entries));
  RowList rows;
  for (int i = 1; i < static_cast<int>(list.Entries().size()); ++i) rows.push_back(i);
  if (rows.empty()) return line.Error("no message files to export");
  // The scan took a while: a target that went meanwhile must not become the drive's root.
  if (!TargetStillUsable(run.Drives(), *target, args.to)) return 1;
  CommandLineExportDialog dialog(args);
  CommandHooks hooks{boxes, run.Drives()};
  ExportFiles(list, rows, dialog, hooks.Hooks(*target));
  return FinishOutput("export", allTaken && boxes.Shown() == 0 ? 0 : 1);
}

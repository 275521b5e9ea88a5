#include "fileops/Export.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cabinet/MessageText.h"
#include "fileops/FileOpSupport.h"
#include "fileops/NameRules.h"
#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/PendingFile.h"
#include "platform/ProgressBox.h"
#include "util/RunContext.h"
#include "util/TextCompare.h"

using platform::BinaryFile;
using platform::MsgBox;
using platform::PendingFile;

namespace {

constexpr int64_t kPieceSize = 5000;

struct ExportRun {
  FileListCore& list;
  const RowList& rows;
  std::string target;
  const ExportHooks& hooks;

  platform::MessageBoxes& Boxes() const { return list.Run().Boxes(); }
};

void ReportWritten(const ExportRun& run, const std::string& path) {
  if (run.hooks.written) run.hooks.written(path);
}

void ShowProgress(const ExportRun& run, int i, int n) {
  run.list.Run().Progress().SetText(Count(i) + " files exported out of " + Count(n));
}

// Once the export is done with a message, written or not, its overflow file goes (the frame
// would only remove it at the end of the session) and the message is handed on.
void FinishMessage(const ExportRun& run, const LoadedMessage& record) {
  if (record.Overflowed == 1 && !record.OverflowFile.empty()) {
    try {
      const platform::DriveTable& drives = run.list.Run().Drives();
      if (platform::FileExists(drives, record.OverflowFile)) platform::DeleteFile(drives, record.OverflowFile);
    } catch (const platform::FileError& error) {
      MsgBox(run.Boxes(), platform::LeftoverText(record.OverflowFile, error));
    }
  }
  if (run.hooks.exported) run.hooks.exported(record);
}

// Header text block and body of one message, appended to the output file. False when the
// message could not be read whole (the load has said why): nothing of it is written then.
bool WriteMessage(const ExportRun& run, BinaryFile& out, const FileEntry& entry) {
  const std::string path = entry.Dir + entry.FileName;
  if (run.hooks.reading) run.hooks.reading(path);
  LoadedMessage record;
  bool loaded = false;
  try {
    const int16_t dateStyle = run.list.Run().GetDateStyle();
    loaded = LoadMessage(run.list.Run().Drives(), record, path, run.Boxes(), dateStyle, run.list.Run().Turn()) == 1;
    if (run.hooks.reading) run.hooks.reading("");
    if (loaded) {
      out.Write(BuildHeaderText(record, dateStyle));
      WriteMessageBody(run.list.Run().Drives(), out, record);
    }
  } catch (...) {
    FinishMessage(run, record);
    throw;
  }
  FinishMessage(run, record);
  return loaded;
}

// The numbers of stub + four digits + ".txt" that are taken in the target directory: read
// from one listing, then kept up to date with the names this run makes. Names are compared
// without regard to case, as the drive resolves them.
class NumberedNames {
 public:
  NumberedNames(const platform::ResolvedDirectory& target, const std::string& stub) : stub_(stub), taken_(10001, false) {
    for (const platform::DirEntry& entry : platform::ListDirectory(target))
      if (int k = NumberOf(entry.name)) taken_[static_cast<size_t>(k)] = true;
  }
  // The lowest free number; the numbers below it stay taken for the rest of the run, so the
  // search goes on from there. 10000 when all are taken.
  int LowestFree() {
    while (next_ <= 9999 && taken_[static_cast<size_t>(next_)]) ++next_;
    return next_;
  }
  void Take(int k) { taken_[static_cast<size_t>(k)] = true; }

 private:
  int NumberOf(const std::string& name) const {
    if (name.size() != stub_.size() + 8 || !EqualsAsciiNoCase(name.substr(0, stub_.size()), stub_) ||
        !EqualsAsciiNoCase(name.substr(stub_.size() + 4), ".txt"))
      return 0;
    int k = 0;
    for (size_t i = stub_.size(); i < stub_.size() + 4; ++i) {
      if (name[i] < '0' || name[i] > '9') return 0;
      k = k * 10 + (name[i] - '0');
    }
    return k;
  }

  std::string stub_;
  std::vector<bool> taken_;
  int next_ = 1;
};

// Removes the temporary file of a failed output; a removal that fails is reported as well.
void DiscardReporting(PendingFile& pending, platform::MessageBoxes& boxes) {
  try {
    pending.Discard();
  } catch (const platform::FileError& error) {
    MsgBox(boxes, platform::LeftoverText(pending.TemporaryPath(), error));
  }
}

// Gives the complete file the lowest free number, never over an existing file: a name taken
// since the listing moves it on to the next number. The path, or "" after "Out of names!".
std::string CommitNumbered(PendingFile& pending, NumberedNames& names, platform::ResolvedDirectory& target,
                           const std::string& stub, platform::MessageBoxes& boxes) {
  for (;;) {
    const int k = names.LowestFree();
    if (k > 9999) {
      MsgBox(boxes, "Out of names!");
      return "";
    }
    const std::string name = NumberedBase(stub, static_cast<int16_t>(k)) + ".txt";
    try {
      pending.CommitNoReplaceIn(target, name);
      names.Take(k);
      return target.Dos() + name;
    } catch (const platform::FileError& error) {
      if (error.Number() != platform::ERR_FILE_ALREADY_EXISTS) throw;
      names.Take(k);
    }
  }
}

// One message to the file of the next free number; false when the names ran out.
bool ExportOneNumbered(const ExportRun& run, NumberedNames& names, platform::ResolvedDirectory& target,
                       const std::string& stub, const FileEntry& entry) {
  if (names.LowestFree() > 9999) {
    MsgBox(run.Boxes(), "Out of names!");
    return false;
  }
  PendingFile pending(target);
  std::string path;
  try {
    if (!WriteMessage(run, pending.File(), entry)) {
      DiscardReporting(pending, run.Boxes());
      return true;  // the others still go
    }
    path = CommitNumbered(pending, names, target, stub, run.Boxes());
  } catch (...) {
    DiscardReporting(pending, run.Boxes());
    throw;
  }
  if (path.empty()) {
    DiscardReporting(pending, run.Boxes());
    return false;
  }
  ReportWritten(run, path);
  return true;
}

// One numbered file per message; false when the names ran out.
bool ExportNumbered(const ExportRun& run, const std::string& stub) {
  const int n = static_cast<int>(run.rows.size());
  platform::ResolvedDirectory target(run.list.Run().Drives(), run.target);
  NumberedNames names(target, stub);
  // Each numbered file is complete on its own: Stop ends the run between two of them.
  platform::ProgressBox& box = run.list.Run().Progress();
  box.ShowStopButton();
  for (int i = 0; i < n; ++i) {
    run.list.Run().DoEvents();
    if (box.StopPressed()) break;
    // A copy: reading a long message lets the window act, which may change the list.
    const FileEntry entry = run.list.Entry(run.rows[static_cast<size_t>(i)]);
    if (entry.Group != GROUP_MESSAGE) continue;
    if (!ExportOneNumbered(run, names, target, stub, entry)) return false;
    ShowProgress(run, i + 1, n);
  }
  return true;
}

bool RefuseExisting(platform::MessageBoxes& boxes) {
  MsgBox(boxes, "A file by that name already exists.");
  return false;
}

// Every message of the selection, one after the other.
void WriteAllMessages(const ExportRun& run, BinaryFile& out) {
  const int n = static_cast<int>(run.rows.size());
  for (int i = 0; i < n; ++i) {
    run.list.Run().DoEvents();
    const FileEntry entry = run.list.Entry(run.rows[static_cast<size_t>(i)]);
    if (entry.Group != GROUP_MESSAGE) continue;
    WriteMessage(run, out, entry);
    ShowProgress(run, i + 1, n);
  }
}

// All messages into one new file; false when a file of that name exists (also when one
// appeared while the messages were written).
bool ExportSingle(const ExportRun& run, const std::string& name) {
  const std::string path = run.target + name;
  const platform::DriveTable& drives = run.list.Run().Drives();
  if (platform::PathExists(drives, path)) return RefuseExisting(run.Boxes());
  PendingFile pending(drives, path);
  try {
    WriteAllMessages(run, pending.File());
  } catch (...) {
    DiscardReporting(pending, run.Boxes());
    throw;
  }
  try {
    pending.CommitNoReplace(path);
  } catch (const platform::FileError& error) {
    DiscardReporting(pending, run.Boxes());
    if (error.Number() == platform::ERR_FILE_ALREADY_EXISTS) return RefuseExisting(run.Boxes());
    throw;
  }
  ReportWritten(run, path);
  return true;
}

// The stub or name as the dialog's box would have left it; empty means stop.
std::string CheckedText(const ExportChoice& choice, platform::MessageBoxes& boxes) {
  std::string text = choice.multOption ? choice.stub : choice.name;
  if (choice.multOption) ApplyStubRules(text, boxes);
  else ApplyExportNameRules(text, boxes);
  return text;
}

// Runs one mode; false when it stopped early. Throws on a failed file system call.
bool ExportWith(const ExportRun& run, const ExportChoice& choice, bool& busy) {
  const std::string text = CheckedText(choice, run.Boxes());
  if (text.empty()) return false;
  run.list.BeginBusy();
  busy = true;
  return choice.multOption ? ExportNumbered(run, text) : ExportSingle(run, text);
}

}  // namespace

void WriteMessageBody(const platform::DriveTable& drives, BinaryFile& out, const LoadedMessage& message) {
  if (message.Overflowed == 0) {
    out.Write(message.Body);
    return;
  }
  BinaryFile in = BinaryFile::OpenRead(drives, message.OverflowFile);
  for (int64_t remaining = in.Length(); remaining > 0;) {
    const int64_t piece = std::min(remaining, kPieceSize);
    out.Write(in.Read(static_cast<size_t>(piece)));
    remaining -= piece;
  }
  in.Close();
}

void ExportFiles(FileListCore& list, const RowList& rows, ExportDialog& dialog, const ExportHooks& hooks) {
  platform::OperationScope operation;
  ExportRun run{list, rows, hooks.targetDir.empty() ? list.Run().GetTargetDirectory() : hooks.targetDir, hooks};
  if (rows.empty()) return;
  const std::optional<ExportChoice> choice = dialog.ShowModal();
  if (!choice) return;
  platform::ProgressBox& box = list.Run().Progress();
  box.SetCaption("Exporting Files");
  box.SetText("0 files exported out of " + Count(static_cast<int16_t>(rows.size())));
  box.Show();
  bool busy = false;
  bool completed = false;
  try {
    completed = ExportWith(run, *choice, busy);
  } catch (const std::exception& failure) {
    MsgBox(list.Run().Boxes(), failure.what());
  }
  if (busy) list.EndBusy();
  box.ShowOkButton();
  if (completed) box.Show();
}

void RunExportFilesCommand(FileListCore& list, bool all, ExportDialog& dialog) {
  if (!ConfirmTargetDirectory(list.Run())) return;
  RowList rows;
  if (list.CollectSelection(rows, all) != 0) ExportFiles(list, rows, dialog);
}

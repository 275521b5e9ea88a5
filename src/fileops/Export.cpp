#include "fileops/Export.h"

#include <algorithm>

#include "cabinet/MessageText.h"
#include "fileops/FileOpSupport.h"
#include "fileops/NameRules.h"
#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"
#include "util/SharedValues.h"

using platform::BinaryFile;
using platform::MsgBox;

namespace {

constexpr int64_t kPieceSize = 5000;

struct ExportRun {
  FileListCore& list;
  const SelectionArray& selected;
  std::string target;
  const ExportHooks& hooks;
};

void ReportWritten(const ExportRun& run, const std::string& path) {
  if (run.hooks.written) run.hooks.written(path);
}

void ShowProgress(int16_t i, int16_t n) {
  platform::CurrentProgressBox().SetText(Count(i) + " files exported out of " + Count(n));
}

// Header text block and body of one message, appended to the output file.
void WriteMessage(const ExportRun& run, BinaryFile& out, const FileEntry& entry) {
  LoadedMessage record;
  LoadMessage(record, entry.Dir + entry.FileName);
  out.Write(BuildHeaderText(record));
  WriteMessageBody(out, record);
  if (run.hooks.exported) run.hooks.exported(record);
}

// The file stub + the lowest free four-digit number + ".txt", created exclusively: a name
// taken between the test and the creation moves on to the next number. False after "Out of
// names!".
bool CreateNumbered(BinaryFile& out, const std::string& target, const std::string& stub) {
  for (int16_t k = 1;; ++k) {
    if (k > 9999) {
      MsgBox("Out of names!");
      return false;
    }
    const std::string path = target + NumberedBase(stub, k) + ".txt";
    if (platform::PathExists(path)) continue;
    try {
      out = BinaryFile::CreateNew(path);
      return true;
    } catch (const platform::FileError& error) {
      if (error.Number() != platform::ERR_FILE_ALREADY_EXISTS) throw;
    }
  }
}

// One numbered file per message; false when the names ran out.
bool ExportNumbered(const ExportRun& run, const std::string& stub) {
  const int16_t n = UpperBound(run.selected);
  for (int16_t i = 1; i <= n; ++i) {
    platform::DoEvents();
    // A copy: reading a long message lets the window act, which may change the list.
    const FileEntry entry = EntryOfRow(run.list, run.selected[static_cast<size_t>(i)]);
    if (entry.Group != GROUP_MESSAGE) continue;
    BinaryFile out;
    if (!CreateNumbered(out, run.target, stub)) return false;
    WriteMessage(run, out, entry);
    out.Close();
    ReportWritten(run, out.DosPath());
    ShowProgress(i, n);
  }
  return true;
}

// All messages into one new file; false when a file of that name exists.
bool ExportSingle(const ExportRun& run, const std::string& name) {
  const std::string path = run.target + name;
  BinaryFile out;
  try {
    if (platform::PathExists(path)) platform::ThrowError(platform::ERR_FILE_ALREADY_EXISTS);
    out = BinaryFile::CreateNew(path);
  } catch (const platform::FileError& error) {
    if (error.Number() != platform::ERR_FILE_ALREADY_EXISTS) throw;
    MsgBox("A file by that name already exists.");
    return false;
  }
  const int16_t n = UpperBound(run.selected);
  for (int16_t i = 1; i <= n; ++i) {
    platform::DoEvents();
    const FileEntry entry = EntryOfRow(run.list, run.selected[static_cast<size_t>(i)]);
    if (entry.Group != GROUP_MESSAGE) continue;
    WriteMessage(run, out, entry);
    ShowProgress(i, n);
  }
  out.Close();
  ReportWritten(run, path);
  return true;
}

// The stub or name as the dialog's box would have left it; empty means stop.
std::string CheckedText(const ExportChoice& choice) {
  std::string text = choice.multOption ? choice.stub : choice.name;
  if (choice.multOption) ApplyStubRules(text);
  else ApplyExportNameRules(text);
  return text;
}

// Runs one mode; false when it stopped early. Throws on a failed file system call.
bool ExportWith(const ExportRun& run, const ExportChoice& choice, bool& busy) {
  const std::string text = CheckedText(choice);
  if (text.empty()) return false;
  run.list.BeginBusy();
  busy = true;
  return choice.multOption ? ExportNumbered(run, text) : ExportSingle(run, text);
}

}  // namespace

void WriteMessageBody(BinaryFile& out, const LoadedMessage& message) {
  if (message.Overflowed == 0) {
    out.Write(message.Body);
    return;
  }
  BinaryFile in = BinaryFile::OpenRead(message.OverflowFile);
  for (int64_t remaining = in.Length(); remaining > 0;) {
    const int64_t piece = std::min(remaining, kPieceSize);
    out.Write(in.Read(static_cast<size_t>(piece)));
    remaining -= piece;
  }
  in.Close();
}

void ExportFiles(FileListCore& list, const SelectionArray& selected, ExportDialog& dialog,
                 const ExportHooks& hooks) {
  platform::OperationScope operation;
  ExportRun run{list, selected, GetTargetDirectory(), hooks};
  if (UpperBound(selected) <= 0) return;
  const ExportChoice choice = dialog.ShowModal();
  if (choice.cancelled) return;
  platform::ProgressBox& box = platform::CurrentProgressBox();
  box.SetCaption("Exporting Files");
  box.SetText("0 files exported out of " + Count(UpperBound(selected)));
  box.Show();
  bool busy = false;
  bool completed = false;
  try {
    completed = ExportWith(run, choice, busy);
  } catch (const std::exception& failure) {
    MsgBox(failure.what());
  }
  if (busy) list.EndBusy();
  box.ShowOkButton();
  if (completed) box.Show();
}

void RunExportFilesCommand(FileListCore& list, bool all, ExportDialog& dialog) {
  SelectionArray selected;
  if (list.CollectSelection(selected, all) != 0) ExportFiles(list, selected, dialog);
}

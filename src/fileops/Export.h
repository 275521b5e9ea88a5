#pragma once
// Export of message files to plain text files in the target directory: one file for all the
// chosen messages, or one numbered file per message.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cabinet/MessageFile.h"
#include "filelist/FileList.h"

namespace platform {
class BinaryFile;
class DriveTable;
}  // namespace platform

// What ExportForm hands back once it has been hidden with Ok.
struct ExportChoice {
  bool multOption = true;  // MultOption chosen (numbered files), else SingleOption
  std::string stub;        // MultStubBox
  std::string name;        // NewNameBox
};

class ExportDialog {
 public:
  virtual ~ExportDialog() = default;
  // Shows the dialog modally and returns its state after it was hidden; nothing for Cancel.
  virtual std::optional<ExportChoice> ShowModal() = 0;
};

// What a caller without a window wants to hear of a run.
struct ExportHooks {
  // The DOS path of every output file once it is complete.
  std::function<void(const std::string& path)> written;
  // Every message once the export is done with it, written or not (its overflow file, if it
  // had one, is removed by then).
  std::function<void(const LoadedMessage& message)> exported;
  // The DOS path of every message file before it is read, and "" once it has been read.
  std::function<void(const std::string& path)> reading;
  // The directory to write into as it was checked, instead of the target directory that
  // GetTargetDirectory validates anew (which falls back to the drive's root).
  std::string targetDir;
};

// rows: the list's rows to export, in list order (CollectSelection's).
void ExportFiles(FileListCore& list, const RowList& rows, ExportDialog& dialog, const ExportHooks& hooks = {});

// ExportSelectedMenu / ExportButton (all false) and ExportAllMenu (all true).
void RunExportFilesCommand(FileListCore& list, bool all, ExportDialog& dialog);

// Writes the body of a loaded message: Body, or the whole overflow file in pieces of at most
// 5000 bytes.
void WriteMessageBody(const platform::DriveTable& drives, platform::BinaryFile& out, const LoadedMessage& message);

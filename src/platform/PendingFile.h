#pragma once
// An output file written under a temporary name in its target directory. It takes its final
// name only once it is complete (closed, then renamed); a failure before that removes it, so
// no file under a final name is ever cut off.
#include <exception>
#include <string>

#include "platform/BinaryFile.h"
#include "platform/Drives.h"

namespace platform {

class PendingFile {
 public:
  // Creates the temporary file beside finalPath (in the same directory, so the rename stays
  // on one disk). The final path of a commit resolves through the same drives, which must
  // outlive the file.
  PendingFile(const DriveTable& drives, const std::string& besidePath);
  // The same in a directory resolved once for the many files an operation writes there.
  explicit PendingFile(ResolvedDirectory& dir);
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Removes the temporary file when it was not committed; a failure there goes unheard,
  // so callers that can report it call Discard first.
  ~PendingFile();

  BinaryFile& File() { return file_; }
  const std::string& TemporaryPath() const { return temporary_.dos; }

  // Gives the complete file its final name; never replaces an existing file (58 "File
  // already exists", also under a race). The file stays pending after a failure. A new name
  // puts nothing old at risk, so this one is not synced: an export of thousands of files
  // would otherwise wait for the disk twice per file. This and CommitReplace are for a file
  // made beside a path.
  void CommitNoReplace(const std::string& finalPath);
  // The same under a name the caller listed as free in the resolved directory, taken as it
  // is (no other letter case of it is looked for).
  void CommitNoReplaceIn(ResolvedDirectory& dir, const std::string& hostName);
  // The same over an existing file, which stays as it was until the rename; the new file is
  // synced before the rename and the directory after it, so a power cut leaves the old file
  // or the new one.
  void CommitReplace(const std::string& finalPath);
  // Removes the temporary file; throws FileError when it cannot be removed.
  void Discard();

 private:
  const DriveTable& Drives() const;

  const DriveTable* drives_ = nullptr;  // none for a file made in a resolved directory
  ResolvedPath temporary_;
  BinaryFile file_;
  bool pending_ = true;
};

// The text for a temporary file that could not be removed after a failure.
std::string LeftoverText(const std::string& dosPath, const std::exception& error);

}  // namespace platform

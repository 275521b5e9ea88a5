#pragma once
// An output file written under a temporary name in its target directory. It takes its final
// name only once it is complete (closed, then renamed); a failure before that removes it, so
// no file under a final name is ever cut off.
#include <string>

#include "platform/BinaryFile.h"

namespace platform {

// A directory resolved once for the many output files an operation writes into it: a new
// name in it then costs no read of the whole directory.
struct ResolvedDirectory {
  std::string dos;   // ends with a backslash
  std::string host;  // no trailing slash
};
ResolvedDirectory ResolveDirectory(const std::string& dosDir);

class PendingFile {
 public:
  // Creates the temporary file beside finalPath (in the same directory, so the rename
  // stays on one disk).
  explicit PendingFile(const std::string& besidePath);
  // The same in a resolved directory, under a name drawn until the exclusive create takes.
  explicit PendingFile(const ResolvedDirectory& dir);
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Removes the temporary file when it was not committed; a failure there goes unheard,
  // so callers that can report it call Discard first.
  ~PendingFile();

  BinaryFile& File() { return file_; }
  const std::string& TemporaryPath() const { return temporary_; }

  // Gives the complete file its final name; never replaces an existing file (58 "File
  // already exists", also under a race). The file stays pending after a failure. A new name
  // puts nothing old at risk, so this one is not synced: an export of thousands of files
  // would otherwise wait for the disk twice per file.
  void CommitNoReplace(const std::string& finalPath);
  // The same under name in the resolved directory, taken as it is: the caller has listed the
  // directory and knows that no file of that name in another letter case is there.
  void CommitNoReplaceIn(const ResolvedDirectory& dir, const std::string& name);
  // The same over an existing file, which stays as it was until the rename; the new file is
  // synced before the rename and the directory after it, so a power cut leaves the old file
  // or the new one.
  void CommitReplace(const std::string& finalPath);
  // Removes the temporary file; throws FileError when it cannot be removed.
  void Discard();

 private:
  std::string temporary_;
  BinaryFile file_;
  bool pending_ = true;
};

// The text for a temporary file that could not be removed after a failure.
std::string LeftoverText(const std::string& dosPath, const std::exception& error);

}  // namespace platform

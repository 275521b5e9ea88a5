/*
 * Carries an output file from a temporary name to its final one. The commits close the file,
 * rename it and then clear pending_, the flag that makes Discard and the destructor remove the
 * temporary file; a throw before that leaves it set.
 */
#include "platform/PendingFile.h"

#include <stdexcept>

#include "platform/FileError.h"
#include "platform/FileSystem.h"

namespace platform {

PendingFile::PendingFile(const DriveTable& drives, const std::string& besidePath)
    : drives_(&drives),
      temporary_(drives.ResolvePath(TemporaryPathBeside(drives, besidePath))),
      file_(BinaryFile::CreateNew(temporary_)) {}

// drives_ stays null here, so the commits that take a final path throw logic_error from Drives().
PendingFile::PendingFile(ResolvedDirectory& dir)
    : temporary_(TemporaryPathIn(dir)), file_(BinaryFile::CreateNew(temporary_)) {}

PendingFile::~PendingFile() {
  if (!pending_) return;
  try {
    Discard();
  } catch (const FileError&) {
  }
}

void PendingFile::CommitNoReplace(const std::string& finalPath) {
  if (file_.IsOpen()) file_.Close();
  RenameNoReplace(temporary_, Drives().ResolvePath(finalPath));
  pending_ = false;
}

void PendingFile::CommitNoReplaceIn(ResolvedDirectory& dir, const std::string& hostName) {
  if (file_.IsOpen()) file_.Close();
  RenameNoReplace(temporary_, dir.Listed(hostName));
  pending_ = false;
  dir.Created(hostName);
}

void PendingFile::CommitReplace(const std::string& finalPath) {
  if (file_.IsOpen()) {
    file_.Sync();
    file_.Close();
  }
  RenameReplace(Drives(), temporary_.dos, finalPath);
  // Cleared before the directory sync: once renamed, no temporary file is left to discard, even if
  // that sync throws.
  pending_ = false;
  SyncDirectoryOf(Drives(), finalPath);
}

const DriveTable& PendingFile::Drives() const {
  if (!drives_) throw std::logic_error("a file of a resolved directory commits by its listed name");
  return *drives_;
}

void PendingFile::Discard() {
  if (!pending_) return;
  file_ = BinaryFile();
  pending_ = false;
  try {
    DeleteFile(temporary_);
  } catch (const FileError& error) {
    if (error.Number() == ERR_FILE_NOT_FOUND) return;
    // The file may still exist, so a later Discard or the destructor tries again.
    pending_ = true;
    throw;
  }
}

std::string LeftoverText(const std::string& dosPath, const std::exception& error) {
  return dosPath + " could not be removed: " + error.what();
}

}  // namespace platform

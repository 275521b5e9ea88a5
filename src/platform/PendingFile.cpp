#include "platform/PendingFile.h"

#include <random>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"

namespace platform {

ResolvedDirectory ResolveDirectory(const std::string& dosDir) {
  std::string dos = dosDir;
  if (dos.empty() || dos.back() != '\\') dos += '\\';
  std::string host = DosToHost(dos);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return {dos, host};
}

namespace {

// Draws "~qrNNNNN.tmp" names until one is created exclusively.
BinaryFile CreateTemporaryIn(const ResolvedDirectory& dir, std::string& dosPath) {
  static std::minstd_rand engine{std::random_device{}()};
  for (int attempt = 1;; ++attempt) {
    std::string name = "~qr" + std::to_string(10000 + engine() % 90000) + ".tmp";
    dosPath = dir.dos + name;
    try {
      return BinaryFile::CreateNewOnHost(dir.host == "/" ? "/" + name : dir.host + "/" + name, dosPath);
    } catch (const FileError& error) {
      if (error.Number() != ERR_FILE_ALREADY_EXISTS || attempt == 1000) throw;
    }
  }
}

}  // namespace

PendingFile::PendingFile(const std::string& besidePath)
    : temporary_(TemporaryPathBeside(besidePath)), file_(BinaryFile::CreateNew(temporary_)) {}

PendingFile::PendingFile(const ResolvedDirectory& dir) : file_(CreateTemporaryIn(dir, temporary_)) {}

PendingFile::~PendingFile() {
  if (!pending_) return;
  try {
    Discard();
  } catch (const FileError&) {
  }
}

void PendingFile::CommitNoReplace(const std::string& finalPath) {
  if (file_.IsOpen()) file_.Close();
  RenameNoReplace(temporary_, finalPath);
  pending_ = false;
}

void PendingFile::CommitNoReplaceIn(const ResolvedDirectory& dir, const std::string& name) {
  if (file_.IsOpen()) file_.Close();
  std::string host = dir.host == "/" ? "/" : dir.host + "/";
  RenameNoReplaceOnHost(host + temporary_.substr(dir.dos.size()), host + name);
  pending_ = false;
}

void PendingFile::CommitReplace(const std::string& finalPath) {
  if (file_.IsOpen()) {
    file_.Sync();
    file_.Close();
  }
  RenameReplace(temporary_, finalPath);
  pending_ = false;
  SyncDirectoryOf(finalPath);
}

void PendingFile::Discard() {
  if (!pending_) return;
  file_ = BinaryFile();
  pending_ = false;
  try {
    DeleteFile(temporary_);
  } catch (const FileError& error) {
    if (error.Number() == ERR_FILE_NOT_FOUND) return;
    pending_ = true;
    throw;
  }
}

std::string LeftoverText(const std::string& dosPath, const std::exception& error) {
  return dosPath + " could not be removed: " + error.what();
}

}  // namespace platform

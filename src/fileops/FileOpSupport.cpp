#include "fileops/FileOpSupport.h"

#include "fileops/FileOpErrors.h"

FileEntry& EntryOfRow(FileListCore& list, int16_t row) {
  if (row < 0 || static_cast<size_t>(row) >= list.FileList.size()) ThrowSubscriptOutOfRange();
  return list.FileList[static_cast<size_t>(row)];
}

std::string Count(int n) { return std::to_string(n); }

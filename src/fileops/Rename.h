#pragma once
// Rename in place: the last clicked file to a typed name, or the selected or all message
// files to numbered names that keep their extensions. Never replaces a file.
#include <string>

#include "filelist/FileList.h"

enum class RenameMode { Single, Selected, All };

// What RenameForm hands back once it has been hidden.
struct RenameChoice {
  bool cancelled = true;  // CancelFlag "true"
  RenameMode mode = RenameMode::Single;
  std::string newName;  // NewNameBox
  std::string stub;     // MultStubBox
};

class RenameDialog {
 public:
  virtual ~RenameDialog() = default;
  // Shows the dialog modally with OldNameBox showing oldName; returns its state after it was
  // hidden.
  virtual RenameChoice ShowModal(const std::string& oldName) = 0;
};

// RenameMenu.
void RenameFiles(FileListCore& list, RenameDialog& dialog);

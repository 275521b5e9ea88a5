#pragma once
// Rename in place: the last clicked file to a typed name, or the selected or all message
// files to numbered names that keep their extensions. Never replaces a file.
#include <optional>
#include <string>

#include "filelist/FileList.h"

enum class RenameMode { Single, Selected, All };

// What RenameForm hands back once it has been hidden with Ok.
struct RenameChoice {
  RenameMode mode = RenameMode::Single;
  std::string newName;  // NewNameBox
  std::string stub;     // MultStubBox
};

class RenameDialog {
 public:
  virtual ~RenameDialog() = default;
  // Shows the dialog modally with OldNameBox showing oldName; returns its state after it was
  // hidden, nothing for Cancel.
  virtual std::optional<RenameChoice> ShowModal(const std::string& oldName) = 0;
};

// RenameMenu.
void RenameFiles(FileListCore& list, RenameDialog& dialog);

#pragma once
// Which mailboxes a list of paths gives, and which message files go into each: a cabinet
// directory one per folder (named after the folder's title), any other directory one named
// after it, message files named directly one "Unfiled". Directories are taken in the order
// of their list with the default sort.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Drives.h"

namespace mail {

inline constexpr const char* kUnfiledName = "Unfiled";

struct PlannedMailbox {
  std::string name;                       // safe for a file name, UTF-8, not yet numbered
  std::vector<std::string> messagePaths;  // DOS paths
  std::vector<int16_t> kinds;             // the kind the scan found for each (KIND_UNREADABLE too)
};

// What the plan could not take as it is, for the report: the DOS path and what happened.
// A directory that could not be read to its end gets no mailbox (failed); a cabinet whose
// index cannot be read has its folders planned by their directory names (a note only).
struct PlanProblem {
  std::string dosPath;
  std::string text;
  bool failed = true;
  std::string listedName;  // a name as the host listed it in the directory dosPath, if any
};

// dosPaths: existing directories and files. Files of a directory whose examination failed
// are planned too, so that the export reports them; files that are not message files are not,
// nor files whose names no DOS path reaches: those are problems, and so is a file named
// directly that is not a message file.
// The paths resolve through drives.
std::vector<PlannedMailbox> PlanMailboxes(const platform::DriveTable& drives, const std::vector<std::string>& dosPaths,
                                          std::vector<PlanProblem>& problems);

// The mailbox name of a folder: "General" for GENERAL, else the title ("Folder n" when empty).
std::string FolderMailboxName(const std::string& folderName, const std::string& title);

}  // namespace mail

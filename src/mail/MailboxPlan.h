#pragma once
// Which mailboxes a list of paths gives, and which message files go into each: a cabinet
// directory one per folder (named after the folder's title), any other directory one named
// after it, message files named directly one "Unfiled". Directories are taken in the order
// of their list with the default sort.
#include <string>
#include <vector>

namespace mail {

inline constexpr const char* kUnfiledName = "Unfiled";

struct PlannedMailbox {
  std::string name;                       // safe for a file name, UTF-8, not yet numbered
  std::vector<std::string> messagePaths;  // DOS paths
};

// dosPaths: existing directories and files. Files of a directory whose examination failed
// are planned too, so that the export reports them; files that are not message files are not.
// Files named directly that are not message files go to notMessages, when given.
std::vector<PlannedMailbox> PlanMailboxes(const std::vector<std::string>& dosPaths,
                                          std::vector<std::string>* notMessages = nullptr);

// The mailbox name of a folder: "General" for GENERAL, else the title ("Folder n" when empty).
std::string FolderMailboxName(const std::string& folderName, const std::string& title);

}  // namespace mail

#pragma once
// Deletion of the chosen message files of the displayed directory.
#include <cstdint>

#include "filelist/FileList.h"

// DeleteSelectedMenu (all false) and DeleteAllMenu (all true).
void DeleteFiles(FileListCore& list, bool all);

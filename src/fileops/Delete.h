#pragma once
// Deletion of the chosen message files of the displayed directory.
#include <cstdint>

#include "filelist/FileList.h"

// DeleteSelectedMenu (all = 0) and DeleteAllMenu (all = 1).
void DeleteFiles(FileListCore& list, int16_t all);

#pragma once
// Small pieces the file operations share.
#include <cstdint>
#include <string>

#include "filelist/FileList.h"

// The entry of a list row; throws "Subscript out of range" for a row the list does not have
// (the list may have changed while the operation let the window process events).
FileEntry& EntryOfRow(FileListCore& list, int16_t row);

// n in decimal followed by the rest of a progress text ("3" + " files copied out of 5").
std::string Count(int n);

#pragma once
// Copy and move of the chosen message files to the target directory.
#include <cstdint>

#include "filelist/FileList.h"

// 1 after showing the refusal because the target is the displayed directory, else 0.
int16_t IsSameDirectory(const FileListCore& list);

void CopyFiles(FileListCore& list, const RowList& rows);
void MoveFiles(FileListCore& list, const RowList& rows);

// The commands: CopySelectedMenu / CopyButton (all false), CopyAllMenu (all true), and the same
// for move.
void RunCopyCommand(FileListCore& list, bool all);
void RunMoveCommand(FileListCore& list, bool all);

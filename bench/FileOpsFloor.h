#pragma once
#ifdef __cplusplus
extern "C" {
#endif
/* The plain system calls of the file operations, over every regular file of a directory;
   the number of files handled, -1 on a failure. */
long UnlinkFloor(const char* dir);
/* rename of every file to "Z" + a number beside it. */
long RenameFloor(const char* dir);
/* A move as the program makes it: the file read and written to a new file in the target,
   which is synced, closed and renamed into place, the target directory synced, the source
   unlinked. */
long MoveFloor(const char* from, const char* to);
#ifdef __cplusplus
}
#endif

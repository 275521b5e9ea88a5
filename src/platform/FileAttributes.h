#pragma once
// The attributes of files on a DOS drive. Read-only, on this platform: a regular file whose
// owner has no write permission. DOS neither deletes nor replaces such a file; the routines
// that delete or replace files ask here first.
#include <string>

namespace platform {

class DriveTable;
struct ResolvedPath;

// Decided by the mode bits, not by access(): root may write to any file, and a read-only
// file must stay read-only for root too. False for a path that names no regular file.
bool IsReadOnlyFile(const DriveTable& drives, const std::string& dosPath);
bool IsReadOnlyFile(const ResolvedPath& path);

// Throws 70 "Permission denied" when the path names a read-only file.
void RefuseReadOnlyFile(const DriveTable& drives, const std::string& dosPath);
void RefuseReadOnlyFile(const ResolvedPath& path);

}  // namespace platform

#pragma once
// Names of the temporary files and directories this program makes, with the process that
// owns them in the name, so that what a killed run left behind can be told from the
// temporaries of a run still going: PREFIX + number + "-" + process id + ".tmp" (the
// "~qr" files and directories of the writers, the "ovf" overflow files).
#include <string>
#include <sys/types.h>

#include "platform/Drives.h"

namespace platform {

// prefix + number + "-" + this process's id + ".tmp".
std::string OwnedTemporaryName(const std::string& prefix, long number);
// The owner of a name of that form with prefix "~qr" or "ovf" (letter case aside); 0 for any
// other name.
pid_t TemporaryOwner(const std::string& name);
// Whether a process of that id runs (one of another user counts as running).
bool ProcessAlive(pid_t pid);
// True for a temporary of a process other than this one that still runs: nobody else may
// remove it.
bool HeldByAnotherRun(const std::string& name);

// Removes from a directory the temporaries whose process is gone: files, and directories
// with what they hold. Nothing else is touched, and nothing of a running process. Failures
// are passed over (the next run tries again); returns how many were removed.
int RemoveAbandonedTemporaries(const DriveTable& drives, const std::string& dosDir);

}  // namespace platform

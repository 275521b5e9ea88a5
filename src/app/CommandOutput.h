#pragma once
// Standard output and error texts of the subcommands. Every write to standard output is
// checked, and so are the final flush and close: output that did not arrive is an error.
#include <string>
#include <string_view>

#include "app/CommandError.h"
#include "platform/Drives.h"

// Writes to standard output; false (and the failure kept for FinishOutput) when the bytes
// did not all go out.
bool WriteOutput(std::string_view bytes);

// Flushes standard output now (a failure is kept for FinishOutput).
void FlushOutput();

// Flushes and closes standard output. The status unchanged when all output arrived, else 1
// with "quire COMMAND: standard output: REASON" on standard error.
int FinishOutput(const char* command, int status);

// The host path of a DOS path, for messages; the DOS path itself when it does not map.
std::string HostName(const platform::DriveTable& drives, const std::string& dosPath);
// The host path of a name as the host listed it in a DOS directory (a DOS path to it might
// lead elsewhere).
std::string HostName(const platform::DriveTable& drives, const std::string& dosDir, const std::string& listedName);

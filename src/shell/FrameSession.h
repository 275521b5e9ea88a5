#pragma once
// The frame window's start and end without the window: the settings it reads and writes,
// the cabinet prompt, the clean-up of overflow files, the hint test of its button and the
// text of the about box.
#include <optional>
#include <string>

class RunContext;
namespace platform {
class DriveTable;
}

inline constexpr const char* kCabinetPrompt =
    "Please choose your principle cabinet directory, which should contain the file CABINET.DAT.  "
    "It is usually C:\\CSERVE\\FCABINET\\CABINET.";
inline constexpr const char* kChangeTargetHint = "Change destination directory for copy and other operations.";
inline constexpr const char* kOverflowPattern = "ovf*.tmp";

// Locates the settings file (created when missing), registers it, and reads the cabinet
// directory, the target directory and the date style into the run, and installs the source of
// its support contact. A file that cannot be read is reported in a message box; the run goes on
// with the defaults.
void ReadFrameSettings(RunContext& run);
// Removes what killed runs left in the directories this run writes into: the overflow files
// of the program's directory, the temporaries of the target directory. Runs after
// ReadFrameSettings.
void RemoveAbandonedTemporariesOfRun(RunContext& run);
// True when the cabinet directory holds no "cabinet.dat" (or cannot be looked into).
bool CabinetIndexMissing(const RunContext& run);
// The cabinet directory for the directory dialog's answer; a Cancel (nothing) gives "c:\".
std::string CabinetFromChoice(const std::optional<std::string>& choice);
// The cabinet prompt's answer becomes the cabinet directory. A directory the user picked is
// also where the file list opens ("LastDir"): the prompt comes when the cabinet was not found,
// on a first start the list would otherwise open on the default "c:\".
void TakeCabinetChoice(RunContext& run, const std::optional<std::string>& choice);

// Writes "LastTargetDir", "CabinetDir" and "DateStyle", then deletes every overflow file of
// the program's directory. Settings that cannot be written are reported in a message box and
// the files are deleted all the same; an error deleting them is shown with its text and ends
// the sequence. Returns false after any error.
bool EndFrameSession(RunContext& run);
// Deletes the files matching "ovf*.tmp" in the program's directory, one after the other,
// except those of another instance that still runs. Throws platform::FileError at the
// first failure.
void DeleteOverflowFiles(platform::DriveTable& drives);

// The hint test of the change button: strictly inside, the edges excluded.
bool StrictlyInside(int x, int y, int width, int height);

// The four lines of the about box, separated by carriage return and line feed.
std::string AboutText(const RunContext& run);

#pragma once
// The text of a message: body decoding, thread entries, the header text block and the name
// of the overflow file that takes a body too long to keep in memory.
#include <cstdint>
#include <string>

#include "cabinet/DateStamps.h"

#include "cabinet/MessageRecords.h"

namespace platform {
class DriveTable;
}

namespace platform { class BinaryFile; }

inline constexpr const char* kRule = "----------------------------------------";

std::string DecodeBodyText(const std::string& text);
// One entry from its tag on, as the thread's text shows it (heading and decoded text).
std::string ReadThreadEntry(platform::BinaryFile& file, int16_t dateStyle = AmericanStyle);
// The header text block; its date shows in dateStyle.
std::string BuildHeaderText(const LoadedMessage& message, int16_t dateStyle = AmericanStyle);

// The program directory + "ovf" + 1000..9998 + "-" + the process id + ".tmp", a name no file
// has yet. The process id lets a later run tell the file of a killed run from a live one's;
// the name still matches "ovf*.tmp", which the frame removes at its end.
std::string ChooseOverflowFileName(platform::DriveTable& drives);

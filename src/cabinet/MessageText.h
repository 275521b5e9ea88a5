#pragma once
// The text of a message: body decoding, thread entries, the header text block and the name
// of the overflow file that takes a body too long to keep in memory.
#include <string>

#include "cabinet/MessageRecords.h"

namespace platform { class BinaryFile; }

inline constexpr const char* kRule = "----------------------------------------";

std::string DecodeBodyText(const std::string& text);
// One entry from its tag on, as the thread's text shows it (heading and decoded text).
std::string ReadThreadEntry(platform::BinaryFile& file);
std::string BuildHeaderText(const LoadedMessage& message);

// The program directory + "ovf" + 1000..9998 + ".tmp", a name no file has yet.
std::string ChooseOverflowFileName();

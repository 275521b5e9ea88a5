#pragma once
// The message loader as it was before the one reader, the oracle of the differential tests.
#include <cstdint>
#include <string>

#include "cabinet/MessageRecords.h"
#include "platform/Drives.h"

namespace legacy {

// LoadMessage as it was, with the error text returned instead of shown and the date style
// given.
int16_t LoadMessage(platform::DriveTable& drives, LoadedMessage& message, const std::string& path, std::string& errorText,
                    int16_t dateStyle);

}  // namespace legacy

#pragma once
// The readers of a message file: its header, address block and summary, and the whole
// message for the viewer, the export and printing. The field readers and the offsets of each
// block are in MessageFields.h.
#include <cstdint>
#include <string>

#include "cabinet/MessageFields.h"
#include "cabinet/MessageRecords.h"

namespace platform { class BinaryFile; }

// The readers throw platform::FileError (62 when a read runs past the end, 6 "Overflow"
// when a 16-bit position overflows). LoadMessage catches and reports; the others pass it on.
int16_t ReadMessageHeader(MessageHeader& header, platform::BinaryFile& file);
int16_t ReadAddressBlock(AddressBlock& block, int16_t start, platform::BinaryFile& file);
int16_t ReadMessageSummary(MessageSummary& summary, platform::BinaryFile& file);

// Reads a whole message. Returns 1 when it ran to its end (also for a file that is not a
// message file), 0 after an error, which it shows in a message box with the error's text.
int16_t LoadMessage(LoadedMessage& message, const std::string& path);

#pragma once
// The readers of a message file: its header, address block and summary, and the whole
// message for the viewer, the export and printing. The field readers and the offsets of each
// block are in MessageFields.h.
#include <cstdint>
#include <optional>
#include <string>

#include "cabinet/MessageFields.h"
#include "cabinet/MessageReader.h"
#include "cabinet/MessageRecords.h"
#include "platform/DoEvents.h"

namespace platform {
class BinaryFile;
class DriveTable;
class MessageBoxes;
}  // namespace platform

// The readers throw platform::FileError (62 when a read runs past the end, 6 "Overflow"
// when a 16-bit position overflows); the whole message is read by MessageReader.
int16_t ReadMessageHeader(MessageHeader& header, platform::BinaryFile& file);
int16_t ReadAddressBlock(AddressBlock& block, int16_t start, platform::BinaryFile& file);
int16_t ReadMessageSummary(MessageSummary& summary, platform::BinaryFile& file);

// Reads a whole message into the record, the viewer's way: a body too long to keep goes
// whole into an overflow file and Body keeps its first part. The error that ended it, if any;
// the fields filled until then keep their values. Shows nothing. A thread's dates show in
// dateStyle. The path and the overflow file (in the program's directory, whose drive may join
// the table) resolve through drives.
// turn: the window's turn, given now and then (none by default).
std::optional<ReadError> TryLoadMessage(platform::DriveTable& drives, LoadedMessage& message, const std::string& path,
                                        int16_t dateStyle = AmericanStyle, const platform::EventTurn& turn = {});

// Reads a whole message. Returns 1 when it ran to its end (also for a file that is not a
// message file), 0 after an error, which it shows in a message box of the boxes given with the
// error's text.
int16_t LoadMessage(platform::DriveTable& drives, LoadedMessage& message, const std::string& path,
                    platform::MessageBoxes& boxes, int16_t dateStyle = AmericanStyle,
                    const platform::EventTurn& turn = {});

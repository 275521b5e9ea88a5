/*
 * Reads the header, the address block and the summary of a message file, and whole messages into
 * one record. The first three read field by field and throw when a read fails. TryLoadMessage
 * instead lets a MessageReader parse the fields, copies them into the record, has FillBody draw
 * the body from the same reader and returns the error; LoadMessage adds the message box.
 */
#include "cabinet/MessageFile.h"

#include <new>

#include "cabinet/BodyReaders.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"
#include "cabinet/MessageReader.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"


namespace {

constexpr const char* kMagic = "VIS";

// Reads past a counted string as ReadCountedString would read it.
void DropCountedString(platform::BinaryFile& file) {
  uint8_t length = file.ReadByte();
  if (length != 0) file.ReadPast(length);
}

// The strings of the address block that starts at start: the sender, and the recipient when
// the flag byte before it is not 0.
void ReadSenderAndRecipient(platform::BinaryFile& file, int64_t start, std::string& from, std::string& to) {
  // Counted from the block's first byte, so it lands on the strings whether or not the caller has
  // already read the length word.
  ReadForwardTo(file, start + address_block::kStrings);
  DropCountedString(file);
  from = ReadCountedString(file);
  DropCountedString(file);
  to = file.ReadByte() != 0 ? ReadCountedString(file) : std::string();
}

void ResetMessage(LoadedMessage& message, const std::string& path) {
  message.From.clear();
  message.To.clear();
  message.Forum.clear();
  message.Section.clear();
  message.Body.clear();
  message.OverflowFile.clear();
  message.Overflowed = 0;
  message.MessageCount = 0;
  // The other header fields need no clearing, since CopyFields replaces the whole header later.
  message.Header.Path = path;
}

}  // namespace

// Each field is read where the one before it ended, so the reads must keep the stored order. A
// wrong magic is no error: the header is emptied and 0 returned.
int16_t ReadMessageHeader(MessageHeader& header, platform::BinaryFile& file) {
  file.Seek(preamble::kMagic);
  header.Magic = file.Read(3);
  if (header.Magic != kMagic) {
    header.KindText = "Not in cabinet format";
    header.Date.clear();
    header.SecondDate.clear();
    header.Subject.clear();
    header.AddressOffset = 0;
    header.Kind = 0;
    header.BodyLength = 0;
    return 0;
  }
  ReadForwardTo(file, preamble::kHeaderLength);
  // The stored word counts from offset 9: a word of 60 puts the next block at 69. A sum above
  // 32767 throws the overflow error.
  header.AddressOffset = CheckedWord(preamble::kHeaderBlock + int64_t{ReadWord(file)});
  header.Kind = file.ReadByte();
  header.KindText = KindName(header.Kind);
  header.Date = ReadStamp(file);
  header.SecondDate = ReadStamp(file);
  header.BodyLength = ReadLong(file);
  header.Subject = ReadCountedString(file);
  return 1;
}

int16_t ReadAddressBlock(AddressBlock& block, int16_t start, platform::BinaryFile& file) {
  SeekToPosition(file, start);
  // The stored length leaves out its own word, so 40 becomes 42, the distance from this block to
  // the next.
  block.Length = CheckedWord(int64_t{ReadWord(file)} + 2);
  ReadSenderAndRecipient(file, start, block.From, block.To);
  return 1;
}

int16_t ReadMessageSummary(MessageSummary& summary, platform::BinaryFile& file) {
  file.Seek(preamble::kMagic);
  if (file.ReadView(3) != kMagic) {
    summary.Kind = 0;
    summary.Date.clear();
    summary.Subject.clear();
    summary.To.clear();
    summary.From.clear();
    return 0;
  }
  ReadForwardTo(file, preamble::kHeaderLength);
  int16_t addressOffset = CheckedWord(preamble::kHeaderBlock + int64_t{ReadWord(file)});
  summary.Kind = file.ReadByte();
  summary.Date = ReadStamp(file);
  char secondStamp[6];
  file.ReadUpTo(secondStamp, sizeof secondStamp);  // as ReadStamp reads it, without its text
  ReadLong(file);
  summary.Subject = ReadCountedString(file);
  // Other kinds lay out the block at this offset differently, so it is read as an address block
  // for these two only.
  if (summary.Kind == KIND_EMAIL || summary.Kind == KIND_FORUM_MESSAGE) {
    SeekToPosition(file, addressOffset);
    ReadSenderAndRecipient(file, addressOffset, summary.From, summary.To);
  }
  return 1;
}

std::optional<ReadError> TryLoadMessage(platform::DriveTable& drives, LoadedMessage& message, const std::string& path,
                                        int16_t dateStyle, const platform::EventTurn& turn) {
  platform::OperationScope operation;  // the body's reading yields to the window system
  ResetMessage(message, path);
  MessageReader reader(drives, path, PieceDecoding::Separately, dateStyle);
  // Copied before the error is looked at, so that a read that failed midway still hands over the
  // fields it reached.
  CopyFields(reader.Fields(), message);
  std::string overflowName;
  cabinet_detail::BodyTarget target(drives, message, overflowName);
  std::optional<ReadError> error = reader.Error();
  if (!error) error = cabinet_detail::FillBody(reader, target, turn);
  // Both files are closed by now, or when the reader goes. A partly written overflow file
  // keeps what it got, and its name goes with the flag that says it exists.
  if (message.Overflowed == 1) message.OverflowFile = overflowName;
  return error;
}

int16_t LoadMessage(platform::DriveTable& drives, LoadedMessage& message, const std::string& path,
                    platform::MessageBoxes& boxes, int16_t dateStyle, const platform::EventTurn& turn) {
  std::optional<ReadError> error = TryLoadMessage(drives, message, path, dateStyle, turn);
  if (!error) return 1;
  platform::MsgBox(boxes, error->text);
  return 0;
}

#include "cabinet/MessageFile.h"

#include <new>

#include "cabinet/BodyReaders.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"

using cabinet_detail::BodyTarget;
using cabinet_detail::CheckedWord;
using cabinet_detail::SeekToPosition;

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
  ReadForwardTo(file, start + address_block::kStrings);
  DropCountedString(file);
  from = ReadCountedString(file);
  DropCountedString(file);
  to = file.ReadByte() != 0 ? ReadCountedString(file) : std::string();
}

// Kinds 1 and 2: address block, third block, then the body up to the last three bytes.
void LoadMail(LoadedMessage& message, platform::BinaryFile& file, BodyTarget& target) {
  MessageHeader& header = message.Header;
  AddressBlock block;
  ReadAddressBlock(block, header.AddressOffset, file);
  message.From = block.From;
  message.To = block.To;
  int16_t third = CheckedWord(int64_t{header.AddressOffset} + block.Length);
  SeekToPosition(file, third);
  int16_t thirdLength = ReadWord(file);
  if (header.Kind == KIND_FORUM_MESSAGE) {
    ReadForwardTo(file, third + third_block::kSection);
    message.Section = ReadCountedString(file);
    DropCountedString(file);
    SkipUnused(file, third_block::kUnusedBeforeForum);
    message.Forum = ReadCountedString(file);
  }
  int16_t bodyStart = CheckedWord(int64_t{third} + 2 + thirdLength);
  int64_t bodyLength = file.Length() - bodyStart - 3;
  if (bodyLength > INT32_MAX) platform::ThrowError(platform::ERR_OVERFLOW);
  SeekToPosition(file, bodyStart);
  cabinet_detail::ReadChunkedBody(file, bodyLength, target);
}

void LoadThread(LoadedMessage& message, platform::BinaryFile& file, BodyTarget& target) {
  MessageHeader& header = message.Header;
  SeekToPosition(file, header.AddressOffset);
  int16_t blockLength = ReadWord(file);
  ReadForwardTo(file, header.AddressOffset + thread_block::kUnusedString);
  DropCountedString(file);
  SkipUnused(file, thread_block::kUnusedBeforeSection);
  message.Section = ReadCountedString(file);
  message.Forum = ReadCountedString(file);
  SkipUnused(file, thread_block::kUnusedBeforeSubject);
  header.Subject = ReadCountedString(file);
  SeekToPosition(file, CheckedWord(int64_t{header.AddressOffset} + 2 + blockLength));
  cabinet_detail::ReadThreadEntries(file, target);
}

void LoadStory(LoadedMessage& message, platform::BinaryFile& file, BodyTarget& target) {
  MessageHeader& header = message.Header;
  SeekToPosition(file, header.AddressOffset);
  ReadForwardTo(file, header.AddressOffset + story_block::kNumber);
  message.To = std::to_string(ReadLong(file));
  header.Date = ReadStamp(file);
  message.From = ReadCountedString(file);
  header.Subject = ReadCountedString(file);
  SkipUnused(file, story_block::kUnusedBeforeLength);
  int32_t bodyLength = ReadLong(file);
  cabinet_detail::ReadCountedBody(file, bodyLength, false, target);
}

void LoadKindBlocks(LoadedMessage& message, platform::BinaryFile& file, BodyTarget& target) {
  switch (message.Header.Kind) {
    case KIND_EMAIL:
    case KIND_FORUM_MESSAGE:
      LoadMail(message, file, target);
      break;
    case KIND_FORUM_THREAD:
      LoadThread(message, file, target);
      break;
    case KIND_ARTICLE:
      SeekToPosition(file, message.Header.AddressOffset);
      cabinet_detail::ReadCountedBody(file, message.Header.BodyLength, true, target);
      break;
    case KIND_ENS_STORY:
      LoadStory(message, file, target);
      break;
    default:
      break;  // Infoplex messages and unknown kinds have nothing more to read
  }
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
  message.Header.Path = path;
}

}  // namespace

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
  if (summary.Kind == KIND_EMAIL || summary.Kind == KIND_FORUM_MESSAGE) {
    SeekToPosition(file, addressOffset);
    ReadSenderAndRecipient(file, addressOffset, summary.From, summary.To);
  }
  return 1;
}

int16_t LoadMessage(LoadedMessage& message, const std::string& path) {
  platform::OperationScope operation;  // the body readers yield to the window system
  ResetMessage(message, path);
  std::string overflowName;
  BodyTarget target(message, overflowName);
  std::string errorText;
  try {
    platform::BinaryFile file = platform::BinaryFile::OpenRead(path);
    target.ChooseOverflowName();
    if (ReadMessageHeader(message.Header, file) == 1) LoadKindBlocks(message, file, target);
    target.Finish();
    file.Close();
  } catch (const platform::FileError& error) {
    errorText = error.what();
    target.Abandon();
  } catch (const std::bad_alloc&) {
    errorText = platform::ErrorText(platform::ERR_OUT_OF_MEMORY);
    target.Abandon();
  }
  // Both files are closed by now (the message file left its scope). A partly written
  // overflow file keeps what it got, and its name goes with the flag that says it exists.
  if (message.Overflowed == 1) message.OverflowFile = overflowName;
  if (errorText.empty()) return 1;
  platform::MsgBox(errorText);
  return 0;
}

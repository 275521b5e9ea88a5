#include "mail/ThreadEntries.h"

#include "cabinet/BodyReaders.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "platform/BinaryFile.h"

namespace mail {
namespace {

// C bytes of text; a read that reaches the end of the file ends the text without its byte,
// as the thread's text in the viewer has it.
std::string ReadEntryText(platform::BinaryFile& file, int16_t count) {
  if (count <= 0) return {};
  int64_t available = file.Length() - file.Position();
  if (available <= 0) return {};
  if (count < available) return file.Read(static_cast<size_t>(count));
  std::string text = file.Read(static_cast<size_t>(available - 1));
  file.Skip(1);
  return text;
}

// One entry from its tag on; false for an empty entry (only its tag is read).
bool ReadEntry(platform::BinaryFile& file, ThreadEntryFields& entry) {
  if (ReadWord(file) == 0) return false;
  file.Skip(17);
  entry.created = ReadStamp(file);
  ReadStamp(file);  // received
  entry.senderName = ReadCountedString(file);
  entry.senderAddress = ReadCountedString(file);
  entry.recipientName = ReadCountedString(file);
  entry.recipientAddress = ReadCountedString(file);
  file.Skip(1);
  int16_t count = ReadWord(file);
  entry.text = DecodeBodyText(ReadEntryText(file, count));
  return true;
}

}  // namespace

std::vector<ThreadEntryFields> ReadThreadEntryFields(const std::string& dosPath, int16_t addressOffset) {
  platform::BinaryFile file = platform::BinaryFile::OpenRead(dosPath);
  cabinet_detail::SeekToPosition(file, addressOffset);
  int16_t blockLength = ReadWord(file);
  cabinet_detail::SeekToPosition(file, cabinet_detail::CheckedWord(int64_t{addressOffset} + 2 + blockLength));
  std::vector<ThreadEntryFields> entries;
  for (int number = 1; file.Position() < file.Length(); ++number) {
    ThreadEntryFields entry;
    entry.number = number;
    if (ReadEntry(file, entry)) entries.push_back(std::move(entry));
  }
  file.Close();
  return entries;
}

}  // namespace mail

/*
 * Walks a thread file front to back and returns its entries as separate records. It jumps past the
 * address block, then reads entry after entry until the file's end; each read starts where the
 * last one stopped.
 */
#include "mail/ThreadEntries.h"

#include "cabinet/BodyReaders.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "platform/BinaryFile.h"

namespace mail {
namespace {

// One entry from its tag on; false for an empty entry (only its tag is read).
bool ReadEntry(platform::BinaryFile& file, ThreadEntryFields& entry) {
  StoredThreadEntry stored;
  if (!ReadStoredThreadEntry(file, stored)) return false;
  entry.created = std::move(stored.Created);
  entry.received = std::move(stored.Received);
  entry.senderName = std::move(stored.SenderName);
  entry.senderAddress = std::move(stored.SenderAddress);
  entry.recipientName = std::move(stored.RecipientName);
  entry.recipientAddress = std::move(stored.RecipientAddress);
  entry.text = DecodeBodyText(stored.Text);
  return true;
}

}  // namespace

std::vector<ThreadEntryFields> ReadThreadEntryFields(const std::string& dosPath, int16_t addressOffset) {
  platform::BinaryFile file = platform::BinaryFile::OpenRead(dosPath);
  cabinet_detail::SeekToPosition(file, addressOffset);
  int16_t blockLength = ReadWord(file);
  // The block starts with its own length word: offset 100 and length 60 put the first entry at
  // 162. The int64_t sum cannot overflow before CheckedWord gets it.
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

/*
 * Decodes the little-endian numbers and counted strings of a message file and moves between them,
 * holding block positions to the 16-bit signed range.
 */
#include "cabinet/MessageFields.h"

#include "platform/BinaryFile.h"
#include "platform/FileError.h"

namespace {

int32_t LittleEndian(const char* bytes, size_t count) {
  uint32_t value = 0;
  // Goes from the last byte down: bytes 34 12 give 0x12, then 0x1234. The cast to uint8_t stops a
  // byte of 0x80 or more from setting all the higher bits.
  for (size_t i = count; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  return static_cast<int32_t>(value);
}

}  // namespace

int16_t ReadWord(platform::BinaryFile& file) {
  char bytes[2];
  file.Read(bytes, sizeof bytes);
  // The narrowing gives the word its sign: bytes FF FF decode to 65535 and become -1.
  return static_cast<int16_t>(LittleEndian(bytes, sizeof bytes));
}

int32_t ReadLong(platform::BinaryFile& file) {
  char bytes[4];
  file.Read(bytes, sizeof bytes);
  return LittleEndian(bytes, sizeof bytes);
}

std::string ReadCountedString(platform::BinaryFile& file) {
  uint8_t length = file.ReadByte();
  return length == 0 ? std::string() : std::string(file.ReadView(length));
}

void SkipUnused(platform::BinaryFile& file, int64_t count) { ReadForwardTo(file, file.Position() + count); }

void ReadForwardTo(platform::BinaryFile& file, int64_t position) {
  const int64_t ahead = position - file.Position();
  if (ahead > 0 && position <= file.Length()) {
    file.ReadPast(static_cast<size_t>(ahead));
  } else {
    file.Seek(position);  // behind, or past the end, where only the next read fails
  }
}

int16_t CheckedWord(int64_t value) {
  if (value < INT16_MIN || value > INT16_MAX) platform::ThrowError(platform::ERR_OVERFLOW);
  return static_cast<int16_t>(value);
}

void SeekToPosition(platform::BinaryFile& file, int16_t position) {
  if (position < 0) platform::ThrowError(platform::ERR_OVERFLOW);
  ReadForwardTo(file, position);
}

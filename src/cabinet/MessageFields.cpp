#include "cabinet/MessageFields.h"

#include "platform/BinaryFile.h"

namespace {

int32_t LittleEndian(const std::string& bytes) {
  uint32_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  return static_cast<int32_t>(value);
}

}  // namespace

int16_t ReadWord(platform::BinaryFile& file) { return static_cast<int16_t>(LittleEndian(file.Read(2))); }

int32_t ReadLong(platform::BinaryFile& file) { return LittleEndian(file.Read(4)); }

std::string ReadCountedString(platform::BinaryFile& file) {
  uint8_t length = file.ReadByte();
  return length == 0 ? std::string() : file.Read(length);
}

void SkipUnused(platform::BinaryFile& file, int64_t count) { ReadForwardTo(file, file.Position() + count); }

void ReadForwardTo(platform::BinaryFile& file, int64_t position) {
  const int64_t ahead = position - file.Position();
  if (ahead > 0 && position <= file.Length()) {
    file.Read(static_cast<size_t>(ahead));
  } else {
    file.Seek(position);  // behind, or past the end, where only the next read fails
  }
}

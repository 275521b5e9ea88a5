// libFuzzer entry point for the message readers: the input is written as a message file on
// a private drive C:, then loaded whole and read as a summary. A reader may report an error
// but must never crash, hang or read outside the file.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzWorkspace.h"
#include "cabinet/MessageFile.h"
#include "platform/BinaryFile.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/MessageBoxes.h"

namespace {

constexpr size_t kMaxInput = 256 * 1024;

using fuzzing::Workspace;

Workspace& TheWorkspace() { return fuzzing::TheWorkspace(); }

void WriteInput(const std::string& host, const uint8_t* data, size_t size) {
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  Workspace& workspace = TheWorkspace();
  WriteInput(workspace.root + "/IN.MSG", data, size);
  LoadedMessage message;
  int16_t result = LoadMessage(workspace.drives, message, "C:\\IN.MSG", workspace.boxes);
  if (result != 0 && result != 1) __builtin_trap();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(workspace.root + "/PROG", ignored)) {
    std::filesystem::remove(entry.path(), ignored);
  }
  workspace.boxes.Clear();
  try {
    auto file = platform::BinaryFile::OpenRead(workspace.drives, "C:\\IN.MSG");
    MessageSummary summary;
    int16_t kind = ReadMessageSummary(summary, file);
    if (kind != 0 && kind != 1) __builtin_trap();
  } catch (const platform::FileError&) {
    // An unreadable entry for the scan; nothing more to check.
  }
  return 0;
}

// quire show: one message as a single-file export writes it, on standard output.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/CommandError.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "platform/BinaryFile.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"

namespace {

constexpr size_t kPiece = 5000;

// The whole overflow file, in pieces; false when standard output failed (FinishOutput says
// why).
bool WriteOverflowFile(const std::string& path) {
  platform::BinaryFile file = platform::BinaryFile::OpenRead(path);
  for (std::string piece = file.ReadUpTo(kPiece); !piece.empty(); piece = file.ReadUpTo(kPiece))
    if (!WriteOutput(piece)) return false;
  file.Close();
  return true;
}


int Usage() {
  std::fputs("usage: quire show [--european] FILE\n", stderr);
  return 2;
}

// Loads with the message boxes recorded instead of shown; their texts go to standard error
// with the file's name.
int16_t LoadQuietly(LoadedMessage& message, const std::string& dosPath, const std::string& file) {
  platform::CollectingMessageBoxes boxes;
  platform::SetMessageBoxes(&boxes);
  int16_t result = LoadMessage(message, dosPath);
  platform::SetMessageBoxes(nullptr);
  for (const std::string& text : boxes.ShownTexts()) ReportPathError("show", file, text);
  return result;
}

// Header text and body on standard output; false after a failure, which it or FinishOutput
// reports.
bool ShowMessage(const LoadedMessage& message, const std::string& hostPath) {
  try {
    if (!WriteOutput(BuildHeaderText(message))) return false;
    if (message.Overflowed == 1) return WriteOverflowFile(message.OverflowFile);
    return WriteOutput(message.Body);
  } catch (const platform::FileError& error) {
    ReportPathError("show", hostPath, error.what());
    return false;
  }
}

}  // namespace

int RunShowCommand(int argc, char** argv) {
  bool european = false;
  const char* file = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--european")) {
      european = true;
    } else if (argv[i][0] == '-' || file) {
      return Usage();
    } else {
      file = argv[i];
    }
  }
  if (!file) return Usage();
  std::error_code ignored;
  auto dosPath = platform::HostToDos(std::filesystem::absolute(file, ignored).lexically_normal().string());
  if (!dosPath) return ReportPathError("show", file, "does not lie on any drive of QUIRE_DRIVES", 2);
  if (IsSpecialFile(file)) return ReportPathError("show", file, "is not a regular file");
  SetDateStyle(european ? EuropeanStyle : AmericanStyle);
  LoadedMessage message;
  bool loaded = LoadQuietly(message, *dosPath, file) == 1;
  bool shown = loaded && ShowMessage(message, file);
  bool removed = RemoveOverflowFile("show", message);
  return FinishOutput("show", loaded && shown && removed ? 0 : 1);
}

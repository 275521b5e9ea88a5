// quire show: one message as a single-file export writes it, on standard output.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/CommandError.h"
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

void WriteOut(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// The whole overflow file, in pieces, and then the file itself: nobody else will remove it.
void WriteOverflowFile(const std::string& path) {
  platform::BinaryFile file = platform::BinaryFile::OpenRead(path);
  for (std::string piece = file.ReadUpTo(kPiece); !piece.empty(); piece = file.ReadUpTo(kPiece)) WriteOut(piece);
  file.Close();
  platform::DeleteFile(path);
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
  SetDateStyle(european ? EuropeanStyle : AmericanStyle);
  LoadedMessage message;
  if (LoadQuietly(message, *dosPath, file) != 1) return 1;
  try {
    WriteOut(BuildHeaderText(message));
    if (message.Overflowed == 1) {
      WriteOverflowFile(message.OverflowFile);
    } else {
      WriteOut(message.Body);
    }
  } catch (const platform::FileError& error) {
    return ReportPathError("show", file, error.what());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

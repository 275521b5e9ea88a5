// quire show: one message as a single-file export writes it, on standard output.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "platform/BinaryFile.h"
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


constexpr const char* kUsage = "Usage: quire show [--european] FILE\n";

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
  CommandLine line("show", kUsage);
  bool european = false;
  line.Flag("european", european);
  std::vector<std::string> operands;
  if (auto problem = line.Parse(argc, argv, operands)) return line.UsageError(*problem);
  if (operands.size() != 1) return line.UsageError(operands.empty() ? "no FILE to show" : "one FILE only");
  const std::string& file = operands.front();
  std::optional<CommandPath> path = ResolveCommandPath("show", file, PathUse::File);
  if (!path) return 1;
  SetDateStyle(european ? EuropeanStyle : AmericanStyle);
  LoadedMessage message;
  bool loaded = LoadQuietly(message, path->dos, file) == 1;
  // The viewer shows such a file with its own header; as a command's output it is no message.
  const bool isMessage = loaded && message.Header.Kind != 0;
  if (loaded && !isMessage) ReportPathError("show", file, "not a message file");
  bool shown = isMessage && ShowMessage(message, file);
  bool removed = RemoveOverflowFile("show", message);
  return FinishOutput("show", loaded && shown && removed ? 0 : 1);
}

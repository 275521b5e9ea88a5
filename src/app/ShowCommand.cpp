// quire show: one message as a single-file export writes it, on standard output. The body is
// read as a stream (no overflow file) and written in large writes.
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
#include "cabinet/MessageStream.h"
#include "cabinet/MessageText.h"
#include "platform/FileError.h"

namespace {

// Output is gathered to this size before it is written.
constexpr size_t kWriteSize = 1 << 20;

constexpr const char* kUsage = "Usage: quire show [--european] FILE\n";

// Header text and body on standard output; false after a failure, which it or FinishOutput
// reports.
bool ShowMessage(MessageStream& message, const std::string& hostPath) {
  if (message.Error()) {
    ReportPathError("show", hostPath, message.Error()->text);
    return false;
  }
  std::string out = BuildHeaderText(message.Record(), message.DateStyle());
  out.reserve(kWriteSize + 65536);
  bool written = true;
  const bool read = message.ForEachPiece([&](std::string_view piece) {
    out.append(piece);
    if (out.size() < kWriteSize) return;
    written = WriteOutput(out) && written;
    out.clear();
  });
  written = WriteOutput(out) && written;
  if (!read) ReportPathError("show", hostPath, message.Error()->text);
  return read && written;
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
  const platform::DriveTable drives = platform::DriveTable::FromEnvironment();
  std::optional<CommandPath> path = ResolveCommandPath(drives, "show", file, PathUse::File);
  if (!path) return 1;
  MessageStream message(drives, path->dos, european ? EuropeanStyle : AmericanStyle);
  // The viewer shows such a file with its own header; as a command's output it is no message.
  if (!message.Error() && message.Record().Header.Kind == 0) {
    ReportPathError("show", file, "not a message file");
    return FinishOutput("show", 1);
  }
  return FinishOutput("show", ShowMessage(message, file) ? 0 : 1);
}

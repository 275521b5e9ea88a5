// quire show: one message as a single-file export writes it, on standard output. The body is
// read as a stream (no overflow file) and written in large writes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/CommandError.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageStream.h"
#include "cabinet/MessageText.h"
#include "platform/Drives.h"

namespace {

// Output is gathered to this size before it is written.
constexpr size_t kWriteSize = 1 << 20;

int Usage() {
  std::fputs("usage: quire show [--european] FILE\n", stderr);
  return 2;
}

// Header text and body on standard output; false after a failure, which it or FinishOutput
// reports.
bool ShowMessage(MessageStream& message, const std::string& hostPath) {
  if (message.Error()) {
    ReportPathError("show", hostPath, message.Error()->text);
    return false;
  }
  std::string out = BuildHeaderText(message.Record());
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
  MessageStream message(*dosPath);
  return FinishOutput("show", ShowMessage(message, file) ? 0 : 1);
}

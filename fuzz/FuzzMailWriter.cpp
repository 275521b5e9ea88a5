// libFuzzer entry point for the mail writer: the input is written as a message file, the
// mailbox export turns it into an mbox file, and the bytes read back must be mail that a mail
// program takes: as many messages as the export counted (one, or one per entry of a thread),
// each starting with its "From " line, header lines of at most 998 octets, no bare CR.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzWorkspace.h"
#include "mail/MailboxWriter.h"

namespace {

constexpr size_t kMaxInput = 256 * 1024;
constexpr size_t kMaxLine = 998;

class QuietReport : public mail::MailboxReport {
 public:
  void Progress(int, int) override {}
  void LoadFailed(const std::string&, const std::string&) override {}
};

std::string ReadBack(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The separator lines, and every header line after each within its limit.
int CheckMessages(const std::string& mbox) {
  int messages = 0;
  bool inHeader = false;
  for (size_t at = 0; at < mbox.size();) {
    size_t end = mbox.find('\n', at);
    if (end == std::string::npos) end = mbox.size();
    std::string_view line(mbox.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 5) == "From ") {
      ++messages;
      inHeader = true;
    } else if (inHeader && line.empty()) {
      inHeader = false;
    } else if (inHeader && line.size() > kMaxLine) {
      __builtin_trap();  // a header line longer than RFC 5322 allows
    }
    at = end + 1;
  }
  return messages;
}

void CheckNoBareCr(const std::string& mbox) {
  for (size_t cr = mbox.find('\r'); cr != std::string::npos; cr = mbox.find('\r', cr + 1))
    if (cr + 1 == mbox.size() || mbox[cr + 1] != '\n') __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  fuzzing::Workspace& workspace = fuzzing::TheWorkspace();
  workspace.Write("IN.MSG", data, size);
  std::error_code ignored;
  std::filesystem::remove_all(workspace.root + "/OUT", ignored);
  std::filesystem::create_directories(workspace.root + "/OUT");
  mail::MailboxJob job;
  job.messagePaths = {"C:\\IN.MSG"};
  job.targetDir = "C:\\OUT\\";
  job.name = "Box";
  QuietReport report;
  mail::MailboxResult result = mail::WriteMailbox(job, report);
  for (const auto& entry : std::filesystem::directory_iterator(workspace.root + "/PROG", ignored))
    std::filesystem::remove(entry.path(), ignored);
  workspace.boxes.Clear();
  if (!result.written) return 0;
  const std::string mbox = ReadBack(workspace.root + "/OUT/Box");
  if (CheckMessages(mbox) != result.messages) __builtin_trap();
  CheckNoBareCr(mbox);
  return 0;
}

#pragma once
// Mailboxes: an mbox file (mboxrd), a directory of EML files or a Maildir, written under a
// temporary name in the target directory and given their name only when complete. A name that is
// taken is never overwritten, not even when it appears while the mailbox is written.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DoEvents.h"
#include "platform/Drives.h"
#include "mail/MailMessage.h"

namespace mail {

// What a window or the command line hears of a mailbox being written.
class MailboxReport {
 public:
  virtual ~MailboxReport() = default;
  // After each message file: done of total files of this mailbox.
  virtual void Progress(int done, int total) = 0;
  // A message file that could not be read; it is left out and the mailbox goes on.
  virtual void LoadFailed(const std::string& path, const std::string& errorText) = 0;
  // A message file whose body ends early; what there is of it is written.
  virtual void Damaged(const std::string& /*path*/, int64_t /*cutAt*/) {}
  // Asked before each message file: true ends the export, and this mailbox is not written.
  virtual bool StopRequested() { return false; }
};

// One line of the export's report: a mail message written, or a message file left out.
struct ReportRow {
  std::string source;  // DOS path of the message file
  int number = 0;      // the message's number in its mailbox; 0 when it was left out
  std::string messageId;
  std::vector<std::string> notes;
};

struct MailboxJob {
  std::vector<std::string> messagePaths;  // DOS paths, in the order of the mailbox
  std::string targetDir;                  // DOS path, ends with a backslash
  std::string name;                       // file name of the mailbox (UTF-8)
  MailFormat format = MailFormat::Mbox;
  MailOptions options;
  // When the name is taken: false fails the mailbox (58), true tries "name (2)", "name (3)"...
  bool numberWhenTaken = false;
  // Names that count as taken besides those in the target directory (earlier mailboxes).
  std::vector<std::string> reservedNames;
  // The kind the scan found for each message file, when known: an EML mailbox then counts
  // its messages (the entries of its threads) before it names them.
  std::vector<int16_t> kinds;
  // The window's turn, given before each message (the run's; none from the command line).
  platform::EventTurn turn{};
  // The run's cap on the threads that write message files beside the reading (0: the machine's
  // choice; see platform::ReadThreadsFor).
  unsigned readThreadsCap = 0;
};

struct MailboxResult {
  bool written = false;
  std::string name;       // the name it was given
  int messages = 0;       // mail messages in it (a thread gives one per entry)
  int failedLoads = 0;    // message files left out
  bool stopped = false;   // the report asked to stop
  std::vector<ReportRow> rows;  // in the order of the mailbox, the files left out among them
  std::string errorText;  // why it was not written
  // Files of the run that could not be removed (overflow files, a discarded mailbox), each as
  // a message that names it; the caller reports them.
  std::vector<std::string> leftovers;
};

// Writes one mailbox from message files. Files that are not message files are skipped
// silently; one that fails to load goes to report.LoadFailed. A failure to write removes
// whatever was written and is given in the result. The job's paths resolve through drives.
MailboxResult WriteMailbox(const platform::DriveTable& drives, const MailboxJob& job, MailboxReport& report);

// The mail messages of one message file (a thread gives one per entry), as a mailbox gets
// them; empty for a file that is not a message file. Throws platform::FileError when it
// cannot be read.
std::vector<MailItem> ReadMailItems(const platform::DriveTable& drives, const std::string& dosPath);

// " (2)" and so on after a name: candidate 1 is the name itself. The name is shortened (at a
// whole UTF-8 character) so that the whole stays within the 255 bytes of a file name.
std::string NumberedName(const std::string& name, int candidate);

// A mailbox name that can be a file name here and on a FAT or NTFS stick: "/", "\",
// ": * ? \" < > |" and control characters become "_", no leading "." or blank and no trailing
// blanks or dots, at most 255 bytes; an empty result gives the fallback.
std::string SafeMailboxName(const std::string& utf8Name, const std::string& fallback);

// A mailbox being written; the writers for mbox, EML and Maildir.
class MailboxFile {
 public:
  virtual ~MailboxFile() = default;
  virtual void Add(const MailItem& item, const MailOptions& options) = 0;
  // Completes it, syncs it to the disk and renames it to finalPath, then syncs the directory;
  // 58 when that name is taken (it stays whole). A failure after the rename leaves it to
  // Discard under its new name.
  virtual void Place(const std::string& finalPath) = 0;
  // Removes what was written; what cannot be removed is added to leftovers. Never throws.
  virtual void Discard(std::vector<std::string>& leftovers) noexcept = 0;
};
// expected: the number of messages it will probably hold (the EML names' width; a large
// directory is written on a few threads).
std::unique_ptr<MailboxFile> BeginMailboxFile(const platform::DriveTable& drives, MailFormat format,
                                              const std::string& targetDir, size_t expected = 0,
                                              unsigned readThreadsCap = 0);

}  // namespace mail

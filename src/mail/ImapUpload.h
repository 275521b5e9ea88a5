#pragma once
// Mailboxes into an IMAP account: one folder per mailbox under a prefix folder, each message
// APPENDed with its Date as the internal date and \Seen (unless asked to leave it unread).
// A message whose Message-ID the folder already holds is not sent again, so a run after
// any interruption completes the upload and a second full run adds nothing. A dropped
// connection is tried again a few times with a growing wait.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DoEvents.h"
#include "mail/ImapAccount.h"
#include "mail/ImapSession.h"
#include "mail/MailboxPlan.h"

namespace mail {

inline constexpr const char* kDefaultFolderPrefix = "Quire";

// One message as it goes up: the RFC 5322 text with CR LF lines, as a mailbox holds it.
struct UploadMessage {
  std::string text;
  std::string messageId;  // without angle brackets
  std::optional<ImapDate> date;  // the message's Date
  std::string source;  // DOS path of its message file
};

struct UploadOptions {
  std::string folderPrefix = kDefaultFolderPrefix;  // UTF-8; empty: folders at the top
  bool seen = true;
  int retries = 3;                                  // after a dropped connection
  std::chrono::milliseconds firstWait{500};         // doubled after each retry
  int timeoutSeconds = 60;
};

// What a window or the command line hears of an upload. Called on the thread that uploads.
class UploadReport {
 public:
  virtual ~UploadReport() = default;
  // After each message of a folder: done of total.
  virtual void Progress(const std::string& folder, int done, int total) = 0;
  // A message the server refused (its answer in text); the upload goes on.
  virtual void Refused(const UploadMessage& message, const std::string& text) = 0;
  // The connection dropped; the next try comes after wait.
  virtual void Retrying(const std::string& text, int attempt, std::chrono::milliseconds wait) = 0;
  // Asked between messages: true ends the upload cleanly (a later run resumes).
  virtual bool StopRequested() { return false; }
};

struct FolderOutcome {
  std::string mailbox;  // the mailbox's name (UTF-8)
  std::string folder;   // the folder's full name, UTF-8 ("Quire/General")
  int appended = 0;
  int alreadyThere = 0;
  int refused = 0;
  bool complete = false;  // every message is in the folder
};

enum class UploadEnd { Complete, Incomplete, Stopped, Failed };

// The failure that ended an upload: kind and text (for the user, without the password).
struct UploadFailure {
  ImapFailureKind kind = ImapFailureKind::Connection;
  std::string text;
};

// The messages of a planned mailbox, read from its message files (on the caller's thread:
// the reading gives the window its turns), exactly as the mailbox export writes them (with
// the read state's headers when markRead). A file that cannot be read is named in
// loadFailures (path, reason) and left out.
struct PreparedMailbox {
  std::string name;
  std::vector<UploadMessage> messages;
  std::vector<std::pair<std::string, std::string>> loadFailures;
};
// turn: the window's turn, given before each message (none by default).
PreparedMailbox PrepareMailbox(const platform::DriveTable& drives, const PlannedMailbox& planned, bool markRead,
                               const platform::EventTurn& turn = {});

// The folder names of the mailboxes: their names, numbered " (2)" ... where two are alike.
std::vector<std::string> FolderNamesOf(const std::vector<PlannedMailbox>& plan);

// One account, one session at a time; the network work of an upload. Not for two threads.
class ImapUploader {
 public:
  ImapUploader(ImapAccount account, std::string password, UploadOptions options);
  ~ImapUploader();

  // Logs in (when not yet) and asks the hierarchy delimiter; the failure, if any.
  std::optional<UploadFailure> Connect();
  // Uploads one mailbox into its folder (created when missing). failure is set when the
  // upload cannot go on (the folder is then incomplete).
  FolderOutcome UploadFolder(const PreparedMailbox& mailbox, UploadReport& report,
                             std::optional<UploadFailure>& failure);
  // The full server-side name of a mailbox's folder (modified UTF-7), after Connect.
  std::string ServerFolderName(const std::string& mailboxName) const;
  // The folder's name for people: the prefix and the name joined by the server's delimiter.
  std::string DisplayFolderName(const std::string& mailboxName) const;
  // Cuts the connection from another thread (a Stop that cannot wait for the step).
  void Cut() noexcept;
  void Logout() noexcept;

 private:
  struct Progress;
  void EnsureSession();
  void EnsureFolder(const std::string& serverName);
  void SendMessages(const PreparedMailbox& mailbox, const std::string& serverName, Progress& progress,
                    UploadReport& report);

  ImapAccount account_;
  std::string password_;
  UploadOptions options_;
  std::unique_ptr<ImapSession> session_;
  char delimiter_ = 0;
  std::vector<std::string> knownFolders_;
};

// The whole upload of a plan, one mailbox after the other: the command line's way.
struct UploadRun {
  UploadEnd end = UploadEnd::Complete;
  std::vector<FolderOutcome> folders;
  std::optional<UploadFailure> failure;
};
class UploadRunReport : public UploadReport {
 public:
  virtual void LoadFailed(const std::string& path, const std::string& errorText) = 0;
  // After each folder.
  virtual void FolderDone(const FolderOutcome& outcome) = 0;
};
// The plan's paths resolve through drives.
UploadRun UploadMailboxes(const platform::DriveTable& drives, const std::vector<PlannedMailbox>& plan,
                          const ImapAccount& account, const std::string& password, const UploadOptions& options,
                          UploadRunReport& report);

// The folders of an account, names in UTF-8: what "Test connection" shows.
struct FolderListing {
  std::vector<std::string> folders;
  std::optional<UploadFailure> failure;
};
FolderListing ListAccountFolders(const ImapAccount& account, const std::string& password, int timeoutSeconds = 30);

// Clears a password's bytes before its memory is given back.
void WipePassword(std::string& password) noexcept;

}  // namespace mail

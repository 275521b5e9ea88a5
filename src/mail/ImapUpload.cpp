/*
 * Uploads planned mailboxes to IMAP folders and picks up where it was after a dropped connection.
 * UploadMailboxes logs in once, then reads one mailbox at a time with PrepareMailbox and gives it
 * to UploadFolder, which makes sure of session and folder and lets SendMessages append what the
 * folder lacks. Failures travel as ImapError up to UploadFolder, which either reconnects and
 * continues from its Progress or hands the failure out as a value. Folder names depend on the
 * server's delimiter, so a session must exist before they are built.
 */
#include "mail/ImapUpload.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

#include "mail/MailboxWriter.h"
#include "mail/ModifiedUtf7.h"
#include "platform/DoEvents.h"
#include "platform/FileError.h"

namespace mail {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

bool SameNameNoCase(const std::string& a, const std::string& b) {
  // The form of std::equal with both ends gives false for different lengths. The casts matter:
  // tolower is undefined for a negative char, which UTF-8 bytes can be.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// A level of a folder name with the delimiter in it replaced, so that it stays one level.
std::string OneLevel(std::string name, char delimiter) {
  if (delimiter) std::replace(name.begin(), name.end(), delimiter, '_');
  return name;
}

// The levels of the prefix: "/" separates them whatever the server's delimiter.
std::vector<std::string> PrefixLevels(const std::string& prefix) {
  std::vector<std::string> levels;
  size_t start = 0;
  for (size_t slash = prefix.find('/');; slash = prefix.find('/', start)) {
    std::string level = prefix.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty levels are dropped, so "Mail//Old/" gives "Mail" and "Old", and an empty prefix gives
    // no level.
    if (!level.empty()) levels.push_back(level);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return levels;
}

// Waits, a little at a time, so that a Stop is heard.
void Pause(std::chrono::milliseconds wait, UploadReport& report) {
  const auto until = std::chrono::steady_clock::now() + wait;
  // Uses the steady clock, so a change of the system time neither stretches nor cuts the wait.
  while (std::chrono::steady_clock::now() < until && !report.StopRequested())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

// Where a folder's upload stands, kept across reconnections.
struct ImapUploader::Progress {
  // Refers to UploadFolder's own outcome, so the counts go on adding up over several attempts.
  FolderOutcome& outcome;
  size_t next = 0;                  // the first message not yet dealt with
  size_t unconfirmed = kNone;       // sent when the connection dropped, fate unknown
  std::map<std::string, int> used;  // Message-IDs in the folder that earlier messages account for
  bool stopped = false;
  bool sentSinceDrop = false;
};

std::vector<std::string> FolderNamesOf(const std::vector<PlannedMailbox>& plan) {
  std::vector<std::string> names;
  for (const PlannedMailbox& planned : plan) {
    // Takes the first candidate that no earlier mailbox has, ignoring case. The result has one
    // name per mailbox in the plan's order; UploadMailboxes relies on that when it pairs names[i]
    // with plan[i].
    for (int candidate = 1;; ++candidate) {
      std::string name = NumberedName(planned.name, candidate);
      if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameNameNoCase(n, name); })) {
        names.push_back(std::move(name));
        break;
      }
    }
  }
  return names;
}

PreparedMailbox PrepareMailbox(const platform::DriveTable& drives, const PlannedMailbox& planned, bool markRead,
                               const platform::EventTurn& turn) {
  PreparedMailbox prepared;
  prepared.name = planned.name;
  MailOptions options;
  options.markRead = markRead;
  for (const std::string& path : planned.messagePaths) {
    platform::GiveTurn(turn);
    // The try stands inside the loop, so a FileError costs the file at hand and the remaining
    // paths are still read.
    try {
      for (const MailItem& item : ReadMailItems(drives, path)) {
        RenderedMessage rendered = RenderMessage(item, options);
        const MailDateTime& t = rendered.date;
        prepared.messages.push_back({std::move(rendered.bytes), std::move(rendered.messageId),
                                     ImapDate{t.day, t.month, t.year, t.hours, t.minutes, t.seconds, 0}, path});
      }
    } catch (const platform::FileError& error) {
      prepared.loadFailures.emplace_back(path, error.what());
    }
  }
  return prepared;
}

ImapUploader::ImapUploader(ImapAccount account, std::string password, UploadOptions options)
    : account_(std::move(account)), password_(std::move(password)), options_(std::move(options)) {}

ImapUploader::~ImapUploader() {
  // Ends the session before the password is wiped.
  Logout();
  WipePassword(password_);
}

void ImapUploader::EnsureSession() {
  if (session_) return;
  session_ = std::make_unique<ImapSession>(account_, password_, options_.timeoutSeconds);
  // If this throws, session_ is already set; Connect and UploadFolder both reset it in their
  // handlers, so no session stays in use without its delimiter.
  delimiter_ = session_->Delimiter();
  // The folders are looked up afresh in each new session, as one may have been deleted in between.
  knownFolders_.clear();
}

std::optional<UploadFailure> ImapUploader::Connect() {
  try {
    EnsureSession();
    return std::nullopt;
  } catch (const ImapError& error) {
    session_.reset();
    return UploadFailure{error.Kind(), error.what()};
  }
}

std::string ImapUploader::ServerFolderName(const std::string& mailboxName) const {
  // Without a hierarchy the levels are joined by an underscore: "Quire" and "General" become the
  // single folder "Quire_General".
  const char joint = delimiter_ ? delimiter_ : '_';
  std::string name;
  for (const std::string& level : PrefixLevels(options_.folderPrefix))
    name += EncodeModifiedUtf7(OneLevel(level, delimiter_)) + joint;
  // The delimiter is replaced before encoding: where it is ".", the mailbox "a.b" under "Quire"
  // becomes "Quire.a_b" and not a folder "b" inside "a".
  return name + EncodeModifiedUtf7(OneLevel(mailboxName, delimiter_));
}

std::string ImapUploader::DisplayFolderName(const std::string& mailboxName) const {
  const char joint = delimiter_ ? delimiter_ : '_';
  std::string name;
  for (const std::string& level : PrefixLevels(options_.folderPrefix)) name += OneLevel(level, delimiter_) + joint;
  return name + OneLevel(mailboxName, delimiter_);
}

// The folder and the levels of the prefix above it, each created when missing.
void ImapUploader::EnsureFolder(const std::string& serverName) {
  const char joint = delimiter_ ? delimiter_ : '_';
  std::vector<std::string> chain;
  // Parents come before children: "Quire/General" gives "Quire", then "Quire/General". With no
  // delimiter the full name is the whole chain.
  if (delimiter_)
    for (size_t at = serverName.find(joint); at != std::string::npos; at = serverName.find(joint, at + 1))
      chain.push_back(serverName.substr(0, at));
  chain.push_back(serverName);
  for (const std::string& name : chain) {
    if (std::find(knownFolders_.begin(), knownFolders_.end(), name) != knownFolders_.end()) continue;
    std::vector<ImapFolder> found = session_->ListFolders(name);
    // The name was sent as a LIST pattern, in which "*" and "%" are wildcards, so the answer may
    // hold other folders; an exact match decides.
    const bool exists = std::any_of(found.begin(), found.end(), [&](const ImapFolder& f) { return f.name == name; });
    if (!exists) session_->CreateFolder(name);
    knownFolders_.push_back(name);
  }
}

void ImapUploader::SendMessages(const PreparedMailbox& mailbox, const std::string& serverName, Progress& progress,
                                UploadReport& report) {
  std::map<std::string, int> present = session_->MessageIdsIn(serverName);
  // The folder's count includes messages this upload has already dealt with. If it holds id "a"
  // twice and used has "a" once, one copy is left to match a later message with the same id.
  // Entries that fall to zero or below count as absent.
  for (const auto& [id, count] : progress.used) present[id] -= count;
  FolderOutcome& outcome = progress.outcome;
  const int total = static_cast<int>(mailbox.messages.size());
  // Starts from progress.next, which a drop leaves on the message that was being sent, so that one
  // is looked up again first.
  for (; progress.next < mailbox.messages.size(); ++progress.next) {
    if (report.StopRequested()) {
      progress.stopped = true;
      return;
    }
    const UploadMessage& message = mailbox.messages[progress.next];
    auto there = present.find(message.messageId);
    // Each copy in the folder accounts for one message: with two messages of the same id and one
    // copy present, the first is skipped and the second sent. An empty id matches nothing, so such
    // a message is sent.
    if (!message.messageId.empty() && there != present.end() && there->second > 0) {
      --there->second;
      // If the message was under way when the connection dropped and is now in the folder, the
      // server had stored it before the drop; it counts as appended by this run.
      ++(progress.unconfirmed == progress.next ? outcome.appended : outcome.alreadyThere);
      ++progress.used[message.messageId];
    } else {
      // Noted before sending: if Append throws for a dropped connection, the index survives in
      // progress for the next attempt.
      progress.unconfirmed = progress.next;
      try {
        session_->Append(serverName, message.text, options_.seen, message.date);
        ++outcome.appended;
        ++progress.used[message.messageId];
        progress.sentSinceDrop = true;
      } catch (const ImapError& error) {
        // A NO or BAD concerns this message alone, so the loop goes on with the next. Other kinds
        // concern the connection and go up to UploadFolder.
        if (error.Kind() != ImapFailureKind::Answer) throw;
        ++outcome.refused;
        report.Refused(message, error.what());
      }
    }
    // Reached after a message was stored, found or refused, when its fate is known; a rethrown
    // error passes it by.
    progress.unconfirmed = kNone;
    report.Progress(outcome.folder, static_cast<int>(progress.next) + 1, total);
  }
}

FolderOutcome ImapUploader::UploadFolder(const PreparedMailbox& mailbox, UploadReport& report,
                                         std::optional<UploadFailure>& failure) {
  FolderOutcome outcome;
  outcome.mailbox = mailbox.name;
  Progress progress{outcome, 0, kNone, {}, false, false};
  auto wait = options_.firstWait;
  for (int attempt = 0;;) {
    try {
      // Does nothing while a session stands, so successive folders share one login; after a drop
      // it logs in again. The names below need the delimiter it sets.
      EnsureSession();
      outcome.folder = DisplayFolderName(mailbox.name);
      const std::string serverName = ServerFolderName(mailbox.name);
      EnsureFolder(serverName);
      SendMessages(mailbox, serverName, progress, report);
      outcome.complete = !progress.stopped && outcome.refused == 0;
      return outcome;
    } catch (const ImapError& error) {
      session_.reset();
      // A message stored since the last drop shows that the link works, so the count and the wait
      // start over; the retries limit failures in a row, not those of the whole folder.
      if (progress.sentSinceDrop) attempt = 0, wait = options_.firstWait;
      progress.sentSinceDrop = false;
      // With 3 retries and a first wait of 500 ms, the waits are 500, 1000 and 2000 ms, and the
      // fourth failure in a row is final.
      if (error.Kind() != ImapFailureKind::Connection || attempt >= options_.retries || report.StopRequested()) {
        failure = UploadFailure{error.Kind(), error.what()};
        return outcome;
      }
      ++attempt;
      report.Retrying(error.what(), attempt, wait);
      Pause(wait, report);
      wait *= 2;
    }
  }
}

void ImapUploader::Cut() noexcept {
  if (session_) session_->Cut();
}

void ImapUploader::Logout() noexcept {
  if (session_) session_->Logout();
  session_.reset();
}

UploadRun UploadMailboxes(const platform::DriveTable& drives, const std::vector<PlannedMailbox>& plan,
                          const ImapAccount& account, const std::string& password, const UploadOptions& options,
                          UploadRunReport& report) {
  UploadRun run;
  ImapUploader uploader(account, password, options);
  // A refused login or certificate ends it before anything is read; a dropped connection
  // is tried again with the first folder.
  if (std::optional<UploadFailure> failure = uploader.Connect()) {
    // A Connection failure is not final here: after one wait, UploadFolder connects again with its
    // own full number of retries.
    if (failure->kind != ImapFailureKind::Connection) {
      run.failure = failure;
      run.end = UploadEnd::Failed;
      return run;
    }
    report.Retrying(failure->text, 1, options.firstWait);
    Pause(options.firstWait, report);
  }
  const std::vector<std::string> names = FolderNamesOf(plan);
  bool clean = true;
  for (size_t i = 0; i < plan.size(); ++i) {
    PreparedMailbox prepared = PrepareMailbox(drives, plan[i], options.seen);
    // Replaces the planned name by the numbered one, so that two mailboxes of the same name do not
    // share a folder.
    prepared.name = names[i];
    for (const auto& [path, text] : prepared.loadFailures) report.LoadFailed(path, text);
    // A file that could not be read does not stop the run, but its end is then Incomplete at best.
    if (!prepared.loadFailures.empty()) clean = false;
    FolderOutcome outcome = uploader.UploadFolder(prepared, report, run.failure);
    run.folders.push_back(outcome);
    report.FolderDone(outcome);
    if (run.failure) {
      run.end = UploadEnd::Failed;
      return run;
    }
    // A Stop that comes when the folder is already complete does not end the run here; after the
    // last folder the run can still end as Complete.
    if (report.StopRequested() && !outcome.complete) {
      run.end = UploadEnd::Stopped;
      return run;
    }
    clean = clean && outcome.complete;
  }
  uploader.Logout();
  run.end = clean ? UploadEnd::Complete : UploadEnd::Incomplete;
  return run;
}

FolderListing ListAccountFolders(const ImapAccount& account, const std::string& password, int timeoutSeconds) {
  FolderListing listing;
  try {
    ImapSession session(account, password, timeoutSeconds);
    // A name that is not valid modified UTF-7 is listed as the server wrote it.
    for (const ImapFolder& folder : session.ListFolders("*"))
      listing.folders.push_back(DecodeModifiedUtf7(folder.name).value_or(folder.name));
    session.Logout();
    std::sort(listing.folders.begin(), listing.folders.end());
  } catch (const ImapError& error) {
    listing.failure = UploadFailure{error.Kind(), error.what()};
  }
  return listing;
}

void WipePassword(std::string& password) noexcept {
  // Writes through a volatile pointer must be carried out; plain ones to memory about to be
  // dropped could be optimised away. The string is cleared after the loop, which needs its size.
  volatile char* bytes = password.data();
  for (size_t i = 0; i < password.size(); ++i) bytes[i] = 0;
  password.clear();
}

}  // namespace mail

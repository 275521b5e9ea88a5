#pragma once
// The upload from the window: the messages are read on the window's thread (with its turns),
// the network work runs on a thread of its own while the window keeps answering, the shared
// progress box says "Uploading n of N", and its Stop ends the upload cleanly between two
// messages (a later upload resumes where it stopped).
#include <string>
#include <vector>

#include "mail/ImapUpload.h"

class ImapAccountPanel;
namespace platform { class ProgressBox; }

struct ImapUploadSummary {
  int appended = 0;
  int alreadyThere = 0;
  int refused = 0;
  int failedLoads = 0;
  bool stopped = false;
  std::optional<mail::UploadFailure> failure;
  std::vector<std::string> problems;  // each refused message and unreadable file, named
};

// The summary's text for the user: what was appended, what was already there, and what not.
std::string ImapSummaryText(const ImapUploadSummary& summary);

// Uploads the plan into the account; shows progress in the run's progress box.
ImapUploadSummary RunImapUpload(const std::vector<mail::PlannedMailbox>& plan, const mail::ImapAccount& account,
                                const std::string& password, const mail::UploadOptions& options,
                                platform::ProgressBox& box);

// The entry for a dialog: the account of the panel (a missing field is said in a box), the
// upload, its summary in a box, and the panel's settings and remembered password kept.
// seen: the messages arrive marked as read.
ImapUploadSummary UploadToImapAccount(const std::vector<mail::PlannedMailbox>& plan, ImapAccountPanel& panel,
                                      platform::ProgressBox& box, bool seen = true);

#pragma once
// What the mail writer reads of one message file, opened once and read through MessageReader:
// its fields, the hash of its bytes that its Message-IDs are made of, and its text as mail
// needs it: the body decoded as one text (no overflow file), or each entry of a thread with
// its own fields and text. A message of a few megabytes is held in memory; a longer one is
// checked once and then read again piece by piece whenever its text is wanted, so memory
// stays bounded by the piece.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/MessageReader.h"

namespace mail {

struct MailEntry {
  int number = 0;  // 1 for the first entry of the file, empty ones counted too
  std::string created, received;  // date texts of the entry's stamps
  std::string senderName, senderAddress, recipientName, recipientAddress;
  std::string text;  // the entry's own text, decoded
};

class MailSource {
 public:
  // Files longer than this are not held in memory.
  static constexpr int64_t kHeldLimit = 8 << 20;

  // Reads the file. Throws platform::FileError with the reader's number and text when it
  // cannot be read to its end.
  MailSource(const platform::DriveTable& drives, const std::string& dosPath);
  // The same for a name in a directory resolved once for many of its files: the file opens
  // relative to it, with no look-up of the path.
  MailSource(platform::ResolvedDirectory& dir, const std::string& name);
  ~MailSource();
  MailSource(const MailSource&) = delete;
  MailSource& operator=(const MailSource&) = delete;

  bool IsMessage() const;  // false: no "VIS" at the start, nothing to export
  bool IsHeld() const { return held_; }  // the text is in memory
  const MessageFields& Fields() const;
  const std::string& Hash() const { return hash_; }
  // Where the body was cut short (the file ends before the length it stores), as a file offset.
  std::optional<int64_t> BodyCutAt() const { return cutAt_; }
  // The file's first bytes, as far as any block before the body can reach (the address
  // block starts within the first 32,767 bytes).
  const std::string& Head() const { return head_; }
  static constexpr size_t kHeadLimit = 32768 + 16 + 3 * 256;
  // When the file was last written (seconds since the epoch): a date of last resort.
  int64_t ModificationTime() const { return modificationTime_; }
  // The body length in bytes as decoded (kinds other than threads).
  int64_t BodySize() const { return bodySize_; }

  // The body decoded as one text, from its start, in pieces (kinds other than threads).
  void ForEachBodyPiece(const std::function<void(std::string_view)>& take);
  // The whole body as one text.
  std::string Body();
  // A thread's non-empty entries, one after the other.
  void ForEachEntry(const std::function<void(const MailEntry&)>& take);

 private:
  void Load();  // reads the file the reader opened; throws the reader's error
  void ReadThrough();  // one pass over the text; throws the reader's error
  static MailEntry EntryOf(const BodyPiece& piece);

  std::unique_ptr<MessageReader> reader_;
  bool held_ = false;
  std::string hash_;
  std::string head_;
  int64_t modificationTime_ = 0;
  std::optional<int64_t> cutAt_;
  int64_t bodySize_ = 0;
  std::string body_;
  std::vector<MailEntry> entries_;
};

}  // namespace mail

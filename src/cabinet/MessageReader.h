#pragma once
// The one reader of a message file. It opens the file, reads its blocks once into their fields
// (header, addresses, forum and section, story) and then hands out the text piece by piece:
// the decoded body of e-mails, forum messages and articles, the body of a story as stored,
// each entry of a thread with its heading and its own fields. No more than one piece is held
// in memory however long the message is, and nothing is written anywhere.
//
// LoadMessage (which keeps the viewer's overflow file), the text export, quire show, the text
// search and the mail writer all read through it. Errors are values here: the first one ends
// the reading, and Error() gives its number and text; nothing is shown.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cabinet/BodyTextDecoder.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageRecords.h"
#include "platform/BinaryFile.h"

// An error of a reading step: the old runtime's number and its text.
struct ReadError {
  int number = 0;
  std::string text;
};

// What the blocks of a message file hold besides its text.
struct MessageFields {
  MessageHeader Header;  // Path as given to the reader; threads and stories: their own subject
  std::string From, To;  // e-mail and forum message; a story: the service and the story number
  std::string Forum, Section;
};

// One entry of a thread, as its piece of text comes with it.
struct ThreadEntryFields {
  int number = 0;                 // 1 for the first entry of the file, empty ones counted too
  std::string Created, Received;  // date texts of its stamps
  std::string SenderName, SenderAddress, RecipientName, RecipientAddress;
};

// How the pieces of a body are decoded: each on its own, as the viewer and the text export
// read them (a CR LF split between two pieces of 10,000 bytes becomes CR CR LF), or the body
// as one text, which a mail message needs.
enum class PieceDecoding { Separately, AsOneText };

struct BodyPiece {
  std::string_view text;    // valid until the next call of Next
  int64_t storedBytes = 0;  // bytes of the file the piece was made from (a thread entry: 0)
  // A thread: the entry the piece is; text is its heading, its own text and CR LF.
  const ThreadEntryFields* entry = nullptr;
  size_t headingLength = 0;
  std::string_view EntryText() const { return text.substr(headingLength, text.size() - headingLength - 2); }
};

class MessageReader {
 public:
  // kReadAhead bytes are read when the file is opened: most message files fit whole.
  static constexpr size_t kReadAhead = 32768;

  // Opens the file at a DOS path of drives and reads its blocks. Never throws. The dates of a
  // thread's headings show in dateStyle.
  MessageReader(const platform::DriveTable& drives, const std::string& dosPath,
                PieceDecoding decoding = PieceDecoding::Separately, int16_t dateStyle = AmericanStyle);
  // The same on a file opened by the caller (positioned anywhere).
  MessageReader(platform::BinaryFile file, const std::string& path, PieceDecoding decoding = PieceDecoding::Separately,
                int16_t dateStyle = AmericanStyle);
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;

  // False when the file does not start with "VIS" (then it has no text) or could not be read.
  bool IsMessage() const { return isMessage_; }
  const MessageFields& Fields() const { return fields_; }
  const std::optional<ReadError>& Error() const { return error_; }
  // The file being read (closed when it could not be opened).
  const platform::BinaryFile& File() const { return file_; }

  // The next piece of the text; false at its end or after an error.
  bool Next(BodyPiece& piece);
  // The stored length of the body (kinds 1 and 2: what the file holds of it; threads: 0).
  int64_t BodyLength() const { return bodyLength_; }
  // Thread entries read so far, empty ones included.
  int EntriesRead() const { return entries_; }
  // Where the body was cut short: the file ends before the length that the message stores (an
  // article's or story's body, known once the blocks are read; a thread entry's text, once it
  // is read). The file's offset of the cut, its length.
  // Pieces read separately end with error 62 there, as LoadMessage's reads do; read as one
  // text, the body ends at the cut without an error.
  std::optional<int64_t> BodyCutAt() const { return cutAt_; }

  // Reads the text again from its start (after an error too, unless the blocks failed).
  void RewindBody();
  // Gives the file's bytes from offset 0 to its end, in pieces; the text starts again with
  // RewindBody afterwards. False (and Error set) when a read fails.
  bool ForEachFileBytes(const std::function<void(std::string_view)>& take);

 private:
  void ReadFields();
  void ReadMailBlocks();
  void ReadThreadBlock();
  void ReadStoryBlock();
  bool NextOfBody(BodyPiece& piece);
  bool NextMailPiece(BodyPiece& piece);
  bool NextCountedPiece(BodyPiece& piece);
  bool NextEntry(BodyPiece& piece);
  bool GivePiece(int64_t storedBytes, BodyPiece& piece);
  void ReadEntryText(int16_t count);
  void DecodeInto(std::string_view stored, bool last);
  void Fail(int number, const std::string& text);

  platform::BinaryFile file_;
  PieceDecoding decoding_;
  int16_t dateStyle_;
  MessageFields fields_;
  std::optional<ReadError> error_;
  bool isMessage_ = false;
  bool bodyEnded_ = false;
  int64_t bodyStart_ = 0;
  int64_t bodyLength_ = 0;
  int64_t bodyLeft_ = 0;
  bool decoded_ = true;    // false for a story
  int64_t pieceSize_ = 0;  // stored bytes per piece
  int entries_ = 0;
  std::optional<int64_t> cutAt_;
  BodyTextDecoder decoder_;
  std::string text_;
  ThreadEntryFields entry_;
};

// The fields into the record that LoadMessage fills.
void CopyFields(const MessageFields& fields, LoadedMessage& record);

// The steps of a thread entry that ReadThreadEntry shares with the reader. From the entry's
// tag on: its fields and the count of its text bytes, or nothing for an empty entry (only the
// tag is read).
std::optional<int16_t> ReadThreadEntryHead(platform::BinaryFile& file, ThreadEntryFields& entry);
// The entry's count text bytes: a read that reaches the end of the file ends the text without
// the byte it read last. Sets cut when it did.
std::string_view ReadThreadEntryText(platform::BinaryFile& file, int16_t count, bool& cut);
// The heading that the thread's text shows before an entry's own text.
std::string ThreadEntryHeading(const ThreadEntryFields& entry, int16_t dateStyle);

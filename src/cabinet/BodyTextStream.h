#pragma once
// The whole text of a message as LoadMessage makes it (the decoded body of e-mails, forum
// messages and articles, the body of a story, every entry of a thread with its heading),
// handed piece by piece to a sink instead of being collected: no overflow file is made, and
// no more than one piece of the body is held in memory however long the message is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform { class BinaryFile; }

// DecodeBodyText on a stream. A piece that DecodeBodyText would decode as a whole may
// arrive in any number of parts: an "@" or "@b" at the end of a part waits for the next
// part, and a line end is judged with the byte before it even when that came in the part
// before. EndPiece ends the piece as the end of DecodeBodyText's text would.
class BodyTextDecoder {
 public:
  void Decode(std::string_view part, std::string& out);  // appends the decoded text
  void EndPiece(std::string& out);

 private:
  enum class Pending : uint8_t { None, At, AtB };

  size_t ResolvePending(std::string_view part, std::string& out);
  size_t DecodeAt(std::string_view part, size_t at, std::string& out);
  void Put(char c, std::string& out);
  void PutRun(std::string_view run, std::string& out);

  Pending pending_ = Pending::None;
  bool lastWasCr_ = false;
};

class MessageTextSink {
 public:
  virtual ~MessageTextSink() = default;
  // The next stretch of the text; true when the sink needs no more of it.
  virtual bool Take(std::string_view text) = 0;
};

enum class TextStreamResult {
  Ended,       // the whole text was given
  Stopped,     // the sink needed no more
  NotMessage,  // no "VIS" at the start: there is no text
  Failed,      // a read error ended it, after the pieces that LoadMessage keeps before it
};

// Streams the text of a message file into the sink, from its first byte on. Reads the file
// only, never shows a message box, and gives the window its turn (DoEvents) once per piece.
TextStreamResult StreamMessageText(platform::BinaryFile& file, MessageTextSink& sink);
// The same for the file at a DOS path; a file that cannot be opened has Failed.
// kTextReadAhead bytes are read at once when a file is opened for its text: most message files
// fit whole.
constexpr size_t kTextReadAhead = 32768;
TextStreamResult StreamMessageText(const std::string& dosPath, MessageTextSink& sink);

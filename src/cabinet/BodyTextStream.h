#pragma once
// The whole text of a message as LoadMessage makes it, handed piece by piece to a sink instead
// of being collected: no overflow file is made, and no more than one piece of the body is held
// in memory however long the message is. A consumer of MessageReader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DoEvents.h"
#include "cabinet/BodyTextDecoder.h"
#include "cabinet/MessageReader.h"

namespace platform { class BinaryFile; }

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

// Streams the text of a message into the sink, from its first piece on. Reads the file only,
// never shows a message box, and gives the window its turn (turn, none by default) now and then.
TextStreamResult StreamMessageText(MessageReader& reader, MessageTextSink& sink, const platform::EventTurn& turn = {});
// The same for a file opened by the caller (positioned anywhere), which the read takes over.
TextStreamResult StreamMessageText(platform::BinaryFile& file, MessageTextSink& sink, int16_t dateStyle = AmericanStyle,
                                   const platform::EventTurn& turn = {});
// The same for the file at a DOS path of drives; a file that cannot be opened has Failed.
constexpr size_t kTextReadAhead = MessageReader::kReadAhead;
TextStreamResult StreamMessageText(const platform::DriveTable& drives, const std::string& dosPath,
                                   MessageTextSink& sink, int16_t dateStyle = AmericanStyle,
                                   const platform::EventTurn& turn = {});

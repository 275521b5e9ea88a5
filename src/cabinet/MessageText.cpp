/*
 * Turns the records and stored bytes of a message into the text a reader sees. BuildHeaderText
 * sets the file name, kind and subject between two rules, with the lines that KindLines picks by
 * message kind; DecodeBodyText and ReadThreadEntry run text through a BodyTextDecoder of their own
 * and close it with EndPiece. ChooseOverflowFileName stands apart and finds a free name for a
 * temporary file. Nothing is kept between calls, but ReadThreadEntry needs the file positioned at
 * an entry's tag and moves it on.
 */
#include "cabinet/MessageText.h"

#include "cabinet/BodyTextDecoder.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"
#include "cabinet/MessageReader.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/SystemServices.h"
#include "platform/Temporaries.h"
#include "util/PathHelpers.h"

namespace {

constexpr const char* kCrLf = "\r\n";
// Draws before giving up on finding a free overflow name (there are 8,999 numbers).
constexpr int kNameDraws = 100000;

// Without a forum the line starts with the space before "Section:"; with neither field it is
// empty, which KindLines tests for a forum message.
std::string ForumLine(const LoadedMessage& message) {
  std::string line;
  if (!message.Forum.empty()) line += "Forum: " + message.Forum;
  if (!message.Section.empty()) line += " Section: " + message.Section;
  return line;
}

std::string KindLines(const LoadedMessage& message, int16_t dateStyle) {
  const std::string date = DateForDisplay(message.Header.Date, dateStyle);
  switch (message.Header.Kind) {
    case KIND_EMAIL:
    case KIND_FORUM_MESSAGE: {
      std::string line;
      if (!message.From.empty()) line += "From " + message.From;
      if (!message.To.empty()) line += " to " + message.To;
      std::string lines = line + "  Time/Date: " + date + kCrLf;
      std::string forum = ForumLine(message);
      if (message.Header.Kind == KIND_FORUM_MESSAGE && !forum.empty()) lines += forum + kCrLf;
      return lines;
    }
    case KIND_FORUM_THREAD:
      // Unlike a forum message, a thread keeps the forum line even when it is empty, so its lines
      // then start with a blank one.
      return ForumLine(message) + kCrLf + "Number of messages: " + std::to_string(message.MessageCount) +
             "  Time/Date: " + date + kCrLf;
    case KIND_ENS_STORY:
      return "Service: " + message.From + "  Story Number: " + message.To + kCrLf + "Time/Date: " + date + kCrLf;
    case KIND_ARTICLE:
      return "Time/Date: " + date + kCrLf;
    default:
      return "";
  }
}


}  // namespace

std::string DecodeBodyText(const std::string& text) {
  BodyTextDecoder decoder;
  std::string out;
  decoder.Decode(text, out);
  decoder.EndPiece(out);
  return out;
}

std::string ReadThreadEntry(platform::BinaryFile& file, int16_t dateStyle) {
  ThreadEntryFields entry;
  std::optional<int16_t> count = ReadThreadEntryHead(file, entry);
  if (!count) return "";
  bool cut = false;
  std::string_view stored = ReadThreadEntryText(file, *count, cut);
  // Heading and text decoded as one piece, as the thread's text shows them.
  BodyTextDecoder decoder;
  std::string text;
  decoder.Decode(ThreadEntryHeading(entry, dateStyle), text);
  decoder.Decode(stored, text);
  decoder.EndPiece(text);
  return text.append(kCrLf);
}

std::string BuildHeaderText(const LoadedMessage& message, int16_t dateStyle) {
  const MessageHeader& header = message.Header;
  std::string text = std::string(kRule) + kCrLf;
  text += "From file " + header.Path + kCrLf;
  text += header.KindText + " about " + header.Subject + kCrLf;
  text += KindLines(message, dateStyle);
  return text + kRule + kCrLf;
}

std::string ChooseOverflowFileName(platform::DriveTable& drives) {
  const std::string directory = GetProgramDirectoryPath(drives);
  for (int draw = 0; draw < kNameDraws; ++draw) {
    // A draw from 0 up to but not including 1 gives 1000 to 9998: 8999 * 0.9999 is cut to 8998.
    int number = 1000 + static_cast<int>(8999 * platform::Rnd());
    std::string name = directory + platform::OwnedTemporaryName("ovf", number);
    // The name is only tested here, not reserved; no file is created under it.
    if (!platform::PathExists(drives, name)) return name;
  }
  platform::ThrowError(platform::ERR_FILE_ALREADY_EXISTS);
}

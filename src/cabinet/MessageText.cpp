#include "cabinet/MessageText.h"

#include <algorithm>
#include <cstring>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageFields.h"
#include "cabinet/MessageKinds.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/SystemServices.h"
#include "util/PathHelpers.h"

namespace {

constexpr const char* kCrLf = "\r\n";
// Draws before giving up on finding a free overflow name (there are 8,999 numbers).
constexpr int kNameDraws = 100000;

// Where the next "@" or LF is at or after from, each found once by memchr and kept until passed.
class SpecialFinder {
 public:
  explicit SpecialFinder(const std::string& text) : text_(text), at_(Find('@', 0)), lf_(Find('\n', 0)) {}

  size_t Next(size_t from) {
    if (at_ < from) at_ = Find('@', from);
    if (lf_ < from) lf_ = Find('\n', from);
    return std::min(at_, lf_);
  }

 private:
  size_t Find(char c, size_t from) const {
    const void* hit = std::memchr(text_.data() + from, c, text_.size() - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
  }

  const std::string& text_;
  size_t at_, lf_;
};

// An "@" at i: "@@" gives "@", "@b" LF gives CR (the LF follows), "@b" CR gives CR; any other
// "@" stays. Returns the position after what it consumed.
size_t DecodeEscape(const std::string& text, size_t i, std::string& out) {
  const size_t size = text.size();
  if (i + 1 < size && text[i + 1] == '@') {
    out += '@';  // the scan goes on after the kept "@"
    return i + 2;
  }
  if (i + 2 < size && text[i + 1] == 'b' && (text[i + 2] == '\n' || text[i + 2] == '\r')) {
    out += '\r';
    return text[i + 2] == '\n' ? i + 2 : i + 3;
  }
  out += '@';
  return i + 1;
}

// The text bytes of a thread entry: C bytes, but a read that reaches the end of the file
// ends the text without its byte.
std::string ReadEntryText(platform::BinaryFile& file, int16_t count) {
  if (count <= 0) return {};
  int64_t available = file.Length() - file.Position();
  if (available <= 0) return {};
  if (count < available) return file.Read(static_cast<size_t>(count));
  std::string text = file.Read(static_cast<size_t>(available - 1));
  file.Skip(1);
  return text;
}

std::string ForumLine(const LoadedMessage& message) {
  std::string line;
  if (!message.Forum.empty()) line += "Forum: " + message.Forum;
  if (!message.Section.empty()) line += " Section: " + message.Section;
  return line;
}

std::string KindLines(const LoadedMessage& message) {
  const std::string date = DateForDisplay(message.Header.Date);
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

// One pass: the runs between "@" and LF are copied whole; an LF gets a CR unless the text
// decoded so far ends in one (so the escapes are undone before line ends are made CR LF).
std::string DecodeBodyText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  SpecialFinder finder(text);
  size_t i = 0;
  while (i < text.size()) {
    const size_t special = finder.Next(i);
    out.append(text, i, special - i);
    if (special == text.size()) break;
    if (text[special] == '@') {
      i = DecodeEscape(text, special, out);
    } else {
      if (out.empty() || out.back() != '\r') out += '\r';
      out += '\n';
      i = special + 1;
    }
  }
  return out;
}

std::string ReadThreadEntry(platform::BinaryFile& file) {
  const int64_t start = file.Position();
  if (ReadWord(file) == 0) return "";
  ReadForwardTo(file, start + thread_entry::kCreated);
  std::string created = ReadStamp(file);
  std::string received = ReadStamp(file);
  std::string senderName = ReadCountedString(file);
  std::string senderAddress = ReadCountedString(file);
  std::string recipientName = ReadCountedString(file);
  std::string recipientAddress = ReadCountedString(file);
  std::string text = std::string(kRule) + kCrLf;
  text += "From: " + senderName + " @ " + senderAddress + kCrLf;
  text += "To:" + recipientName + " @ " + recipientAddress + kCrLf;
  // The received date keeps the stored month-first form whatever the date style.
  text += "Created: " + DateForDisplay(created) + "  Received: " + received + kCrLf;
  text += std::string(kRule) + kCrLf + kCrLf;
  SkipUnused(file, thread_entry::kUnusedBeforeCount);
  int16_t count = ReadWord(file);
  text += ReadEntryText(file, count);
  return DecodeBodyText(text) + kCrLf;
}

std::string BuildHeaderText(const LoadedMessage& message) {
  const MessageHeader& header = message.Header;
  std::string text = std::string(kRule) + kCrLf;
  text += "From file " + header.Path + kCrLf;
  text += header.KindText + " about " + header.Subject + kCrLf;
  text += KindLines(message);
  return text + kRule + kCrLf;
}

std::string ChooseOverflowFileName() {
  const std::string directory = GetProgramDirectoryPath();
  for (int draw = 0; draw < kNameDraws; ++draw) {
    int number = 1000 + static_cast<int>(8999 * platform::Rnd());
    std::string name = directory + "ovf" + std::to_string(number) + ".tmp";
    if (!platform::PathExists(name)) return name;
  }
  platform::ThrowError(platform::ERR_FILE_ALREADY_EXISTS);
}

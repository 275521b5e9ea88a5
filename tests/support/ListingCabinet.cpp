/*
 * Fills a directory so that a file's message depends on its place in the raw directory order, not
 * on its name. MessageAt seeds a generator with the position and builds the whole message from its
 * rolls, so adding, dropping or reordering a roll changes everything rolled after it.
 * ListingPositions later reads the same order back, and WithPositions puts those numbers into the
 * program's output. This holds only while no entry is added to or removed from the directory
 * between writing and reading.
 */
#include "support/ListingCabinet.h"

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/MessageFileWriter.h"

namespace listing {
namespace {

// A small generator of its own, so the contents never depend on a library's random numbers.
class Dice {
 public:
  // The product wraps modulo 2^32. A zero state would stay zero through every Roll, and the + 1
  // keeps seed 0 from producing one.
  explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  // A xorshift step, giving 0 to n - 1; n must not be 0. State 1 becomes 8193, stays 8193 after
  // the right shift and ends as 270369, so Roll(8) gives 1.
  uint32_t Roll(uint32_t n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ % n;
  }

 private:
  uint32_t state_;
};

// Mixed case and the ASCII signs that lie between the capitals and the small letters.
const char* const kSubjectWords[] = {"Re:", "modem", "Modem", "MODEM", "_draft", "[list]", "^caret", "~tilde",
                                     "apple", "Apple", "zebra", "Zulu", "42", "007", "baud", "Baud`s", "x",
                                     "Xylophone", "help!", "HELP", "a-b", "a_b", "aB", "Ab", "{curly}"};
const char* const kNames[] = {"Jane Doe", "jane doe", "JANE DOE", "_admin", "[list]", "Bob", "bob", "76543,210",
                              "Zed", "zed", "Ann Lee", "ann lee", "~sysop", "Carol", "", "Dan Brown"};
const char* const kBodyWords[] = {"the",   "forum",  "message", "cabinet", "reply", "thanks", "about", "serial",
                                  "port",  "driver", "baud",    "update",  "file",  "upload", "please", "again",
                                  "sysop", "Jane",   "WHEN",    "Friday",  "list",  "@home", "Port",  "SERIAL"};

// N is deduced from the array, so words added to a table are picked without further change, though
// every later message then differs.
template <size_t N>
std::string Pick(Dice& dice, const char* const (&words)[N]) {
  return words[dice.Roll(N)];
}

std::string Subject(Dice& dice) {
  if (dice.Roll(200) == 0) return "";
  std::string subject = Pick(dice, kSubjectWords);
  // Adds 0 to 2 words, so a subject that is not empty has one to three.
  for (uint32_t i = dice.Roll(3); i > 0; --i) subject += " " + Pick(dice, kSubjectWords);
  return subject;
}

fixture::Stamp Date(Dice& dice) {
  if (dice.Roll(150) == 0) return fixture::Stamp{0, 0, 0, 0, 0, 0};  // no day number
  // Years run from 1990 to 2009. Days stop at 28, so the date exists in every month, February
  // included.
  return fixture::MakeStamp(1990 + static_cast<int>(dice.Roll(20)), 1 + static_cast<int>(dice.Roll(12)),
                            1 + static_cast<int>(dice.Roll(28)), static_cast<int>(dice.Roll(24)),
                            static_cast<int>(dice.Roll(60)));
}

// Lines of words ending in CR LF; "@@" is the body's escape of "@". Long bodies now and
// then, so that a word may straddle the pieces the text is read in.
std::string Body(Dice& dice) {
  // Usually 200 to 2699 bytes; about one body in 300 aims for 25000 to 44999.
  const size_t size = dice.Roll(300) == 0 ? 25000 + dice.Roll(20000) : 200 + dice.Roll(2500);
  // Decided once per body, so a word is either sprinkled through it or not added at all. The &&
  // tests below roll only when the flag is set, and a set flag still doesn't guarantee that the
  // word appears.
  const bool rare = dice.Roll(100) == 0, common = dice.Roll(10) < 4, phrase = dice.Roll(20) == 0;
  std::string body, line;
  while (body.size() < size) {
    std::string word = Pick(dice, kBodyWords);
    line += (word == "@home" ? "@@home" : word) + " ";
    if (rare && dice.Roll(40) == 0) line += dice.Roll(2) ? "Marmalade " : "MARMALADE ";
    if (common && dice.Roll(30) == 0) line += dice.Roll(2) ? "modem " : "Modem ";
    if (phrase && dice.Roll(30) == 0) line += "Serial Port ";
    // body grows only by finished lines, so the loop ends with line empty and the text closed by
    // CR LF, slightly past size at most.
    if (line.size() < 72) continue;
    body += line + "\r\n";
    line.clear();
  }
  return body;
}

fixture::MailSpec Mail(Dice& dice, uint8_t kind) {
  fixture::MailSpec mail;
  mail.header.kind = kind;
  mail.header.subject = Subject(dice);
  mail.header.date = Date(dice);
  mail.from = Pick(dice, kNames);
  mail.to = Pick(dice, kNames);
  mail.section = "General";
  mail.forum = "Modem Forum";
  mail.body = Body(dice);
  return mail;
}

fixture::ThreadSpec Thread(Dice& dice) {
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.header.subject = Subject(dice);
  thread.header.date = Date(dice);
  thread.section = "Hardware";
  thread.forum = "Vintage Forum";
  // A second roll of Subject, so the thread's own subject is separate from the header's.
  thread.subject = "thread " + Subject(dice);
  for (uint32_t i = 1 + dice.Roll(3); i > 0; --i) {
    fixture::ThreadEntrySpec entry;
    entry.created = Date(dice);
    entry.received = Date(dice);
    entry.senderName = Pick(dice, kNames);
    entry.senderAddress = "72000,123";
    entry.recipientName = "All";
    entry.text = Body(dice);
    thread.entries.push_back(entry);
  }
  fixture::ThreadEntrySpec last;
  last.tag = 0;  // the empty entry that ends a thread
  thread.entries.push_back(last);
  return thread;
}

// The first roll picks the kind: three in eight are kind 1, and the other five cases get one in
// eight each. Position 0 has seed 1, whose first Roll(8) is 2, so it is a kind 1 mail.
std::string MessageAt(int position) {
  Dice dice(static_cast<uint32_t>(position) + 1);
  switch (dice.Roll(8)) {
    case 0:
    case 1:
    case 2: return fixture::MakeMail(Mail(dice, 1));
    case 3: return fixture::MakeMail(Mail(dice, 2));
    case 4: return fixture::MakeThread(Thread(dice));
    case 5: {
      fixture::HeaderSpec header;
      header.kind = 5;
      header.subject = Subject(dice);
      header.date = Date(dice);
      return fixture::MakeArticle(header, Body(dice));
    }
    case 6: {
      fixture::StorySpec story;
      story.header.kind = 6;
      story.header.subject = Subject(dice);
      story.header.date = Date(dice);
      story.service = "ENS";
      story.subject = "story";
      story.body = Body(dice);
      return fixture::MakeEnsStory(story);
    }
    default: return fixture::MakeMail(Mail(dice, 4));  // Infoplex: the e-mail's blocks
  }
}

// Names come in readdir order and must not be sorted, since that order is what defines a position.
// A directory that can't be opened gives an empty list.
std::vector<std::string> ListedNames(const std::string& hostDir) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(hostDir.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace

void WriteListingCabinet(const std::string& hostDir, int count) {
  std::filesystem::create_directories(hostDir);
  for (int i = 0; i < count; ++i) {
    char name[16];
    // Five digits at least: 42 becomes F00042.MSG. Even a ten-digit number fills the 16 bytes
    // exactly, terminator included.
    std::snprintf(name, sizeof name, "F%05d.MSG", i);
    fixture::WriteHostFile(hostDir + "/" + name, "");
  }
  // Read only after all names exist, because a new name could shift the others. Entries that were
  // already in hostDir take positions and are written over as well, so start with an empty
  // directory.
  const std::vector<std::string> names = ListedNames(hostDir);
  for (size_t p = 0; p < names.size(); ++p) fixture::WriteHostFile(hostDir + "/" + names[p], MessageAt(static_cast<int>(p)));
}

std::map<std::string, int> ListingPositions(const std::string& hostDir) {
  std::map<std::string, int> positions;
  const std::vector<std::string> names = ListedNames(hostDir);
  for (size_t p = 0; p < names.size(); ++p) positions[names[p]] = static_cast<int>(p);
  return positions;
}

// With F00007.MSG at position 12, "a\tb\tc\tF00007.MSG\tx" becomes "a\tb\tc\t#12\tx". Lines with
// fewer than four fields or an unknown name are copied as they are, and the last line gains a
// newline if it had none.
std::string WithPositions(const std::string& listOutput, const std::map<std::string, int>& positions) {
  std::string out;
  out.reserve(listOutput.size());
  size_t start = 0;
  while (start < listOutput.size()) {
    size_t end = listOutput.find('\n', start);
    if (end == std::string::npos) end = listOutput.size();
    const std::string line = listOutput.substr(start, end - start);
    size_t name = 0;  // where the fourth field starts
    for (int tabs = 0; tabs < 3 && name != std::string::npos; ++tabs) {
      const size_t tab = line.find('\t', name);
      name = tab == std::string::npos ? tab : tab + 1;
    }
    const size_t nameEnd = name == std::string::npos ? name : line.find('\t', name);
    // When the name is the last field nameEnd is npos, and substr cuts the oversized length at the
    // end of the line.
    auto found = name == std::string::npos ? positions.end() : positions.find(line.substr(name, nameEnd - name));
    if (found == positions.end()) out += line;
    else out += line.substr(0, name) + "#" + std::to_string(found->second) + (nameEnd == std::string::npos ? "" : line.substr(nameEnd));
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace listing

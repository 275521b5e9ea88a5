// make_demo_cabinet DIR: writes a small filing cabinet under DIR/CSERVE/FCABINET (the index,
// GENERAL and two folders with messages of every kind) and an empty DIR/EXPORT. The output
// is the same on every run.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cabinetwriter/MessageFileWriter.h"

namespace {

using fixture::MakeStamp;
using fixture::Stamp;

struct Person {
  const char* name;
  const char* id;
};

// The order matters, because the writers below pick people by index. Entry 0 is the cabinet's
// owner in the GENERAL mail.
const Person kPeople[] = {
    {"Jane Doe", "76543,210"},     {"Walter Brandt", "71234,1015"}, {"Margaret Ellis", "74020,3341"},
    {"Kenji Mori", "100125,2207"}, {"Sue Okafor", "72662,450"},     {"Dave Kowalski", "70007,1234"},
    {"Linda Ferreira", "75300,612"}, {"Tom Hargreaves", "73111,2020"},
};
// Wraps around the eight entries, so index 8 gives entry 0 again and loops may count past the end
// of the table.
const Person& PersonAt(size_t index) { return kPeople[index % std::size(kPeople)]; }

// A cabinet directory being filled: numbered message files per folder directory.
class Cabinet {
 public:
  explicit Cabinet(std::string root) : root_(std::move(root)) {}
  // The counter is shared by all folders, so a number is used once in the whole cabinet and the
  // order of calls decides the file names. GENERAL takes M0000001 to M0000015, and the next folder
  // starts at M0000016.
  void Write(const std::string& folder, const std::string& bytes) {
    // The usual name needs 13 bytes with its NUL. Seven digits is a minimum width, and even a
    // ten-digit count would fit.
    char name[24];
    std::snprintf(name, sizeof name, "M%07d.MSG", ++count_);
    fixture::WriteHostFile(root_ + "/" + folder + "/" + name, bytes);
  }
  // Takes no number from the counter, so adding a file this way leaves the message names as they
  // are.
  void WriteNamed(const std::string& relative, const std::string& bytes) {
    fixture::WriteHostFile(root_ + "/" + relative, bytes);
  }

 private:
  std::string root_;
  int count_ = 0;
};

// The last line gets its CR LF as well, and an empty string in the list becomes a blank line.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Common start of the message kinds written here. The body length keeps the spec's default;
// MakeArticle is the function that fills it in.
fixture::HeaderSpec Header(uint8_t kind, const Stamp& date, const std::string& subject) {
  fixture::HeaderSpec header;
  header.kind = kind;
  header.date = date;
  header.secondDate = date;
  // The hour wraps but the day does not follow: a message of 23:59:59 on December 24 gets 00:59:59
  // of the same day as its second date.
  header.secondDate.hours = static_cast<uint8_t>((date.hours + 1) % 24);
  header.subject = subject;
  header.headerPadding = 12;
  return header;
}

// The recipient is a pointer because it may be absent. Null makes the address block carry a zero
// flag byte and no recipient name at all, which differs from a recipient with an empty name.
std::string Email(const Stamp& date, const Person& from, const Person* to, const std::string& subject,
                  const std::string& body) {
  fixture::MailSpec mail;
  mail.header = Header(1, date, subject);
  mail.firstString = from.id;
  mail.from = from.name;
  mail.thirdString = from.id;
  mail.hasRecipient = to != nullptr;
  if (to) mail.to = to->name;
  mail.addressPadding = 4;
  mail.thirdPadding = 20;
  mail.body = body;
  // The length 3 is required: built from the literal alone, the string would stop at the first NUL
  // and the trailer would be empty.
  mail.trailer = std::string("\0\0\x1a", 3);
  return fixture::MakeMail(mail);
}

// Kind 2 is what makes the writer put section and forum into the third block; for another kind it
// would ignore both fields. The recipient is plain text instead of a Person, so that "All" can be
// used.
std::string ForumMessage(const Stamp& date, const Person& from, const std::string& to, const std::string& forum,
                         const std::string& section, const std::string& subject, const std::string& body) {
  fixture::MailSpec mail;
  mail.header = Header(2, date, subject);
  mail.firstString = from.id;
  mail.from = from.name;
  mail.thirdString = "";
  mail.to = to;
  mail.section = section;
  mail.sectionUnused = "";
  mail.forum = forum;
  mail.body = body;
  mail.trailer = std::string("\0\0\x1a", 3);
  return fixture::MakeMail(mail);
}

// Mostly mail to the owner, plus one message sent by the owner and one without a recipient. The
// dates rise from 1994 to 1999, so file number order is also date order here.
void WriteGeneralMail(Cabinet& cabinet) {
  const Person& me = kPeople[0];
  cabinet.Write("GENERAL", Email(MakeStamp(1994, 2, 3, 9, 12, 44), kPeople[1], &me, "Welcome to the club",
                                 Lines({"Jane,", "", "Welcome aboard! The next meeting is on the 14th at the library.",
                                        "Bring your modem manual if you still have it.", "", "Walter"})));
  cabinet.Write("GENERAL", Email(MakeStamp(1994, 5, 17, 21, 3, 8), kPeople[2], &me, "Recipe you asked for",
                                 Lines({"Here it is, as promised:", "", "  2 cups flour", "  1 cup sugar",
                                        "  3 eggs", "", "Bake at 350 for 40 minutes.", "", "Margaret"})));
  cabinet.Write("GENERAL", Email(MakeStamp(1995, 1, 9, 8, 0, 5), kPeople[3], &me, "New Internet address",
                                 Lines({"Jane,", "", "You can now also reach me as kmori@@example.com",
                                        "(mail from the Internet gets through in about an hour).", "", "Kenji"})));
  cabinet.Write("GENERAL", Email(MakeStamp(1995, 3, 14, 9, 5, 7), me, &kPeople[4], "Lunch on Friday",
                                 Lines({"Sue,", "", "Are we still on for Friday? 12:30 at the usual place.", "Jane"})));
  cabinet.Write("GENERAL", Email(MakeStamp(1995, 11, 30, 17, 45, 0), kPeople[5], nullptr, "Office closed Monday",
                                 Lines({"To all staff:", "", "The office is closed Monday for the move.",
                                        "Please box up your desks by Friday noon.", "", "Dave"})));
  cabinet.Write("GENERAL", Email(MakeStamp(1996, 4, 2, 10, 30, 19), kPeople[6], &me, "Invoice 4471",
                                 Lines({"Dear Ms. Doe,", "", "Attached text below is our invoice 4471 for March.",
                                        "Amount due: $129.95", "", "Kind regards,", "Linda Ferreira"})));
  cabinet.Write("GENERAL", Email(MakeStamp(1997, 12, 24, 23, 59, 59), kPeople[7], &me, "Season's greetings",
                                 Lines({"Merry Christmas and a happy 1998!", "", "Tom & family"})));
  // This body has bare line feeds instead of the CR LF that Lines produces, so the cabinet also
  // holds a message with the other kind of line end.
  cabinet.Write("GENERAL", Email(MakeStamp(1999, 12, 31, 11, 11, 11), kPeople[1], &me, "Y2K checklist",
                                 "Jane,\nthe checklist is below.\n1. Back up the cabinet\n2. Print the address book\n"));
}

// Adds the kinds that are neither mail nor forum traffic to GENERAL. It continues the numbering
// after WriteGeneralMail and must run second for the names to stay the same.
void WriteStoriesAndArticles(Cabinet& cabinet) {
  struct Story {
    int32_t number;
    Stamp date;
    const char* service;
    const char* subject;
    const char* body;
  } stories[] = {
      {100234, MakeStamp(1994, 6, 1, 14, 20, 0), "AP Online", "Markets close higher",
       "NEW YORK (AP) -- Stocks closed higher on Wednesday as technology shares rallied.\r\n"},
      {100877, MakeStamp(1994, 11, 8, 22, 5, 0), "Reuters", "Election results come in",
       "WASHINGTON (Reuter) - Early returns showed a close race in several states.\r\n"},
      {-1, MakeStamp(1995, 7, 16, 6, 30, 0), "UPI", "Heat wave grips the Midwest",
       "CHICAGO (UPI) -- Temperatures topped 100 degrees for the third straight day.\r\n"},
      {2045511, MakeStamp(1996, 2, 10, 18, 0, 0), "AP Online", "Chess computer wins a game",
       "PHILADELPHIA (AP) -- A computer beat the world champion in the first game of their match.\r\n"},
  };
  for (const Story& s : stories) {
    fixture::StorySpec story;
    // The header gets a fixed 1990 date and the subject "ENS", while the real date and subject go
    // into the story's own block. A reader that took them from the header would show the same
    // values for all four stories.
    story.header = Header(6, MakeStamp(1990, 1, 1), "ENS");
    // One story has the number -1, which is stored as four FF bytes and so exercises the signed
    // reading of this field.
    story.storyNumber = s.number;
    story.storyDate = s.date;
    story.service = s.service;
    story.subject = s.subject;
    story.body = s.body;
    cabinet.Write("GENERAL", fixture::MakeEnsStory(story));
  }
  cabinet.Write("GENERAL", fixture::MakeArticle(Header(5, MakeStamp(1994, 9, 12, 12, 0, 0), "Getting started with CIM"),
                                                Lines({"GETTING STARTED", "", "Choose Go from the Services menu",
                                                       "and type the name of a service."})));
  cabinet.Write("GENERAL", fixture::MakeArticle(Header(5, MakeStamp(1995, 4, 4, 15, 40, 0), "Rates and billing"),
                                                Lines({"Standard rates: $9.95 a month for basic services.",
                                                       "Extended services are billed by the hour."})));
  // The lambda builds the spec in place and is called at once. As the kind is 4, the third block
  // gets no section or forum.
  cabinet.Write("GENERAL", fixture::MakeMail([] {
                  fixture::MailSpec infoplex;
                  infoplex.header = Header(4, MakeStamp(1993, 10, 21, 19, 19, 0), "Infoplex: conference notes");
                  infoplex.from = "Walter Brandt";
                  infoplex.body = "Notes from the conference.\r\n";
                  return infoplex;
                }()));
  // A file without the .MSG ending among the messages; its text is written as it stands, with no
  // header.
  cabinet.WriteNamed("GENERAL/README.TXT", "This folder holds mail filed from the In Basket.\r\n");
}

void WriteTravelFolder(Cabinet& cabinet) {
  // Must agree with the folder number given to MakeCabinetDat in main: number 1 is written there
  // as FOLDER00001, without the dot used in the directory name.
  const std::string folder = "FOLDER00.001";
  const char* forum = "Travel Forum";
  cabinet.Write(folder, Email(MakeStamp(1995, 6, 2, 7, 15, 0), kPeople[0], &kPeople[2], "Flight to Lisbon",
                              Lines({"Margaret,", "", "Booked: TP 214, leaving June 20 at 18:05.", "Jane"})));
  cabinet.Write(folder, Email(MakeStamp(1995, 6, 3, 20, 2, 31), kPeople[2], &kPeople[0], "Re: Flight to Lisbon",
                              Lines({"Lovely! Try the custard tarts in Belem.", "Margaret"})));
  cabinet.Write(folder, Email(MakeStamp(1996, 8, 19, 13, 0, 0), kPeople[4], &kPeople[0], "Photos from Kyoto",
                              Lines({"The prints are in the mail.", "Sue"})));
  cabinet.Write(folder, Email(MakeStamp(1997, 3, 1, 9, 9, 9), kPeople[3], nullptr, "Rail pass tips",
                              Lines({"Buy the pass before you leave; it is not sold inside Japan."})));
  // Subjects and sections are parallel lists. The loop runs to the size of the first, so a new
  // subject needs a section at the same position.
  const char* subjects[] = {"Cheap fares to Europe?", "Driving in Ireland", "Best time for Iceland",
                            "Lost luggage claims", "Packing light"};
  const char* sections[] = {"Europe", "Europe", "Scandinavia", "Air Travel", "General"};
  for (size_t i = 0; i < std::size(subjects); ++i) {
    // Dates are computed from the index: i = 0 gives February 3, 1995 at 10:30 and i = 4 gives
    // October 23, 1997 at 14:30. MakeStamp checks no ranges, and a seventh subject would already
    // yield month 14.
    cabinet.Write(folder, ForumMessage(MakeStamp(1995 + static_cast<int>(i / 2), 2 + static_cast<int>(i) * 2,
                                                 3 + static_cast<int>(i) * 5, 10 + static_cast<int>(i), 30, 0),
                                       PersonAt(i + 1), "All", forum, sections[i], subjects[i],
                                       Lines({std::string("Message about ") + subjects[i] + ".",
                                              "Any advice welcome.", PersonAt(i + 1).name})));
  }
}

// The index selects people and not a position in the thread: the sender is that person and the
// recipient the one before, which makes consecutive entries look like replies.
fixture::ThreadEntrySpec ThreadEntry(size_t index, const Stamp& created, const std::string& text) {
  fixture::ThreadEntrySpec entry;
  entry.created = created;
  entry.received = created;
  // As with the header's second date, two hours are added modulo 24 and the day stays the same.
  entry.received.hours = static_cast<uint8_t>((created.hours + 2) % 24);
  entry.senderName = PersonAt(index).name;
  entry.senderAddress = PersonAt(index).id;
  // Index 0 has nobody before it and is addressed to "All" with an empty address. The test also
  // keeps index - 1 from wrapping to a huge unsigned value.
  entry.recipientName = index == 0 ? "All" : PersonAt(index - 1).name;
  entry.recipientAddress = index == 0 ? "" : PersonAt(index - 1).id;
  entry.text = text;
  return entry;
}

// The subject is stored twice in the file, once in the general header and once in the thread's own
// block, and both get the same text here.
std::string Thread(const Stamp& date, const std::string& forum, const std::string& section, const std::string& subject,
                   const std::vector<fixture::ThreadEntrySpec>& entries) {
  fixture::ThreadSpec thread;
  thread.header = Header(3, date, subject);
  thread.unusedString = "";
  thread.section = section;
  thread.forum = forum;
  thread.subject = subject;
  thread.entries = entries;
  fixture::ThreadEntrySpec closing;  // threads end with an empty entry
  // With tag 0 the writer emits just the two-byte tag and skips the other fields, so none of them
  // need to be set. MakeThread does not add this end mark itself.
  closing.tag = 0;
  thread.entries.push_back(closing);
  return fixture::MakeThread(thread);
}

// Builds 24 entries of 30 lines, about 53,500 bytes of text in total. That is more than one signed
// length word can count, but the length is stored per entry, and an entry here has at most 2241
// bytes.
std::string LongThread() {
  std::vector<fixture::ThreadEntrySpec> entries;
  for (size_t i = 0; i < 24; ++i) {
    std::string text;
    for (int line = 0; line < 30; ++line) {
      text += "Reply " + std::to_string(i + 1) + ", line " + std::to_string(line + 1) +
              ": recapping the caps on the analog board, one at a time.\r\n";
    }
    // The entries fall on May 1 to 24 at hours 9 to 20, so the received time two hours later stays
    // within the day.
    entries.push_back(ThreadEntry(i, MakeStamp(1996, 5, 1 + static_cast<int>(i), 9 + static_cast<int>(i % 12), 0, 0),
                                  text));
  }
  return Thread(MakeStamp(1996, 5, 1, 9, 0, 0), "Apple II/Mac Forum", "Classic Macs", "SE/30 capacitors", entries);
}

// Holds forum messages, threads of different lengths, an article and a mail without recipient in
// one folder.
void WriteVintageFolder(Cabinet& cabinet) {
  const std::string folder = "FOLDER00.002";
  const char* forum = "Vintage Computing Forum";
  const char* subjects[] = {"Amiga 500 power supply", "C64 SID chip sources", "TRS-80 keyboard bounce",
                            "Apple IIe 80-column card", "Atari 800 SIO cable", "IBM 5150 hard disk"};
  const char* sections[] = {"Commodore", "Commodore", "Tandy", "Apple II", "Atari", "IBM PC"};
  for (size_t i = 0; i < std::size(subjects); ++i) {
    // Sender and recipient are three places apart in a table of eight, so nobody writes to
    // themselves. For i = 5 the sender index 8 wraps to entry 0.
    cabinet.Write(folder, ForumMessage(MakeStamp(1996, 1 + static_cast<int>(i), 10 + static_cast<int>(i), 20, 15, 0),
                                       PersonAt(i + 3), PersonAt(i).name, forum, sections[i], subjects[i],
                                       Lines({std::string("Re: ") + subjects[i], "",
                                              "Mine works again after cleaning the contacts.", PersonAt(i + 3).name})));
  }
  cabinet.Write(folder, LongThread());
  cabinet.Write(folder, Thread(MakeStamp(1997, 2, 2, 12, 0, 0), forum, "Commodore", "Datasette alignment",
                               {ThreadEntry(1, MakeStamp(1997, 2, 2, 12, 0, 0), "How do I align the head?\r\n"),
                                ThreadEntry(2, MakeStamp(1997, 2, 3, 8, 30, 0), "Use the Head Align program.\r\n")}));
  // A thread from another forum with a single entry. Folder and forum are independent, so nothing
  // may infer one from the other.
  cabinet.Write(folder, Thread(MakeStamp(1995, 10, 5, 18, 0, 0), "Travel Forum", "General", "Old laptops on trips",
                               {ThreadEntry(4, MakeStamp(1995, 10, 5, 18, 0, 0), "Is a 386 laptop worth carrying?\r\n")}));
  cabinet.Write(folder, fixture::MakeArticle(Header(5, MakeStamp(1996, 9, 9, 9, 9, 0), "Forum library guide"),
                                             Lines({"LIBRARY GUIDE", "", "Library 1: Commodore", "Library 2: Apple",
                                                    "Library 3: Tandy and others"})));
  cabinet.Write(folder, Email(MakeStamp(1998, 6, 6, 6, 6, 6), kPeople[5], nullptr, "Swap meet in June",
                              Lines({"Tables are $10. Bring your own power strip."})));
}

}  // namespace

// Returns 2 for wrong usage, 1 when writing fails and 0 on success. Files written before a failure
// stay on disk.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_demo_cabinet DIR\n", stderr);
    return 2;
  }
  const std::string base = argv[1];
  const std::string root = base + "/CSERVE/FCABINET";
  try {
    // EXPORT has to be created by hand because nothing is written into it; the cabinet's
    // directories appear as WriteHostFile needs them.
    std::filesystem::create_directories(base + "/EXPORT");
    // One object goes through all four writers so that the numbering continues from folder to
    // folder. Changing the order of these calls renames the messages.
    Cabinet cabinet(root);
    cabinet.WriteNamed("CABINET.DAT", fixture::MakeCabinetDat({{1, "Travel"}, {2, "Vintage Computers"}}));
    WriteGeneralMail(cabinet);
    WriteStoriesAndArticles(cabinet);
    WriteTravelFolder(cabinet);
    WriteVintageFolder(cabinet);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_demo_cabinet: %s\n", error.what());
    return 1;
  }
  std::printf("Demo cabinet written to %s\n", root.c_str());
  return 0;
}

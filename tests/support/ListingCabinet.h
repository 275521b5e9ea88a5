#pragma once
// A large directory of message files whose contents follow the order of its listing: the
// files are made empty first, then the file listed at position p gets message p. The list of
// such a directory, with each file name read as its position, is the same on every file
// system, although each lists the names in an order of its own.
#include <map>
#include <string>

namespace listing {

// Words of the bodies: kRareWord is in about one message in a hundred, kCommonWord in about
// four in ten; kPhrase is two words that also occur apart.
inline constexpr const char* kRareWord = "marmalade";
inline constexpr const char* kCommonWord = "modem";
inline constexpr const char* kPhrase = "serial port";

// Writes `count` message files of every kind (ASCII text throughout) into hostDir, which is
// made if missing. Subjects, senders, recipients and dates repeat, so every sort key has ties.
void WriteListingCabinet(const std::string& hostDir, int count);

// The file names of hostDir by their position in its listing.
std::map<std::string, int> ListingPositions(const std::string& hostDir);

// `quire list` output with each file name (the fourth field) replaced by "#position".
std::string WithPositions(const std::string& listOutput, const std::map<std::string, int>& positions);

}  // namespace listing

#pragma once
// The entries of a forum thread one by one, with their own sender, recipient and date (the
// loaded message holds them only as one text).
#include <cstdint>
#include <string>
#include <vector>

namespace mail {

struct ThreadEntryFields {
  int number = 0;  // 1 for the first entry of the file, empty ones counted too
  std::string created, received;  // date texts of the created and received stamps
  std::string senderName, senderAddress, recipientName, recipientAddress;
  std::string text;  // the entry's text, decoded as the viewer shows it
};

// The non-empty entries of the thread file at dosPath; addressOffset is the loaded header's.
// Throws platform::FileError.
std::vector<ThreadEntryFields> ReadThreadEntryFields(const std::string& dosPath, int16_t addressOffset);

}  // namespace mail

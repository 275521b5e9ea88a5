#pragma once
// The rules of the name and stub boxes of the export and rename dialogs. The dialogs apply
// them when a box loses the focus; the operations apply them again to what they are handed,
// so a text confirmed without leaving its box is checked all the same.
#include <cstdint>
#include <string>

namespace platform {
class MessageBoxes;
}

// Characters a stub may not contain: " |\,.<>?/:;[]*+=" and the double quote.
inline constexpr const char* kStubForbidden = " |\\,.<>?/:;[]*+=\"";

// MultStubBox: cut to 4 characters; a forbidden character shows "Not valid characters for a
// filename." and empties the text. Returns false when it showed the message (in the boxes given).
bool ApplyStubRules(std::string& stub, platform::MessageBoxes& boxes);

// NewNameBox of the export: empty stays empty; an invalid 8.3 name shows "Not a valid
// filename" and empties the text; a name without "." gets ".txt".
bool ApplyExportNameRules(std::string& name, platform::MessageBoxes& boxes);

// NewNameBox of the rename: as the export's, but a name without "." gets "." and the old
// name's extension when the old name has one.
bool ApplyRenameNameRules(std::string& name, const std::string& oldName, platform::MessageBoxes& boxes);

// The text after the first "."; empty without one.
std::string ExtensionOf(const std::string& name);

// stub + k with exactly four digits (k from 1 to 9999).
std::string NumberedBase(const std::string& stub, int16_t k);

// A DOS name as the file system stores it: trailing dots dropped ("ZORB0001." is ZORB0001).
std::string StoredName(const std::string& name);

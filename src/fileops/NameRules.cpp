/*
 * Checks and completes the names typed into the dialogs, and builds the numbered names. The Apply
 * functions edit the text in place: a refused text shows a message and comes back empty with
 * false, while an empty name passes as true, so callers must test the text as well as the result.
 */
#include "fileops/NameRules.h"

#include <cstdio>

#include "platform/MessageBoxes.h"
#include "util/PathHelpers.h"

namespace {

// The name box's validity test; shows the message and empties the text when it fails.
bool CheckValidName(std::string& name, platform::MessageBoxes& boxes) {
  if (IsValidFileName(name) != 0) return true;
  platform::MsgBoxWithDetail(boxes, "Not a valid filename", ValidFileNameRule());
  name.clear();
  return false;
}

}  // namespace

bool ApplyStubRules(std::string& stub, platform::MessageBoxes& boxes) {
  // The cut comes before the check, so a forbidden character past the fourth is dropped without a
  // message: "zorb?" becomes "zorb" and passes.
  if (stub.size() > 4) stub.resize(4);
  if (stub.find_first_of(kStubForbidden) == std::string::npos) return true;
  platform::MsgBox(boxes, "Not valid characters for a filename.");
  stub.clear();
  return false;
}

bool ApplyExportNameRules(std::string& name, platform::MessageBoxes& boxes) {
  if (name.empty()) return true;
  if (!CheckValidName(name, boxes)) return false;
  // "report" becomes "report.txt"; "report." already has a dot and stays as it is.
  if (name.find('.') == std::string::npos) name += ".txt";
  return true;
}

bool ApplyRenameNameRules(std::string& name, const std::string& oldName, platform::MessageBoxes& boxes) {
  if (name.empty()) return true;
  if (!CheckValidName(name, boxes)) return false;
  // With the old name "a.dat", "b" becomes "b.dat"; if the old name has no dot, "b" stays bare.
  if (name.find('.') == std::string::npos && oldName.find('.') != std::string::npos)
    name += "." + ExtensionOf(oldName);
  return true;
}

std::string ExtensionOf(const std::string& name) {
  // The first dot counts, not the last: "a.b.c" gives "b.c".
  size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string NumberedBase(const std::string& stub, int16_t k) {
  char digits[8];
  // Pads with zeros, so stub "zorb" and 7 give "zorb0007". Any int16_t fits the buffer: the
  // longest, -32768, takes six characters and the terminator.
  std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(k));
  return stub + digits;
}

std::string StoredName(const std::string& name) {
  size_t end = name.find_last_not_of('.');
  // A name made up of dots alone, or an empty one, is returned unchanged.
  return end == std::string::npos ? name : name.substr(0, end + 1);
}

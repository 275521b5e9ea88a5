/*
 * Holds one unowned pointer to the current box; a hidden box serves at first and again after a
 * null.
 */
#include "platform/ProgressBox.h"

namespace platform {
namespace {
ProgressBox*& Installed() {
  static HiddenProgressBox fallback;
  static ProgressBox* current = &fallback;
  return current;
}
}  // namespace

ProgressBox& CurrentProgressBox() { return *Installed(); }

void SetProgressBox(ProgressBox* box) {
  static HiddenProgressBox fallback;
  Installed() = box ? box : &fallback;
}

}  // namespace platform

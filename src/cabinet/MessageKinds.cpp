/*
 * Turns a kind code into the display name that ReadMessageHeader keeps as KindText; a code without
 * a case of its own gives a name too, so callers need no check beforehand.
 */
#include "cabinet/MessageKinds.h"

std::string KindName(int16_t kind) {
  switch (kind) {
    case KIND_NONCABINET: return "Non-cabinet file";
    case KIND_EMAIL: return "E-Mail Message";
    case KIND_FORUM_MESSAGE: return "Forum Message";
    case KIND_FORUM_THREAD: return "Forum Thread";
    case KIND_INFOPLEX: return "Infoplex Message";
    case KIND_ARTICLE: return "Display Article";
    case KIND_ENS_STORY: return "ENS Story";
    case KIND_DIRECTORY: return "Directory";
    case KIND_FOLDER: return "Cabinet Folder";
    default: return "Unknown";  // 12, 13 and every code without a name of its own
  }
}

#pragma once
// The texts of the viewer's header panel Panel3D1 for a loaded message. The four fields below
// the date change caption and meaning with the kind; a table by kind says which.
#include <string>

#include "cabinet/MessageFile.h"

struct ViewerPanel {
  std::string SubjectBox, TypeBox, DateBox;
  std::string ToLabel, ToBox, FromLabel, FromBox;
  std::string ForumLabel, ForumBox, SectionLabel, SectionBox;
};

// Texts are bytes of code page 1252; the date shows in the date style given.
ViewerPanel ViewerPanelOf(const LoadedMessage& message, int16_t dateStyle);

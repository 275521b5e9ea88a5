/*
 * Chooses the point size for the windows by measuring text, and offers the same measurement to
 * callers for other captions. UiFont steps down through the sizes, and AllFit checks each one
 * against the table from FixedCaptions. Each entry's twips become pixels, and CaptionFits compares
 * them with what CaptionNeed measures. A single caption that is too long for its control therefore
 * shrinks the font for all.
 */
#include "widgets/QtUiFont.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include "widgets/QtTwips.h"

namespace {
// Room a control keeps around its caption: a button's bevel and margins, a panel's frame.
constexpr int kButtonPadX = 10, kButtonPadY = 4, kPanelPad = 4;

std::vector<CaptionSpace> MakeCaptions() {
  using K = CaptionSpace::Kind;
  const int hintW = 4035, hintH = 615;
  std::vector<CaptionSpace> all = {
      {"Target Directory for Copy, Move, Etc.:", 3195, 255, K::Label},
      {"Change Target", 1455, 315, K::Button},
      {"Change destination directory for copy and other operations.", hintW, hintH, K::Panel},
      {"Ok", 1035, 315, K::Button},
      {"Cancel", 1035, 315, K::Button},
      {"Ok", 975, 375, K::Button},
      {"Path", 855, 315, K::Button},
      {"Sort", 855, 315, K::Button},
      {"Search", 915, 315, K::Button},
      {"To Cabinet", 1215, 315, K::Button},
      {"Copy", 855, 315, K::Button},
      {"Move", 855, 315, K::Button},
      {"UnSearch", 915, 315, K::Button},
      {"Export", 1215, 315, K::Button},
  };
  for (const char* label : {"Path:", "File:", "Subj:", "Type:", "To:"}) all.push_back({label, 435, 195, K::Label});
  for (const char* label : {"Date:", "From:"}) all.push_back({label, 495, 195, K::Label});
  for (const char* hint :
       {"Click to select. Dbl-Click to see file or move to a subdirectory. Ctl-Click for multiple select. "
        "Shift-Click to select range.",
        "Copy the selected files to the target directory.  To copy ALL the files, use the Copy All menu command or "
        "hit Ctl-F3.",
        "Export the selected files to text files.  To export ALL the files, use the Export All menu command or hit "
        "Ctl-F5.",
        "Copy selected text to clipboard.  If no text is selected, the thing is copied with a header.",
        "You can change the text, but the changes will not be saved to the file cabinet file."})
    all.push_back({hint, hintW, hintH, K::Panel});
  return all;
}

// Twips are converted on each call, so the answer follows the screen's resolution. At 96 dots per
// inch an "Ok" button of 1035 by 315 twips is 69 by 21 pixels, which leaves its text 59 by 17
// after the padding.
bool AllFit(const QFont& font) {
  for (const CaptionSpace& c : FixedCaptions())
    if (!CaptionFits(font, c.text, twips::ToPixelsX(c.widthTwips), twips::ToPixelsY(c.heightTwips), c.kind)) return false;
  return true;
}
}  // namespace

const std::vector<CaptionSpace>& FixedCaptions() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<CaptionSpace> captions = MakeCaptions();
  return captions;
}

// Only a panel uses widthPx; labels and buttons are measured as one unwrapped line.
QSize CaptionNeed(const QFont& font, const QString& text, CaptionSpace::Kind kind, int widthPx) {
  QFontMetrics metrics(font);
  switch (kind) {
    case CaptionSpace::Label:
      return {metrics.horizontalAdvance(text), metrics.height()};
    case CaptionSpace::Button:
      return {metrics.horizontalAdvance(text) + kButtonPadX, metrics.height() + kButtonPadY};
    case CaptionSpace::Panel: {
      // The height is practically unlimited, so the result shows how tall the wrapped text really
      // gets. A panel 269 pixels wide wraps its text at 261.
      QRect room(0, 0, widthPx - 2 * kPanelPad, 1 << 20);
      QRect needed = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text);
      return {needed.width() + 2 * kPanelPad, needed.height() + 2 * kPanelPad};
    }
  }
  return {};
}

bool CaptionFits(const QFont& font, const QString& text, int widthPx, int heightPx, CaptionSpace::Kind kind) {
  const QSize need = CaptionNeed(font, text, kind, widthPx);
  return need.width() <= widthPx && need.height() <= heightPx;
}

QFont UiFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  // Tries 9, 8.5 and so on to 6.5; halves are exact in binary, so the steps don't drift.
  for (double size = 9.0; size > 6.0; size -= 0.5) {
    font.setPointSizeF(size);
    if (AllFit(font)) return font;
  }
  // The floor is returned without a check, so at 6 points a caption may still exceed its control.
  font.setPointSizeF(6.0);
  return font;
}

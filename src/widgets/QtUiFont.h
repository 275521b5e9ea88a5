#pragma once
// The font of every window: the system's sans-serif font at the largest size, from 9 points
// down, at which every fixed caption of the windows fits the control the design gives it.
#include <QFont>
#include <QSize>
#include <QString>
#include <vector>

struct CaptionSpace {
  enum Kind { Label, Button, Panel };  // Panel: a 3-D panel whose caption wraps
  QString text;
  int widthTwips;
  int heightTwips;
  Kind kind;
};

QFont UiFont();
// The captions and hints the windows show in controls of a fixed design size.
const std::vector<CaptionSpace>& FixedCaptions();
// The room a caption needs in a control of that kind (a panel's caption wraps at widthPx).
QSize CaptionNeed(const QFont& font, const QString& text, CaptionSpace::Kind kind, int widthPx);
// True when the text fits a control of that kind and pixel size in the font.
bool CaptionFits(const QFont& font, const QString& text, int widthPx, int heightPx, CaptionSpace::Kind kind);

#pragma once
// Design measures in twips (1440 per inch) to pixels by the screen's logical resolution.
#include <QRect>
#include <QSize>

class QWidget;

namespace twips {

int ToPixelsX(int twips);
int ToPixelsY(int twips);
QSize Size(int width, int height);
QRect Rect(int left, int top, int width, int height);
// Makes a top-level window at least as wide as its title needs at the title bar's font, beside
// the window manager's icon and buttons; its design width stays the least.
void FitTitle(QWidget& window);
int TitleWidth(const QWidget& window);  // the width FitTitle gives at least

}  // namespace twips

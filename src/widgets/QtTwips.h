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
// Places a child at its design position and size (relative to its parent).
void Place(QWidget* widget, int left, int top, int width, int height);

}  // namespace twips

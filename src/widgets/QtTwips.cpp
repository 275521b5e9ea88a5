#include "widgets/QtTwips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace twips {
namespace {
constexpr double kTwipsPerInch = 1440.0;

double DotsPerInch(bool horizontal) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96.0;
  return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}
}  // namespace

int ToPixelsX(int twips) { return static_cast<int>(std::lround(twips * DotsPerInch(true) / kTwipsPerInch)); }
int ToPixelsY(int twips) { return static_cast<int>(std::lround(twips * DotsPerInch(false) / kTwipsPerInch)); }

QSize Size(int width, int height) { return {ToPixelsX(width), ToPixelsY(height)}; }

QRect Rect(int left, int top, int width, int height) {
  return {ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height)};
}

namespace {

// The title bar's font as the platform theme gives it (Qt keeps it under "QTitleBar", and the
// frame's subwindows under "QMdiSubWindowTitleBar"); without one, the application's font.
// The window manager may draw a title bold even so: measured bold, the title has room either way.
QFont TitleFont(const QWidget& window) {
  QFont font = QApplication::font(window.isWindow() ? "QTitleBar" : "QMdiSubWindowTitleBar");
  font.setBold(true);
  return font;
}

}  // namespace

int TitleWidth(const QWidget& window) {
  const QFontMetrics metrics(TitleFont(window));
  // The title, and room for the window's icon and up to three buttons.
  return metrics.horizontalAdvance(window.windowTitle()) + 4 * metrics.height() + 16;
}

void FitTitle(QWidget& window) {
  if (QLayout* layout = window.layout()) {  // a layout that knows the title's width
    layout->invalidate();
    layout->activate();
  }
  const int needed = TitleWidth(window);
  if (window.width() >= needed) return;
  if (window.minimumWidth() == window.maximumWidth()) window.setFixedWidth(needed);
  else window.setMinimumWidth(needed);
  window.resize(needed, window.height());
}

}  // namespace twips

/*
 * Paints each list picture from vector shapes onto a transparent pixmap, with no image files and
 * no cache: every call of ListPicturePixmap draws anew. Render sets up the painter, Draw picks the
 * shapes and colours, and the helpers each set their own pen and brush, so they depend on nothing
 * left by an earlier one. Later shapes cover earlier ones, which makes the drawing order part of
 * the picture.
 */
#include "filelist/QtListPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>

namespace {

constexpr int kSize = 16;
const QColor kOutline(40, 40, 40);

// Outlines sit on half coordinates: a pen 1 wide centred on 1.5 fills the pixel from 1 to 2, where
// a whole coordinate would smear over two pixels under antialiasing.
void DrawFolder(QPainter& p, const QColor& fill) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(fill.darker(115));
  p.drawRect(QRectF(1.5, 3.5, 6, 2));  // the tab
  p.setBrush(fill);
  // Drawn after the tab, so its top edge at 5.5 covers the tab's lower edge.
  p.drawRect(QRectF(1.5, 5.5, 13, 8));
}

void DrawPage(QPainter& p, const QColor& fill) {
  QPolygonF page({{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}});
  p.setPen(QPen(kOutline, 1));
  p.setBrush(fill);
  p.drawPolygon(page);
  // The folded corner; a polyline is not filled, so the page colour stays.
  p.drawPolyline(QPolygonF({{10.5, 1.5}, {10.5, 4.5}, {13.5, 4.5}}));
}

void DrawTextLines(QPainter& p, const QColor& color, int top, int count) {
  p.setPen(QPen(color, 1));
  // Lines are 2 apart: top 6 and count 4 give y 6.5, 8.5, 10.5 and 12.5, inside the page that ends
  // at 14.5.
  for (int i = 0; i < count; ++i) p.drawLine(QPointF(5, top + 2 * i + 0.5), QPointF(12, top + 2 * i + 0.5));
}

void DrawEnvelope(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(255, 250, 220));
  p.drawRect(QRectF(0.5, 3.5, 15, 9));
  p.drawPolyline(QPolygonF({{0.5, 3.5}, {8, 9}, {15.5, 3.5}}));
}

void DrawBubble(QPainter& p, const QRectF& box, const QColor& fill) {
  QPainterPath bubble;
  bubble.addRoundedRect(box, 2.5, 2.5);
  // The tail starts half a pixel inside the box so that the two shapes overlap and can merge. For
  // a box ending at 10.5 its tip is at 13.5.
  QPolygonF tail({{box.left() + 3, box.bottom() - 0.5}, {box.left() + 2, box.bottom() + 3}, {box.left() + 7, box.bottom() - 0.5}});
  bubble.addPolygon(tail);
  p.setPen(QPen(kOutline, 1));
  p.setBrush(fill);
  // Merging first gives one outline; otherwise the box's edge would cross the tail and the overlap
  // would stay unfilled.
  p.drawPath(bubble.simplified());
}

void DrawError(QPainter& p) {
  p.setPen(QPen(QColor(130, 0, 0), 1));
  p.setBrush(QColor(220, 30, 30));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
  p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

void DrawEns(QPainter& p) {
  // A folded newspaper: a page with a bold headline bar.
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(245, 245, 245));
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  p.fillRect(QRectF(3, 4, 10, 2), QColor(20, 60, 160));
  p.setPen(QPen(QColor(110, 110, 110), 1));
  for (int y : {8, 10, 12}) {
    p.drawLine(QPointF(3, y + 0.5), QPointF(7, y + 0.5));
    p.drawLine(QPointF(9, y + 0.5), QPointF(13, y + 0.5));
  }
}

void Draw(QPainter& p, ListPicture picture) {
  // A value without a case here would leave the pixmap fully transparent.
  switch (picture) {
    case ListPicture::Folder:
      DrawFolder(p, QColor(240, 200, 80));
      p.fillRect(QRectF(5, 8, 6, 1), kOutline);  // a drawer handle: a cabinet folder
      break;
    case ListPicture::Directory: DrawFolder(p, QColor(150, 180, 230)); break;
    case ListPicture::Error: DrawError(p); break;
    case ListPicture::Article:
      DrawPage(p, Qt::white);
      p.fillRect(QRectF(5, 4, 4, 1), QColor(20, 60, 160));
      DrawTextLines(p, QColor(120, 120, 120), 6, 4);
      break;
    case ListPicture::ENS: DrawEns(p); break;
    case ListPicture::Thread:
      DrawBubble(p, QRectF(0.5, 0.5, 11, 7), QColor(200, 230, 200));
      DrawBubble(p, QRectF(4.5, 6.5, 11, 6), QColor(170, 210, 250));
      break;
    case ListPicture::Message: DrawBubble(p, QRectF(0.5, 1.5, 15, 9), QColor(200, 230, 200)); break;
    case ListPicture::EMail: DrawEnvelope(p); break;
    case ListPicture::NormalFile: DrawPage(p, QColor(235, 235, 235)); break;
  }
}

QPixmap Render(ListPicture picture) {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap has undefined content, so it is cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Draw(painter, picture);
  return pixmap;
}

size_t Slot(ListPicture picture) { return static_cast<size_t>(picture); }

}  // namespace

QPixmap ListPicturePixmap(ListPicture picture) { return Render(picture); }

const char* ListPictureName(ListPicture picture) {
  // The order must follow the values of ListPicture, which index this array unchecked; it differs
  // from the order of the cases in Draw.
  static constexpr std::array<const char*, 9> names = {"FolderImage",    "ErrorImage",  "ArticleImage",
                                                       "DirectoryImage", "ENSImage",    "ThreadImage",
                                                       "MessageImage",   "EMailImage",  "NormalFileImage"};
  return names[Slot(picture)];
}

/*
 * Keeps the whole text in a dynamic property of the label and derives the visible text and tooltip
 * from it, so a widened label can regain what was cut.
 */
#include "widgets/QtElidedText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

namespace elided {
namespace {
constexpr const char* kFullText = "elidedFullText";
}  // namespace

void SetText(QLabel& label, const QString& text) {
  // Stored first, because Reelide reads it back.
  label.setProperty(kFullText, text);
  Reelide(label);
}

void Reelide(QLabel& label) {
  const QString full = FullText(label);
  const QString shown = label.fontMetrics().elidedText(full, Qt::ElideRight, label.contentsRect().width());
  label.setText(shown);
  label.setToolTip(shown == full ? QString() : full);
}

QString FullText(const QLabel& label) { return label.property(kFullText).toString(); }

}  // namespace elided

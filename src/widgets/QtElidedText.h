#pragma once
// A label's text cut with "…" to the label's width, the whole text in its tooltip; a text
// that fits has no tooltip. The whole text is kept on the label, so a label that changes
// its width shows it again with Reelide.
#include <QString>

class QLabel;

namespace elided {

void SetText(QLabel& label, const QString& text);
void Reelide(QLabel& label);
// The whole text last given to SetText.
QString FullText(const QLabel& label);

}  // namespace elided

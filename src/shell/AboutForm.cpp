#include "shell/AboutForm.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>

#include "shell/FrameSession.h"
#include "widgets/QtTwips.h"
#include "widgets/QtUtf8.h"

AboutForm::AboutForm(QWidget* parent)
    : QDialog(parent),
      label1_(new QLabel("Quire 2.01", this)),
      panel3D1_(new QFrame(this)),
      text1_(new QPlainTextEdit(panel3D1_)),
      command1_(new QPushButton("Ok", this)) {
  setObjectName("AboutForm");
  setWindowTitle("About Quire 2.01");
  // 2850 by 3720 twips outside; the client area keeps the margins of the design.
  setFixedSize(twips::Size(2760, 3615));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);  // no min/max
  label1_->setObjectName("Label1");
  QFont big = label1_->font();
  big.setPointSizeF(big.pointSizeF() * 1.25);
  big.setBold(true);
  label1_->setFont(big);
  label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  twips::Place(label1_, 120, 60, 2115, 435);
  panel3D1_->setObjectName("Panel3D1");
  panel3D1_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  twips::Place(panel3D1_, 240, 360, 2355, 2595);
  text1_->setObjectName("Text1");
  twips::Place(text1_, 180, 600, 1995, 1875);  // inside the panel
  text1_->setPlainText(utf8::Decode(AboutText()).replace("\r\n", "\n"));
  text1_->setReadOnly(true);
  text1_->installEventFilter(this);
  command1_->setObjectName("Command1");
  twips::Place(command1_, 960, 3120, 975, 375);
  command1_->setDefault(true);
  connect(command1_, &QPushButton::clicked, this, &QDialog::accept);
  FitToText();
}

// Measured with the font in force: the box, its panel and the dialog as wide as the longest
// line needs (the support address), so no line is broken or cut; the design size the least.
void AboutForm::FitToText() {
  int longest = 0;
  for (const QString& line : text1_->toPlainText().split('\n'))
    longest = std::max(longest, text1_->fontMetrics().horizontalAdvance(line));
  const int margins = 2 * (text1_->frameWidth() + static_cast<int>(text1_->document()->documentMargin())) +
                      text1_->verticalScrollBar()->sizeHint().width() + 4;
  const int extra = longest + margins - text1_->width();
  if (extra <= 0) return;
  text1_->resize(text1_->width() + extra, text1_->height());
  panel3D1_->resize(panel3D1_->width() + extra, panel3D1_->height());
  command1_->move(command1_->x() + extra / 2, command1_->y());
  setFixedSize(width() + extra, height());
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text1_ && event->type() == QEvent::FocusIn) command1_->setFocus(Qt::OtherFocusReason);
  return QDialog::eventFilter(watched, event);
}

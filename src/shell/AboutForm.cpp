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

AboutForm::AboutForm(const RunContext& run, QWidget* parent)
    : QDialog(parent),
      titleLabel_(new QLabel("Quire 2.01", this)),
      textPanel_(new QFrame(this)),
      aboutText_(new QPlainTextEdit(textPanel_)),
      okButton_(new QPushButton("Ok", this)) {
  setObjectName("AboutForm");
  setWindowTitle("About Quire 2.01");
  // 2850 by 3720 twips outside; the client area keeps the margins of the design.
  setFixedSize(twips::Size(2760, 3615));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);  // no min/max
  titleLabel_->setObjectName("Label1");
  QFont big = titleLabel_->font();
  big.setPointSizeF(big.pointSizeF() * 1.25);
  big.setBold(true);
  titleLabel_->setFont(big);
  titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  twips::Place(titleLabel_, 120, 60, 2115, 435);
  textPanel_->setObjectName("Panel3D1");
  textPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  twips::Place(textPanel_, 240, 360, 2355, 2595);
  aboutText_->setObjectName("Text1");
  twips::Place(aboutText_, 180, 600, 1995, 1875);  // inside the panel
  aboutText_->setPlainText(utf8::Decode(AboutText(run)).replace("\r\n", "\n"));
  aboutText_->setReadOnly(true);
  aboutText_->installEventFilter(this);
  okButton_->setObjectName("Command1");
  twips::Place(okButton_, 960, 3120, 975, 375);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  FitToText();
}

// Measured with the font in force: the box, its panel and the dialog as wide as the longest
// line needs (the support address), so no line is broken or cut; the design size the least.
void AboutForm::FitToText() {
  int longest = 0;
  for (const QString& line : aboutText_->toPlainText().split('\n'))
    longest = std::max(longest, aboutText_->fontMetrics().horizontalAdvance(line));
  const int margins = 2 * (aboutText_->frameWidth() + static_cast<int>(aboutText_->document()->documentMargin())) +
                      aboutText_->verticalScrollBar()->sizeHint().width() + 4;
  const int extra = longest + margins - aboutText_->width();
  if (extra <= 0) return;
  aboutText_->resize(aboutText_->width() + extra, aboutText_->height());
  textPanel_->resize(textPanel_->width() + extra, textPanel_->height());
  okButton_->move(okButton_->x() + extra / 2, okButton_->y());
  setFixedSize(width() + extra, height());
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == aboutText_ && event->type() == QEvent::FocusIn) okButton_->setFocus(Qt::OtherFocusReason);
  return QDialog::eventFilter(watched, event);
}

#include "shell/AboutForm.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "shell/FrameSession.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtUtf8.h"

AboutForm::AboutForm(const RunContext& run, QWidget* parent)
    : QDialog(parent),
      titleLabel_(new QLabel("Quire 2.01", this)),
      textPanel_(new QFrame(this)),
      aboutText_(new QPlainTextEdit(textPanel_)),
      okButton_(new QPushButton("Ok", this)) {
  setObjectName("AboutForm");
  setWindowTitle("About Quire 2.01");
  // 2850 by 3720 twips outside; the client area keeps the margins of the design. The text box
  // is as wide as its longest line needs (the support address), so no line is broken or cut.
  auto* layout = new DesignLayout(this, QSize(2760, 3615), /*fixed=*/true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);  // no min/max
  titleLabel_->setObjectName("Label1");
  QFont big = titleLabel_->font();
  big.setPointSizeF(big.pointSizeF() * 1.25);
  big.setBold(true);
  titleLabel_->setFont(big);
  titleLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  design::Place(titleLabel_, 120, 60, 2115, 435);
  textPanel_->setObjectName("Panel3D1");
  textPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  design::Place(textPanel_, 240, 360, 2355, 2595);
  aboutText_->setObjectName("Text1");
  design::Place(aboutText_, 180, 600, 1995, 1875);  // inside the panel
  aboutText_->setPlainText(utf8::Decode(AboutText(run)).replace("\r\n", "\n"));
  aboutText_->setReadOnly(true);
  aboutText_->installEventFilter(this);
  okButton_->setObjectName("Command1");
  design::Place(okButton_, 960, 3120, 975, 375);
  layout->KeepCentred(okButton_);
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == aboutText_ && event->type() == QEvent::FocusIn) okButton_->setFocus(Qt::OtherFocusReason);
  return QDialog::eventFilter(watched, event);
}

#include "shell/AboutForm.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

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
  // A break opportunity after "@": the address is wider than the box and should not be cut
  // at its last letter.
  text1_->setPlainText(utf8::Decode(AboutText()).replace("\r\n", "\n").replace("@", QString("@") + QChar(0x200B)));
  text1_->setReadOnly(true);
  text1_->installEventFilter(this);
  command1_->setObjectName("Command1");
  twips::Place(command1_, 960, 3120, 975, 375);
  command1_->setDefault(true);
  connect(command1_, &QPushButton::clicked, this, &QDialog::accept);
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text1_ && event->type() == QEvent::FocusIn) command1_->setFocus(Qt::OtherFocusReason);
  return QDialog::eventFilter(watched, event);
}

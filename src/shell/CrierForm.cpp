#include "shell/CrierForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "widgets/QtDesignLayout.h"
#include "widgets/QtTwips.h"
#include "widgets/QtUtf8.h"

namespace {
constexpr int kClientWidth = 2520;  // twips
}  // namespace

CrierForm::CrierForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      crierBox_(new QLabel(this)),
      okButton_(new QPushButton("Ok", this)) {
  setObjectName("CrierForm");
  // 2610 by 1965 twips outside; the client area is what remains inside the frame.
  new DesignLayout(this, QSize(kClientWidth, 1575), /*fixed=*/true);
  crierBox_->setObjectName("CrierBox");
  crierBox_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  crierBox_->setAlignment(Qt::AlignCenter);
  crierBox_->setWordWrap(true);
  design::Place(crierBox_, 120, 120, 2280, 855);
  okButton_->setObjectName("OkButton");
  design::Place(okButton_, 832, 1095, 855, 375);
  okButton_->setVisible(false);
  connect(okButton_, &QPushButton::clicked, this, &CrierForm::ButtonClicked);
}

void CrierForm::ButtonClicked() {
  if (stopping_) {
    stopPressed_ = true;
    return;
  }
  okButton_->setVisible(false);
  hide();
}

void CrierForm::SetCaption(const std::string& caption) {
  setWindowTitle(utf8::Decode(caption));
  twips::FitTitle(*this);  // the design width, or the title's
}

void CrierForm::SetText(const std::string& text) { crierBox_->setText(utf8::Decode(text)); }

void CrierForm::Show() {
  // Shown already by the step before (an operation shows the box at each of its steps): only
  // brought to the front; it was placed when it came up.
  if (isVisible() && !okButton_->isVisible()) return raise();
  PlaceOverParent();
  show();
  raise();
  // Once its Ok shows the box takes the keyboard, so that Enter or Escape closes it (and
  // does not act on the line that has the focus in the list).
  if (okButton_->isVisible()) {
    activateWindow();
    okButton_->setFocus(Qt::OtherFocusReason);
  }
}

void CrierForm::Hide() {
  if (stopping_) {
    stopping_ = false;
    okButton_->setText("Ok");
    okButton_->setVisible(false);
  }
  hide();
}

bool CrierForm::IsVisible() const { return isVisible(); }

void CrierForm::ShowOkButton() {
  stopping_ = false;
  okButton_->setText("Ok");
  okButton_->setVisible(true);
}

void CrierForm::ShowStopButton() {
  stopping_ = true;
  stopPressed_ = false;
  okButton_->setText("Stop");
  okButton_->setVisible(true);
}

void CrierForm::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (okButton_->isVisible() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
    okButton_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CrierForm::PlaceOverParent() {
  if (placed_ || !parentWidget()) return;
  placed_ = true;
  QRect area = parentWidget()->window()->geometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

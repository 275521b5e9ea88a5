#include "filelist/SearchForm.h"

#include <QEvent>
#include <QFocusEvent>
#include <QStatusTipEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>

#include "widgets/Frame.h"
#include "widgets/QtCodePage1252.h"
#include "widgets/QtModal.h"
#include "widgets/QtDesignLayout.h"

namespace {

constexpr int kLabelLeft = 120, kLabelWidth = 915, kBoxLeft = 1080, kRowHeight = 285;
// The text row sits below the recipient's; the date row, the buttons and the dialog's foot
// moved down by one row to make room for it.
constexpr int kRowStep = 360, kTextTop = 840 + kRowStep;
constexpr int kDateTop = 1320 + kRowStep, kDateBoxWidth = 960;
constexpr int kButtonTop = 2160 + kRowStep, kHeight = 2640 + kRowStep;
constexpr const char* kTextHint = "Find messages whose text contains these words";

QLabel* AddLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  design::Place(label, left, top, width, kRowHeight);
  return label;
}

QLineEdit* AddBox(QWidget* parent, const char* name, int left, int top, int width) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  design::Place(box, left, top, width, kRowHeight);
  return box;
}

std::string Bytes(const QLineEdit* box) { return cp1252::Encode(box->text()); }

}  // namespace

SearchForm::SearchForm(QWidget* parent, Frame* frame) : QDialog(parent), frame_(frame) {
  setObjectName("SearchForm");
  setWindowTitle("Search");
  new DesignLayout(this, QSize(3690, kHeight), /*fixed=*/true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);  // no min/max
  subjectBox_ = AddTextRow("Label3", "Subject:", "SubjectBox", 120);
  senderBox_ = AddTextRow("Label4", "Sender:", "SenderBox", 480);
  recipBox_ = AddTextRow("Label5", "Recipient:", "RecipBox", 840);
  textBox_ = AddTextRow("Label10", "Text contains:", "TextBox", kTextTop);
  textLabel_ = findChild<QLabel*>("Label10");
  textBox_->setStatusTip(kTextHint);
  textLabel_->setStatusTip(kTextHint);
  afterBox_ = AddDateBox("Label7", "After:", kLabelLeft, "AfterBox", "Label9");
  beforeBox_ = AddDateBox("Label6", "Before:", 1920, "BeforeBox", "Label8");
  okButton_ = new QPushButton("Ok", this);
  okButton_->setObjectName("OkButton");
  okButton_->setDefault(true);
  design::Place(okButton_, 360, kButtonTop, 1035, 315);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("CancelButton");
  design::Place(cancelButton_, 2280, kButtonTop, 1035, 315);
  okField_ = new QLineEdit("N", this);
  okField_->setObjectName("OkField");
  okField_->setVisible(false);
  connect(okButton_, &QPushButton::clicked, this, &SearchForm::OkClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &SearchForm::reject);  // as Escape and the close
}

QLineEdit* SearchForm::AddTextRow(const char* labelName, const char* caption, const char* boxName, int top) {
  AddLabel(this, labelName, caption, kLabelLeft, top, kLabelWidth);
  return AddBox(this, boxName, kBoxLeft, top, 2430);
}

QLineEdit* SearchForm::AddDateBox(const char* labelName, const char* caption, int left, const char* boxName,
                                  const char* hintName) {
  AddLabel(this, labelName, caption, left, kDateTop, 555);
  QLineEdit* box = AddBox(this, boxName, left + 600, kDateTop, kDateBoxWidth);
  QLabel* hint = AddLabel(this, hintName, "mm/dd/yy", left + 600, kDateTop + kRowHeight + 30, kDateBoxWidth);
  hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  box->installEventFilter(this);
  return box;
}

bool SearchForm::Run() {
  Activate();
  return modal::Exec(*this) == QDialog::Accepted;
}

// An activation starts the dialog over, unconfirmed.
void SearchForm::Activate() {
  setResult(QDialog::Rejected);
  ShowOutcome();
}

bool SearchForm::Confirmed() const { return result() == QDialog::Accepted; }

// OkField shows the outcome ("Y" after Ok, "N" otherwise); nothing reads it back.
void SearchForm::ShowOutcome() { okField_->setText(Confirmed() ? "Y" : "N"); }

void SearchForm::done(int result) {
  setResult(result);
  ShowOutcome();  // before those who hear of the end look
  QDialog::done(result);
}

SearchCriteria SearchForm::Criteria() const {
  return SearchCriteria{Bytes(subjectBox_), Bytes(recipBox_), Bytes(senderBox_),
                        Bytes(afterBox_),   Bytes(beforeBox_), Bytes(textBox_)};
}

void SearchForm::OkClicked() {
  // Enter takes the default button without the date box losing the focus first; the check
  // runs here too, and a refused date keeps the dialog open on its box.
  std::string after = Bytes(afterBox_), before = Bytes(beforeBox_);
  checking_ = true;  // the message box itself takes the focus from the box
  const DateBox refused = CheckDateBoxesOnOk(after, before);
  checking_ = false;
  if (refused != DateBox::None) {
    QLineEdit* box = refused == DateBox::After ? afterBox_ : beforeBox_;
    box->clear();
    box->setFocus(Qt::OtherFocusReason);
    return;
  }
  accept();
}

void SearchForm::CheckDateBox(QLineEdit* box) {
  if (checking_) return;  // the message box itself takes the focus from the box
  checking_ = true;
  std::string text = Bytes(box);
  if (::CheckDateBox(text)) {
    box->setText(cp1252::Decode(text));
    // Refused: the box again for the next try, once the focus change that left it is done.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
  }
  checking_ = false;
}

void SearchForm::SetHint(const QString& hint) {
  if (frame_) frame_->SetHint(hint);
}

// The tips of the controls stop at the dialog, a window of its own: they go on to the frame's
// hint bar from here (the pointer leaving a control sends an empty one).
bool SearchForm::event(QEvent* event) {
  if (event->type() != QEvent::StatusTip) return QDialog::event(event);
  SetHint(static_cast<QStatusTipEvent*>(event)->tip());
  return true;
}

bool SearchForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == afterBox_ || watched == beforeBox_)) {
    auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A menu or another application taking the focus is not leaving the box.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
      CheckDateBox(static_cast<QLineEdit*>(watched));
  }
  return QDialog::eventFilter(watched, event);
}

void SearchForm::changeEvent(QEvent* event) {
  // The window system may report an activation late, after Ok has hidden the dialog; only
  // an activation of the dialog on screen counts.
  if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow()) Activate();
  QDialog::changeEvent(event);
}

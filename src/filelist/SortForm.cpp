/*
 * Builds the sort dialog and turns its radio buttons into a SortChoice and back. Run presets the
 * buttons, shows the dialog modally and reads them again. The checked buttons are the only store
 * of the choice, so what is left selected is still there at the next Run. UpdateKeyOptions has to
 * follow a change of the on/off pair, whether by click or by Preset.
 */
#include "filelist/SortForm.h"

#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

#include "widgets/QtModal.h"
#include "widgets/QtDesignLayout.h"

namespace {

QFrame* MakePanel(QWidget* parent, const char* name, int top, int height) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  design::Place(panel, 240, top, 1815, height);
  return panel;
}

}  // namespace

SortForm::SortForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SortForm");
  setWindowTitle("Sort Options");
  new DesignLayout(this, QSize(2295, 3675), /*fixed=*/true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);  // no min/max
  // The two panels also separate the groups: radio buttons exclude each other only within one
  // parent. The order of the AddOption calls is the order in which the arrow keys walk.
  onOffPanel_ = MakePanel(this, "Panel3D1", 180, 855);
  sortOption_ = AddOption(onOffPanel_, "SortOption", "&Sort", 120);
  noSortOption_ = AddOption(onOffPanel_, "NoSortOption", "Do&n't Sort", 480);
  keyPanel_ = MakePanel(this, "Panel3D2", 1260, 1755);
  dateOption_ = AddOption(keyPanel_, "DateOption", "&Date", 120);
  subjectOption_ = AddOption(keyPanel_, "SubjectOption", "S&ubject", 450);
  fromOption_ = AddOption(keyPanel_, "FromOption", "&From", 780);
  toOption_ = AddOption(keyPanel_, "ToOption", "&To", 1110);
  typeOption_ = AddOption(keyPanel_, "TypeOption", "T&ype of File", 1440);
  okButton_ = new QPushButton("&Ok", this);
  okButton_->setObjectName("OkButton");
  okButton_->setDefault(true);
  design::Place(okButton_, 660, 3180, 915, 315);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  // clicked comes from the user or from click(), not from setChecked, so Preset calls
  // UpdateKeyOptions itself.
  connect(sortOption_, &QRadioButton::clicked, this, &SortForm::UpdateKeyOptions);
  connect(noSortOption_, &QRadioButton::clicked, this, &SortForm::UpdateKeyOptions);
}

QRadioButton* SortForm::AddOption(QFrame* panel, const char* name, const char* caption, int top) {
  auto* option = new QRadioButton(caption, panel);
  option->setObjectName(name);
  design::Place(option, 180, top, 1515, 255);
  option->installEventFilter(this);
  return option;
}

// The arrows step through the options of a panel and choose the one they reach, wherever the
// focus stood (Qt's own walk checks nothing when it starts from an option not chosen).
bool SortForm::eventFilter(QObject* watched, QEvent* event) {
  auto* option = qobject_cast<QRadioButton*>(watched);
  if (!option || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Arrow keys may carry the keypad modifier, so it alone is let through. False hands the key on
  // to the button.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  int step = 0;
  if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left) step = -1;
  if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) step = 1;
  if (step == 0) return false;
  ChooseNeighbour(option, step);
  return true;
}

void SortForm::ChooseNeighbour(QRadioButton* option, int step) {
  const QList<QRadioButton*> options =
      option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  const int count = static_cast<int>(options.size());
  int at = static_cast<int>(options.indexOf(option));
  for (int tries = 1; tries < count; ++tries) {
    // Adding count keeps the index from going negative: from 0 with step -1 and count 5 it gives
    // 4.
    at = (at + step + count) % count;
    QRadioButton* next = options[at];
    if (!next->isEnabled()) continue;
    next->setFocus(Qt::TabFocusReason);
    // click() rather than setChecked, so that the connected UpdateKeyOptions runs.
    if (!next->isChecked()) next->click();
    return;
  }
}

QRadioButton* SortForm::KeyOption(int16_t key) const {
  switch (key) {
    case SORT_SUBJECT: return subjectOption_;
    case SORT_DATE: return dateOption_;
    case SORT_TO: return toOption_;
    case SORT_FROM: return fromOption_;
    case SORT_TYPE: return typeOption_;
    default: return nullptr;
  }
}

std::optional<SortChoice> SortForm::Run(int16_t sortKey, int16_t sortEnabled) {
  Preset(sortKey, sortEnabled);
  // Reset here because the same form is run again after a cancel.
  cancelled_ = false;
  modal::Exec(*this);
  if (cancelled_) return std::nullopt;
  return Choice();
}

void SortForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Closing through the frame keeps the options, so Run goes by this flag and not by the
    // dialog's result.
    cancelled_ = true;
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SortForm::Preset(int16_t sortKey, int16_t sortEnabled) {
  // Starting from the present state means a sortKey out of range, such as 0, leaves the key chosen
  // earlier.
  SortChoice choice = Choice();
  PresetSortChoice(choice, sortKey, sortEnabled);
  // Qt ignores unchecking the checked button of an exclusive group; for "Don't Sort" it is the
  // next line that clears this one.
  sortOption_->setChecked(choice.sortOn);
  noSortOption_->setChecked(!choice.sortOn);
  SelectKey(choice.key);
  UpdateKeyOptions();
}

void SortForm::SelectKey(int16_t key) {
  QRadioButton* wanted = KeyOption(key);
  if (wanted) {
    wanted->setChecked(true);
    return;
  }
  // No key at all: the options of a group can only be cleared together, outside the group.
  for (int16_t k = SORT_SUBJECT; k <= SORT_TYPE; ++k) {
    KeyOption(k)->setAutoExclusive(false);
    KeyOption(k)->setChecked(false);
    KeyOption(k)->setAutoExclusive(true);
  }
}

// The key is 0 when no key option is checked. A disabled option still counts, so the key is kept
// under "Don't Sort".
SortChoice SortForm::Choice() const {
  SortChoice choice;
  choice.sortOn = sortOption_->isChecked();
  choice.key = 0;
  for (int16_t k = SORT_SUBJECT; k <= SORT_TYPE; ++k)
    if (KeyOption(k)->isChecked()) choice.key = k;
  return choice;
}

void SortForm::UpdateKeyOptions() {
  bool enabled = KeyOptionsEnabled(Choice());
  for (int16_t k = SORT_SUBJECT; k <= SORT_TYPE; ++k) KeyOption(k)->setEnabled(enabled);
}

void SortForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateKeyOptions();
  QDialog::changeEvent(event);
}

void SortForm::showEvent(QShowEvent* event) {
  UpdateKeyOptions();
  QDialog::showEvent(event);
}

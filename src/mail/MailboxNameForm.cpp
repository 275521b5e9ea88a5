#include "mail/MailboxNameForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "widgets/QtModal.h"
#include "widgets/QtTwips.h"
#include "widgets/QtUtf8.h"

// The Export dialog's name panel and buttons, without its options.
MailboxNameForm::MailboxNameForm(QWidget* parent)
    : QtNameDialog(parent, "MailboxNameForm", "Export as Mailbox", QSize(3075, 2100)) {
  QFrame* panel = AddSinglePanel({180, 180, 2835, 1215});
  auto* caption = new QLabel("Enter name for mailbox file", panel);
  caption->setAlignment(Qt::AlignCenter);
  twips::Place(caption, 60, 120, 2715, 315);
  AddNewNameBox({180, 600, 2415, 315});
  AddButtons({180, 1560, 1035, 315}, {1980, 1560, 1035, 315});
}

std::optional<std::string> MailboxNameForm::AskName(const std::string& proposed) {
  NewNameBox()->setText(utf8::Decode(proposed));
  NewNameBox()->selectAll();
  NewNameBox()->setFocus();
  modal::Exec(*this);
  if (Cancelled()) return std::nullopt;
  return utf8::Encode(NewNameBox()->text());
}

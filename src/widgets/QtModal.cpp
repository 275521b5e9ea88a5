/*
 * Fits a dialog to its title, then runs it by the installed runner or its own exec.
 */
#include "widgets/QtModal.h"

#include <QDialog>

#include "widgets/QtTwips.h"

namespace modal {
namespace {
// Built on first use, whichever caller comes first.
Runner& Installed() {
  static Runner runner;
  return runner;
}
}  // namespace

int Exec(QDialog& dialog) {
  twips::FitTitle(dialog);
  if (Installed()) return Installed()(dialog);
  return dialog.exec();
}

void SetRunner(Runner runner) { Installed() = std::move(runner); }

}  // namespace modal

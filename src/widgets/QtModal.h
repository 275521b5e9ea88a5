#pragma once
// Every modal dialog of the program runs through Exec, so a test can answer dialogs from a
// script: its runner shows the dialog modeless, acts on it and returns the dialog's result.
#include <functional>

class QDialog;

namespace modal {

using Runner = std::function<int(QDialog&)>;

// QDialog::exec, or the installed runner.
int Exec(QDialog& dialog);
void SetRunner(Runner runner);  // empty: QDialog::exec

}  // namespace modal

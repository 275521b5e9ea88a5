/*
 * Tells a focus change inside the dialog from one caused by switching windows or opening a popup,
 * and builds raised frames, which belong to their parent widget.
 */
#include "fileops/QtDialogParts.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>

bool LeavesForControl(QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QFrame* RaisedPanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return panel;
}

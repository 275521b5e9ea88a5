#pragma once
// Pieces the export and rename dialogs share.
class QEvent;
class QFrame;
class QWidget;

// The focus leaves a box for another control of the dialog (not for another window): the
// moment the box's text is checked.
bool LeavesForControl(QEvent* event);

// A raised 3-D panel.
QFrame* RaisedPanel(QWidget* parent, const char* name);

#pragma once
// What the frame does for its child windows. MainForm implements it; every child receives it
// when it is made and keeps it for its life (the frame outlives its children). A child needs
// nothing else of the frame, so the windows of a room never include the frame itself.
#include <QSize>
#include <QString>
#include <functional>
#include <string>

class QAction;
class QMdiSubWindow;
class QWidget;

class Frame {
 public:
  virtual ~Frame() = default;

  // The hint bar ("" clears it).
  virtual void SetHint(const QString& hint) = 0;
  // Adds a child window and returns its subwindow. A child that is a QtChildMenuProvider
  // shows its own menus in the frame's menu bar while it is the active one.
  virtual QMdiSubWindow* AddChild(QWidget* child) = 0;
  // A new viewer of the message file at dosPath, added and shown; none when there is no file.
  virtual void OpenViewer(const std::string& dosPath) = 0;
  // The message step lines after (or before, step -1) the message at dosPath in the file
  // list, as the list window answers it; "" when there is none.
  using NeighbourFinder = std::function<std::string(const std::string& dosPath, int step)>;
  virtual void SetNeighbourFinder(NeighbourFinder finder) = 0;
  virtual std::string NeighbourMessage(const std::string& dosPath, int step) const = 0;
  virtual void ShowAbout() = 0;
  // The target directory through the directory dialog, as the frame's Change Target does.
  virtual void ChangeTargetDirectory() = 0;
  virtual void ShowSelectFont() = 0;
  // A further pair of date-style check marks: the frame checks them, keeps them in step with
  // its own and connects their triggered().
  virtual void RegisterDateStyleChecks(QAction* american, QAction* european) = 0;
  // The frame's Exit: its children are closed first, then the frame.
  virtual void Exit() = 0;
  // True while the frame's end closes the children: a child that refuses to be closed on its
  // own accepts its close now.
  virtual bool ClosingChildren() const = 0;
  // The frame's outer size in pixels, for a child that places itself by the frame.
  virtual QSize FrameSize() const = 0;
  // Prints text (code page 1252) as one document on the printer in force.
  virtual void PrintText(const std::string& title, const std::string& text) = 0;
};

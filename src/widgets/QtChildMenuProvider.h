#pragma once
// A child window of the frame with a menu bar of its own. While such a child is the active
// one, its menus take the place of the frame's in the frame's menu bar. The child keeps the
// QMenuBar hidden (it is never shown itself); the frame shows its actions.
class QMenuBar;

class QtChildMenuProvider {
 public:
  virtual ~QtChildMenuProvider() = default;
  virtual QMenuBar* ChildMenuBar() = 0;
};

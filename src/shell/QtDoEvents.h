#pragma once
// The GUI's DoEvents: pending events are processed, at most once per interval, so the long
// loops of the core that call DoEvents once per item stay cheap.
class QtDoEvents {
 public:
  static void Install(int intervalMs = 30);
  static void Uninstall();
  // Greater than zero while events are being processed from inside a DoEvents call, that
  // is, while a long operation is on the stack below the current event.
  static int Depth();
};

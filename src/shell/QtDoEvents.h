#pragma once
// The GUI's event turn: pending events are processed, at most once per interval, so the long
// loops of the core that take a turn once per item stay cheap. The frame's start sets it as
// its run's event-turn hook.
#include "platform/DoEvents.h"

class QtDoEvents {
 public:
  static platform::EventTurn Hook(int intervalMs = 30);
  // Greater than zero while events are being processed from inside a DoEvents call, that
  // is, while a long operation is on the stack below the current event.
  static int Depth();
};

/*
 * Runs the event hook on threads not marked as helpers; a full step count triggers it.
 */
#include "platform/DoEvents.h"

namespace platform {
namespace {
thread_local bool helperThread = false;
}  // namespace

void GiveTurn(const EventTurn& turn) {
  if (!helperThread && turn) turn();
}

void MarkHelperThread() { helperThread = true; }

void EventTurns::Turn() {
  left_ = stepsPerTurn_;
  GiveTurn(turn_);
}

}  // namespace platform

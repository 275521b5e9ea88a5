#pragma once
// The process-wide yield: long loops of the core give the window its turn through DoEvents().
// The GUI installs a hook that processes pending events, throttled by the clock. Tight loops
// (the sort's steps) count with EventTurns instead, so a step costs a decrement.
#include <functional>

namespace platform {

void DoEvents();
void SetDoEventsHook(std::function<void()> hook);  // empty: no-op
// Marks the calling thread as one of the helpers of a batch (ParallelChunks): DoEvents does
// nothing there, so a reader shared with the window's thread never calls into the window.
void MarkHelperThread();

// Gives the window its turn once every kStepsPerTurn steps (or as many as given). Steps of a
// few nanoseconds make a turn every few microseconds; the hook's clock decides whether events
// are due. A loop of heavier steps (a file opened at each) takes a turn every few steps.
class EventTurns {
 public:
  static constexpr unsigned kStepsPerTurn = 4096;
  EventTurns() = default;
  explicit EventTurns(unsigned stepsPerTurn) : stepsPerTurn_(stepsPerTurn ? stepsPerTurn : 1), left_(stepsPerTurn_) {}
  void Step() {
    if (--left_ == 0) Turn();
  }

 private:
  void Turn();
  unsigned stepsPerTurn_ = kStepsPerTurn;
  unsigned left_ = kStepsPerTurn;
};

}  // namespace platform

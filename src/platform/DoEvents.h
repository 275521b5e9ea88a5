#pragma once
// The window's turn inside a long loop: the run's event-turn hook (RunContext::DoEvents), handed
// down as an argument to the loops below a run. The GUI's hook processes pending events,
// throttled by the clock. Tight loops (the sort's steps) count with EventTurns instead, so a
// step costs a decrement.
#include <functional>

namespace platform {

// Gives the window its turn; empty: nobody waits for one.
using EventTurn = std::function<void()>;

// Calls turn, unless it is empty or this is a helper thread of a batch.
void GiveTurn(const EventTurn& turn);
// Marks the calling thread as one of the helpers of a batch (ParallelChunks): no turn is
// given there, so a reader shared with the window's thread never calls into the window.
void MarkHelperThread();

// Gives the window its turn once every kStepsPerTurn steps (or as many as given). Steps of a
// few nanoseconds make a turn every few microseconds; the hook's clock decides whether events
// are due. A loop of heavier steps (a file opened at each) takes a turn every few steps.
class EventTurns {
 public:
  static constexpr unsigned kStepsPerTurn = 4096;
  explicit EventTurns(const EventTurn& turn, unsigned stepsPerTurn = kStepsPerTurn)
      : turn_(turn), stepsPerTurn_(stepsPerTurn ? stepsPerTurn : 1), left_(stepsPerTurn_) {}
  void Step() {
    if (--left_ == 0) Turn();
  }

 private:
  void Turn();
  const EventTurn& turn_;
  unsigned stepsPerTurn_;
  unsigned left_;
};

}  // namespace platform

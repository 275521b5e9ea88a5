#include "platform/DoEvents.h"

namespace platform {
namespace {
std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}
thread_local bool helperThread = false;
}  // namespace

void DoEvents() {
  if (!helperThread && Hook()) Hook()();
}

void MarkHelperThread() { helperThread = true; }

void SetDoEventsHook(std::function<void()> hook) { Hook() = std::move(hook); }

void EventTurns::Turn() {
  left_ = stepsPerTurn_;
  DoEvents();
}

}  // namespace platform

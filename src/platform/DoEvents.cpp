#include "platform/DoEvents.h"

namespace platform {
namespace {
std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void DoEvents() {
  if (Hook()) Hook()();
}

void SetDoEventsHook(std::function<void()> hook) { Hook() = std::move(hook); }

void EventTurns::Turn() {
  left_ = stepsPerTurn_;
  DoEvents();
}

}  // namespace platform

#pragma once
// The process-wide yield: long loops of the core call DoEvents() once per step. The GUI
// installs a hook that processes pending events, throttled so a million calls stay cheap.
#include <functional>

namespace platform {

void DoEvents();
void SetDoEventsHook(std::function<void()> hook);  // empty: no-op

}  // namespace platform

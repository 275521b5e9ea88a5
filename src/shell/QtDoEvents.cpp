/*
 * Hands out a throttled event turn and counts, in one process-wide depth, how many of its turns
 * are on the stack.
 */
#include "shell/QtDoEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "platform/DoEvents.h"

namespace {
int depth = 0;

struct DepthGuard {
  DepthGuard() { ++depth; }
  ~DepthGuard() { --depth; }
};
}  // namespace

platform::EventTurn QtDoEvents::Hook(int intervalMs) {
  auto last = std::make_shared<QElapsedTimer>();
  return [last, intervalMs] {
    if (last->isValid() && last->elapsed() < intervalMs) return;
    {
      DepthGuard guard;
      QCoreApplication::processEvents();
    }
    // The interval runs from the end of the processing, so slow events do not bring on the next
    // turn at once.
    last->start();
  };
}

int QtDoEvents::Depth() { return depth; }

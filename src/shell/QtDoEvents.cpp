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

void QtDoEvents::Install(int intervalMs) {
  auto last = std::make_shared<QElapsedTimer>();
  platform::SetDoEventsHook([last, intervalMs] {
    if (last->isValid() && last->elapsed() < intervalMs) return;
    {
      DepthGuard guard;
      QCoreApplication::processEvents();
    }
    last->start();
  });
}

void QtDoEvents::Uninstall() { platform::SetDoEventsHook({}); }

int QtDoEvents::Depth() { return depth; }

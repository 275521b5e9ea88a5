#include "platform/Operations.h"

namespace platform {
namespace {
int& Count() {
  static int count = 0;
  return count;
}
}  // namespace

void BeginOperation() { ++Count(); }

void EndOperation() {
  if (Count() > 0) --Count();  // an unpaired end must not make the count negative
}

int RunningOperations() { return Count(); }

}  // namespace platform

#pragma once
// The count of long operations in progress (a scan, a copy, an export: loops that yield to
// the window system through DoEvents). The frame asks it before it closes, so a close that
// arrives while an operation yields is put off until the operation has ended.
namespace platform {

void BeginOperation();
void EndOperation();
int RunningOperations();

// Holds one operation for the lifetime of the scope.
class OperationScope {
 public:
  OperationScope() { BeginOperation(); }
  ~OperationScope() { EndOperation(); }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;
};

}  // namespace platform

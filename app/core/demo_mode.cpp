#include "app/core/demo_mode.h"

namespace grv {

namespace {
int& counter() {
  static int depth = 0;
  return depth;
}
}  // namespace

int DemoMode::depth() { return counter(); }
void DemoMode::enter() { ++counter(); }
void DemoMode::leave() {
  if (counter() > 0) --counter();
}
void DemoMode::resetForTesting() { counter() = 0; }

}  // namespace grv

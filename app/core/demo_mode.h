#pragma once
// DemoMode: how many demo views are open (the sign-in showcase opens them); active while one is.
namespace grv {

class DemoMode {
 public:
  static int depth();
  static bool active() { return depth() > 0; }
  static void enter();
  // Never goes below 0.
  static void leave();
  static void resetForTesting();
};

}  // namespace grv

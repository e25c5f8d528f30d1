#pragma once
// OfficialTileFallback: counts the failed tiles of the official imagery in one map view. The
// sixth failure (not the fifth) logs "Official imagery unavailable (<label>) — falling back"
// and runs onFallback, once; later failures change nothing. What the fallback does is the
// view's choice.
#include <functional>
#include <string>

namespace grv {

class OfficialTileFallback {
 public:
  static constexpr int kThreshold = 6;

  // label names the view in the log ("garden detail map").
  OfficialTileFallback(std::string label, std::function<void()> onFallback);
  void noteError();
  int errors() const { return errors_; }
  bool triggered() const { return triggered_; }

 private:
  std::string label_;
  std::function<void()> onFallback_;
  int errors_ = 0;
  bool triggered_ = false;
};

}  // namespace grv

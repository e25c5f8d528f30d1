#pragma once
// AppSettings: the app-wide interface mode, held in memory. Every start begins in the simple
// mode; the menus switch it and screens with a simple and a professional form follow it.
// setUiMode announces a change to the listeners only when the mode differs. Used on the event
// loop; the root view owns one instance.
#include <functional>
#include <string>

#include "platform/async/stream.h"

namespace grv {

enum class UiMode { simple, professional, expert };

// "UiMode." followed by the mode's name.
std::string toString(UiMode mode);

class AppSettings {
 public:
  explicit AppSettings(UiMode initial = UiMode::simple) : uiMode_(initial) {}

  UiMode uiMode() const { return uiMode_.value(); }
  // Sets the mode, logs it and tells the listeners; the current mode again changes nothing.
  void setUiMode(UiMode mode);

  Subscription addListener(std::function<void(UiMode)> listener) const;
  Stream<UiMode> changes() const { return uiMode_.stream(); }

 private:
  ValueNotifier<UiMode> uiMode_;
};

}  // namespace grv

#pragma once
// MacWindowService: asks the program around the App to size its main window (content size,
// resize steps of 1 x 1, centred) over the window channel. Staff tools use it.
#include "platform/async/task.h"
#include "platform/channel/binary_messenger.h"

namespace grv {

class MacWindowService {
 public:
  static constexpr const char* kChannel = "grovanthel/window";

  // The messenger of the engine that hosts the App (set at start-up).
  static void setMessenger(BinaryMessenger* messenger);
  static bool hasMessenger();

  // Sends "setContentSize" {"width", "height"} and waits for the answer; fails when the channel
  // call fails (no program, no handler, an error answer).
  static Task<void> setContentSize(double width, double height);
  static Task<void> set1080p() { return setContentSize(1920, 1080); }
};

}  // namespace grv

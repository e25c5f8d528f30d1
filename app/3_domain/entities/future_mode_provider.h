#pragma once
// FutureModeProvider: the app-wide switch of the future mode, in which the garden views show a
// garden some years ahead. Screens listen to it; every setter stores its value at once and
// then schedules one notification to run after the current frame has been drawn.
//
// The domain knows no frames: whoever creates the provider passes the hook that runs a
// callback after the current frame (the view layer passes its post-frame scheduling). Without
// a hook the notification runs at once. A notification that runs after dispose() does
// nothing; one that runs after the provider is gone is dropped safely.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace grv {

class FutureModeProvider {
 public:
  using AfterFrame = std::function<void(std::function<void()> callback)>;
  using Listener = std::function<void()>;
  using ListenerId = std::uint64_t;

  explicit FutureModeProvider(AfterFrame afterFrame = nullptr);
  ~FutureModeProvider();
  FutureModeProvider(const FutureModeProvider&) = delete;
  FutureModeProvider& operator=(const FutureModeProvider&) = delete;

  bool isFutureMode() const { return isFutureMode_; }
  int yearsAhead() const { return yearsAhead_; }
  bool isFutureModeAvailable() const { return isFutureModeAvailable_; }
  // The user's own last choice of the switch, kept while a screen suspends the mode.
  bool futureModeToggled() const { return futureModeToggled_; }
  bool disposed() const { return *disposed_; }

  // The user's switch: sets the mode and remembers the choice.
  void toggleFutureMode(bool on);
  // Sets only the mode (screens that suspend and restore it).
  void setFutureMode(bool on);
  void setFutureModeAvailability(bool available);
  void setYearsAhead(int years);
  // Marks the provider disposed (pending notifications are dropped), then releases the listeners.
  void dispose();

  ListenerId addListener(Listener listener);
  void removeListener(ListenerId id);

 private:
  void notifyAfterFrame();
  static void notifyListeners(const std::shared_ptr<FutureModeProvider*>& alive);

  AfterFrame afterFrame_;
  bool isFutureMode_ = false;
  int yearsAhead_ = 10;
  bool isFutureModeAvailable_ = true;
  bool futureModeToggled_ = false;
  std::shared_ptr<bool> disposed_ = std::make_shared<bool>(false);
  std::shared_ptr<FutureModeProvider*> self_;
  std::map<ListenerId, Listener> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace grv

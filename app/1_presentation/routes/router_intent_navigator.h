#pragma once
// RouterIntentNavigator: opens the pages of the app intents (the own profile, the achievements)
// on a router; the intent's onClosed runs when the page is popped, or at once when the page
// could not be shown.
#include <functional>

#include "app/3_domain/intents/app_intents.h"

namespace grv {

class Router;

class RouterIntentNavigator final : public IntentNavigator {
 public:
  explicit RouterIntentNavigator(std::function<Router&()> router) : router_(std::move(router)) {}
  void push(IntentPage page, std::function<void()> onClosed) override;

 private:
  std::function<Router&()> router_;
};

}  // namespace grv

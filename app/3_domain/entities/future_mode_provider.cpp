#include "app/3_domain/entities/future_mode_provider.h"

#include <vector>

namespace grv {

FutureModeProvider::FutureModeProvider(AfterFrame afterFrame)
    : afterFrame_(std::move(afterFrame)), self_(std::make_shared<FutureModeProvider*>(this)) {}

FutureModeProvider::~FutureModeProvider() { *self_ = nullptr; }

void FutureModeProvider::toggleFutureMode(bool on) {
  isFutureMode_ = on;
  futureModeToggled_ = on;
  notifyAfterFrame();
}

void FutureModeProvider::setFutureMode(bool on) {
  isFutureMode_ = on;
  notifyAfterFrame();
}

void FutureModeProvider::setFutureModeAvailability(bool available) {
  isFutureModeAvailable_ = available;
  notifyAfterFrame();
}

void FutureModeProvider::setYearsAhead(int years) {
  yearsAhead_ = years;
  notifyAfterFrame();
}

void FutureModeProvider::dispose() {
  *disposed_ = true;
  listeners_.clear();
}

FutureModeProvider::ListenerId FutureModeProvider::addListener(Listener listener) {
  const ListenerId id = nextId_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void FutureModeProvider::removeListener(ListenerId id) { listeners_.erase(id); }

void FutureModeProvider::notifyAfterFrame() {
  std::weak_ptr<FutureModeProvider*> self = self_;
  auto callback = [self] {
    auto alive = self.lock();
    if (!alive || !*alive) return;
    if (*(*alive)->disposed_) return;
    notifyListeners(alive);
  };
  if (afterFrame_) {
    afterFrame_(std::move(callback));
  } else {
    callback();
  }
}

void FutureModeProvider::notifyListeners(const std::shared_ptr<FutureModeProvider*>& alive) {
  // A listener may add or remove listeners, dispose the provider or even destroy it while
  // being told: tell the listeners present now, as long as the provider is still in use.
  std::vector<ListenerId> ids;
  ids.reserve((*alive)->listeners_.size());
  for (const auto& [id, _] : (*alive)->listeners_) ids.push_back(id);
  for (ListenerId id : ids) {
    FutureModeProvider* provider = *alive;
    if (!provider || *provider->disposed_) return;
    auto it = provider->listeners_.find(id);
    if (it == provider->listeners_.end()) continue;
    Listener listener = it->second;
    listener();
  }
}

}  // namespace grv

#include "platform/state/state_holder.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {

namespace {
std::atomic<std::uint64_t> gNextId{1};
std::shared_ptr<BlocObserver> gObserver;
}  // namespace

StateHolderBase::StateHolderBase() : id_(gNextId.fetch_add(1)) {
  if (auto* o = blocObserver()) o->onCreate(*this);
}

StateHolderBase::~StateHolderBase() {
  if (deferred_) deferred_->holder = nullptr;
}

void StateHolderBase::runOwned(OwnedWork work) {
  if (auto keep = weak_from_this().lock()) {
    runDeferred(keep);
    work(std::move(keep));
    return;
  }
  if (!deferred_) deferred_ = std::make_shared<Deferred>(Deferred{this, {}, false});
  deferred_->work.push_back(std::move(work));
  if (deferred_->posted) return;
  deferred_->posted = true;
  std::weak_ptr<Deferred> weak = deferred_;
  scheduler().post([weak] {
    auto deferred = weak.lock();
    if (!deferred || !deferred->holder) return;
    deferred->posted = false;
    deferred->holder->runDeferredOrRefuse();
  });
}

void StateHolderBase::runDeferred(const std::shared_ptr<StateHolderBase>& keep) {
  while (deferred_ && !deferred_->work.empty()) {
    auto work = std::move(deferred_->work.front());
    deferred_->work.pop_front();
    work(keep);
  }
}

void StateHolderBase::runDeferredOrRefuse() {
  if (auto keep = weak_from_this().lock()) {
    runDeferred(keep);
    return;
  }
  if (deferred_->work.empty()) return;
  deferred_->work.clear();
  addError(std::make_exception_ptr(std::logic_error(
      typeName() + " runs events and launched work only when a std::shared_ptr owns it (create it with std::make_shared)")));
}

void StateHolderBase::addError(std::exception_ptr error) {
  onError(error);
  if (auto* o = blocObserver()) o->onError(*this, error);
  reportUnhandledTaskError(error, typeName());
}

bool StateHolderBase::markClosed() {
  if (closed_) return false;
  closed_ = true;
  if (deferred_) deferred_->work.clear();
  if (auto* o = blocObserver()) o->onClose(*this);
  return true;
}

void CompositeBlocObserver::onCreate(const StateHolderBase& h) {
  for (auto& o : observers_) o->onCreate(h);
}
void CompositeBlocObserver::onEvent(const StateHolderBase& h, const ValueRef& e) {
  for (auto& o : observers_) o->onEvent(h, e);
}
void CompositeBlocObserver::onChange(const StateHolderBase& h, const ValueRef& c, const ValueRef& n) {
  for (auto& o : observers_) o->onChange(h, c, n);
}
void CompositeBlocObserver::onError(const StateHolderBase& h, std::exception_ptr e) {
  for (auto& o : observers_) o->onError(h, e);
}
void CompositeBlocObserver::onClose(const StateHolderBase& h) {
  for (auto& o : observers_) o->onClose(h);
}

std::shared_ptr<BlocObserver> setBlocObserver(std::shared_ptr<BlocObserver> observer) {
  std::swap(gObserver, observer);
  return observer;
}

BlocObserver* blocObserver() { return gObserver.get(); }

}  // namespace grv

#include "platform/state/state_holder.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "platform/async/task.h"

namespace grv {

namespace {
std::atomic<std::uint64_t> gNextId{1};
std::shared_ptr<BlocObserver> gObserver;
}  // namespace

std::string demangledTypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = (status == 0 && name) ? name : type.name();
  std::free(name);
  return result;
}

StateHolderBase::StateHolderBase() : id_(gNextId.fetch_add(1)) {
  if (auto* o = blocObserver()) o->onCreate(*this);
}

void StateHolderBase::addError(std::exception_ptr error) {
  onError(error);
  if (auto* o = blocObserver()) o->onError(*this, error);
  reportUnhandledTaskError(error, typeName());
}

bool StateHolderBase::markClosed() {
  if (closed_) return false;
  closed_ = true;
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

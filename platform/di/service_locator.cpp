#include "platform/di/service_locator.h"

#include <cxxabi.h>

#include <cstdlib>

namespace grv {

std::string ServiceLocator::describe(const std::type_info& type, std::string_view name) {
  std::string text = demangledTypeName(type);
  if (!name.empty()) text += " (instance \"" + std::string(name) + "\")";
  return text;
}

ServiceNotRegistered ServiceLocator::notRegistered(const std::type_info& type, std::string_view name) {
  return ServiceNotRegistered("no service registered for " + describe(type, name));
}

void ServiceLocator::add(const std::type_info& type, std::string name, Entry entry) {
  std::lock_guard lock(mutex_);
  Key key{type, name};
  if (entries_.contains(key)) throw ServiceAlreadyRegistered(describe(type, name) + " is already registered");
  entries_.emplace(std::move(key), std::move(entry));
}

std::shared_ptr<void> ServiceLocator::resolve(const std::type_info& type, std::string_view name) {
  Key key{type, std::string(name)};
  std::function<std::shared_ptr<void>()> make;
  {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) throw notRegistered(type, name);
    Entry& e = it->second;
    switch (e.kind) {
      case Kind::singleton:
        return e.instance;
      case Kind::factoryParam:
        throw std::logic_error(describe(type, name) + " needs an argument; use getWithParam()");
      case Kind::factory:
        make = e.make;
        break;
      case Kind::lazySingleton:
        if (e.makingOn == std::this_thread::get_id())
          throw std::logic_error("the lazy singleton " + describe(type, name) + " needs itself while being made");
        // Another thread is making it: wait for that one instead of making a second.
        made_.wait(lock, [&] { return !e.makingOn.has_value(); });
        if (e.instance) return e.instance;
        e.makingOn = std::this_thread::get_id();
        make = e.make;
        break;
    }
  }

  std::shared_ptr<void> made;
  try {
    made = make();
    if (!made) throw std::logic_error("the factory of " + describe(type, name) + " returned nothing");
  } catch (...) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.kind == Kind::lazySingleton) it->second.makingOn.reset();
    made_.notify_all();
    throw;
  }

  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.kind == Kind::lazySingleton) {
    it->second.instance = made;
    it->second.makingOn.reset();
    made_.notify_all();
  }
  return made;
}

ServiceLocator& sl() {
  static ServiceLocator instance;
  return instance;
}

}  // namespace grv

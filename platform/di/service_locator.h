#pragma once
// ServiceLocator: process-wide services found by type (and an optional instance name).
//
//   sl().registerLazySingleton<GardenRepository>([] { return std::make_shared<GardenRepositoryImpl>(...); });
//   auto repo = sl().get<GardenRepository>();
//
// Kinds of registration:
//   registerSingleton      an instance made by the caller, handed out as it is;
//   registerLazySingleton  a factory called once, on the first get(); later gets share the object;
//   registerFactory        a factory called on every get() (a new object each time);
//   registerFactoryParam   a factory taking one argument, called on every getWithParam().
// Objects are held as std::shared_ptr. A type (with a name) is registered once: registering it
// again throws ServiceAlreadyRegistered. get() of a missing entry throws ServiceNotRegistered,
// whose text names the type. Factories run without the locator's lock held, so a factory may
// get() its own dependencies; a lazy singleton that needs itself while being made throws.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <thread>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include "platform/result/type_name.h"

namespace grv {

// The readable name of a type ("grv::GardenRepository").

class ServiceNotRegistered : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class ServiceAlreadyRegistered : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class ServiceLocator {
 public:
  ServiceLocator() = default;
  ServiceLocator(const ServiceLocator&) = delete;
  ServiceLocator& operator=(const ServiceLocator&) = delete;

  template <class T>
  void registerSingleton(std::shared_ptr<T> instance, std::string name = {}) {
    if (!instance) throw std::invalid_argument("registerSingleton<" + typeName<T>() + ">: no instance");
    Entry e{Kind::singleton};
    e.instance = std::static_pointer_cast<void>(std::move(instance));
    add<T>(std::move(name), std::move(e));
  }

  template <class T>
  void registerLazySingleton(std::function<std::shared_ptr<T>()> factory, std::string name = {}) {
    Entry e{Kind::lazySingleton};
    e.make = wrap<T>(std::move(factory));
    add<T>(std::move(name), std::move(e));
  }

  template <class T>
  void registerFactory(std::function<std::shared_ptr<T>()> factory, std::string name = {}) {
    Entry e{Kind::factory};
    e.make = wrap<T>(std::move(factory));
    add<T>(std::move(name), std::move(e));
  }

  template <class T, class P>
  void registerFactoryParam(std::function<std::shared_ptr<T>(P)> factory, std::string name = {}) {
    if (!factory) throw std::invalid_argument("registerFactoryParam<" + typeName<T>() + ">: no factory");
    Entry e{Kind::factoryParam};
    e.paramType = &typeid(P);
    e.paramFactory = std::function<std::shared_ptr<T>(P)>(std::move(factory));
    add<T>(std::move(name), std::move(e));
  }

  template <class T>
  bool isRegistered(std::string_view name = {}) const {
    std::lock_guard lock(mutex_);
    return entries_.contains(Key{typeid(T), std::string(name)});
  }

  // True once a lazy singleton has been made (false for other kinds and missing entries).
  template <class T>
  bool isLazySingletonCreated(std::string_view name = {}) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(Key{typeid(T), std::string(name)});
    return it != entries_.end() && it->second.kind == Kind::lazySingleton && it->second.instance;
  }

  template <class T>
  std::shared_ptr<T> get(std::string_view name = {}) {
    return std::static_pointer_cast<T>(resolve(typeid(T), name));
  }

  template <class T, class P>
  std::shared_ptr<T> getWithParam(P param, std::string_view name = {}) {
    std::function<std::shared_ptr<T>(P)> factory;
    {
      std::lock_guard lock(mutex_);
      auto it = entries_.find(Key{typeid(T), std::string(name)});
      if (it == entries_.end()) throw notRegistered(typeid(T), name);
      if (it->second.kind != Kind::factoryParam)
        throw std::logic_error(describe(typeid(T), name) + " takes no argument; use get()");
      auto* f = std::any_cast<std::function<std::shared_ptr<T>(P)>>(&it->second.paramFactory);
      if (!f)
        throw std::logic_error(describe(typeid(T), name) + " takes an argument of type " +
                               demangledTypeName(*it->second.paramType) + ", not " + typeName<P>());
      factory = *f;
    }
    auto made = factory(std::move(param));
    if (!made) throw std::logic_error("the factory of " + describe(typeid(T), name) + " returned nothing");
    return made;
  }

 private:
  enum class Kind { singleton, lazySingleton, factory, factoryParam };
  struct Key {
    std::type_index type;
    std::string name;
    bool operator<(const Key& o) const { return type != o.type ? type < o.type : name < o.name; }
  };
  struct Entry {
    Kind kind;
    std::shared_ptr<void> instance;                  // singleton, made lazy singleton
    std::function<std::shared_ptr<void>()> make;     // lazy singleton, factory
    std::any paramFactory;                           // std::function<std::shared_ptr<T>(P)>
    const std::type_info* paramType = &typeid(void);
    std::optional<std::thread::id> makingOn;         // lazy singleton being made right now, on that thread
  };

  template <class T>
  static std::string typeName() {
    return demangledTypeName(typeid(T));
  }

  template <class T>
  static std::function<std::shared_ptr<void>()> wrap(std::function<std::shared_ptr<T>()> factory) {
    if (!factory) throw std::invalid_argument("registration of " + typeName<T>() + ": no factory");
    return [f = std::move(factory)]() -> std::shared_ptr<void> { return std::static_pointer_cast<void>(f()); };
  }

  template <class T>
  void add(std::string name, Entry entry) {
    add(typeid(T), std::move(name), std::move(entry));
  }
  void add(const std::type_info& type, std::string name, Entry entry);
  std::shared_ptr<void> resolve(const std::type_info& type, std::string_view name);
  static std::string describe(const std::type_info& type, std::string_view name);
  static ServiceNotRegistered notRegistered(const std::type_info& type, std::string_view name);

  mutable std::mutex mutex_;
  std::condition_variable made_;
  std::map<Key, Entry> entries_;
};

// The one locator of the process.
ServiceLocator& sl();

}  // namespace grv

#pragma once
// What every state holder (Cubit, Bloc) shares, and the process-wide observer of them all.
//
// BlocObserver sees every holder through StateHolderBase (type name and id), so diagnostics can
// follow "which holder is loading" without knowing state types. Events and states reach it as
// ValueRef: a typed reference that can be asked for its type name or cast back with as<T>().
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/async/stream.h"

// Qt's `emit` keyword is an empty macro: it would turn `emit(state)` into a no-op expression.
// The build defines QT_NO_EMIT; raise Qt signals with Q_EMIT.
#if defined(emit)
#error "Qt's emit macro is defined: build with QT_NO_EMIT (use Q_EMIT for signals)"
#endif

namespace grv {

// The demangled name of a type ("grv::GardenState").
std::string demangledTypeName(const std::type_info& type);

// A non-owning reference to a value of any type, valid during the observer call only.
class ValueRef {
 public:
  template <class T>
  explicit ValueRef(const T& value) : ptr_(&value), type_(&typeid(T)) {}
  const std::type_info& type() const { return *type_; }
  std::string typeName() const { return demangledTypeName(*type_); }
  // The value when it is exactly a T, else nullptr.
  template <class T>
  const T* as() const {
    return *type_ == typeid(T) ? static_cast<const T*>(ptr_) : nullptr;
  }

 private:
  const void* ptr_;
  const std::type_info* type_;
};

// Holders may be owned by a std::shared_ptr (as screens and the service locator do); a Bloc
// then stays alive while one of its handlers runs (see bloc.h).
class StateHolderBase : public std::enable_shared_from_this<StateHolderBase> {
 public:
  StateHolderBase();
  virtual ~StateHolderBase() = default;
  StateHolderBase(const StateHolderBase&) = delete;
  StateHolderBase& operator=(const StateHolderBase&) = delete;

  // Unique in the process, never reused.
  std::uint64_t id() const { return id_; }
  // The holder's class name ("grv::GardenBloc"). Inside constructors and destructors (so in the
  // observer's onCreate, and in onClose when a holder is closed by its destructor) this is the
  // name of the base class being built or destroyed.
  std::string typeName() const { return demangledTypeName(typeid(*this)); }
  bool isClosed() const { return closed_; }

  // Reports a failure: this holder's onError, the observer's onError, then the process-wide
  // unhandled-failure handler, so that it is never lost.
  void addError(std::exception_ptr error);

 protected:
  virtual void onError(std::exception_ptr /*error*/) {}
  // Marks the holder closed and tells the observer; true the first time only.
  bool markClosed();

 private:
  std::uint64_t id_;
  bool closed_ = false;
};

class BlocObserver {
 public:
  virtual ~BlocObserver() = default;
  virtual void onCreate(const StateHolderBase& /*holder*/) {}
  // An event was added to a Bloc (before it is handled).
  virtual void onEvent(const StateHolderBase& /*holder*/, const ValueRef& /*event*/) {}
  // The state is about to change from `current` to `next`.
  virtual void onChange(const StateHolderBase& /*holder*/, const ValueRef& /*current*/, const ValueRef& /*next*/) {}
  virtual void onError(const StateHolderBase& /*holder*/, std::exception_ptr /*error*/) {}
  virtual void onClose(const StateHolderBase& /*holder*/) {}
};

// Forwards every hook to each of its observers, in the order added.
class CompositeBlocObserver final : public BlocObserver {
 public:
  CompositeBlocObserver() = default;
  explicit CompositeBlocObserver(std::vector<std::shared_ptr<BlocObserver>> observers)
      : observers_(std::move(observers)) {}
  void add(std::shared_ptr<BlocObserver> observer) { observers_.push_back(std::move(observer)); }

  void onCreate(const StateHolderBase& h) override;
  void onEvent(const StateHolderBase& h, const ValueRef& e) override;
  void onChange(const StateHolderBase& h, const ValueRef& c, const ValueRef& n) override;
  void onError(const StateHolderBase& h, std::exception_ptr e) override;
  void onClose(const StateHolderBase& h) override;

 private:
  std::vector<std::shared_ptr<BlocObserver>> observers_;
};

// The process-wide observer (none by default); returns the previous one. Set it at start-up,
// from the loop thread.
std::shared_ptr<BlocObserver> setBlocObserver(std::shared_ptr<BlocObserver> observer);
// The current observer, or nullptr.
BlocObserver* blocObserver();

template <class S>
class Emitter;

// A holder of a state of type S: the current state, and a broadcast stream of the states that
// follow it. States are values; with an operator== an equal state is not emitted again (the
// first emit after construction always goes out, also when equal to the initial state). Each
// emit calls onChange (this holder's, then the observer's) before the state changes.
// Loop thread only.
template <class S>
class StateHolder : public StateHolderBase {
 public:
  explicit StateHolder(S initial) : state_(std::move(initial)), changes_(true) {}
  ~StateHolder() override { closeStates(); }

  const S& state() const { return state_; }
  // The states emitted from now on (not the current one); ends when the holder closes.
  Stream<S> stream() const { return changes_.stream(); }

 protected:
  virtual void onChange(const S& /*current*/, const S& /*next*/) {}

  // Throws StreamStateError after close.
  void emitState(S next) {
    if (isClosed()) throw StreamStateError("Cannot emit new states after calling close");
    if constexpr (std::equality_comparable<S>) {
      if (emitted_ && next == state_) return;
    }
    onChange(state_, next);
    if (auto* o = blocObserver()) o->onChange(*this, ValueRef(state_), ValueRef(next));
    state_ = next;
    emitted_ = true;
    changes_.add(next);  // the local copy: a listener may emit again meanwhile
  }

  // Closes: the observer's onClose, then the state stream ends. Only the first call counts.
  void closeStates() {
    if (markClosed()) changes_.close();
  }

 private:
  friend class Emitter<S>;
  S state_;
  bool emitted_ = false;
  StreamController<S> changes_;
};

}  // namespace grv

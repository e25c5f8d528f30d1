#pragma once
// What every state holder (Cubit, Bloc) shares, and the process-wide observer of them all.
//
// BlocObserver sees every holder through StateHolderBase (type name and id), so diagnostics can
// follow "which holder is loading" without knowing state types. Events and states reach it as
// ValueRef: a typed reference that can be asked for its type name or cast back with as<T>().
#include <concepts>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/result/type_name.h"
#include "platform/state/emitter.h"

// Qt's `emit` keyword is an empty macro: it would turn `emit(state)` into a no-op expression.
// The build defines QT_NO_EMIT; raise Qt signals with Q_EMIT.
#if defined(emit)
#error "Qt's emit macro is defined: build with QT_NO_EMIT (use Q_EMIT for signals)"
#endif

namespace grv {

// A non-owning reference to a value of any type, valid during the observer call only.
class ValueRef {
 public:
  template <class T>
  explicit ValueRef(const T& value) : ptr_(&value), type_(&typeid(T)), active_(activeTypeOf(value)) {}
  const std::type_info& type() const { return *type_; }
  std::string typeName() const { return demangledTypeName(*type_); }
  // For a std::variant, the type of the alternative it holds; else the value's own type. States
  // kept as a variant of kinds (GardenInitial, GardenLoading, ...) are told apart by it.
  const std::type_info& activeType() const { return *active_; }
  std::string activeTypeName() const { return demangledTypeName(*active_); }
  // The value when it is exactly a T, else nullptr.
  template <class T>
  const T* as() const {
    return *type_ == typeid(T) ? static_cast<const T*>(ptr_) : nullptr;
  }

 private:
  template <class T>
  static const std::type_info* activeTypeOf(const T& value) {
    if constexpr (requires { std::variant_size<T>::value; }) {
      return std::visit([](const auto& alt) { return &typeid(alt); }, value);
    } else {
      return &typeid(T);
    }
  }
  const void* ptr_;
  const std::type_info* type_;
  const std::type_info* active_;
};

// Holders that run work which waits (Bloc events, launch()) are owned by a std::shared_ptr (as
// screens and the service locator hold them): each running piece of work holds a reference, so
// the holder lives until its work has returned and is never resumed into freed memory.
class StateHolderBase : public std::enable_shared_from_this<StateHolderBase> {
 public:
  StateHolderBase();
  virtual ~StateHolderBase();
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
  using OwnedWork = std::move_only_function<void(std::shared_ptr<StateHolderBase> keepAlive)>;

  virtual void onError(std::exception_ptr /*error*/) {}
  // Marks the holder closed and tells the observer; true the first time only. Work still
  // waiting for an owner (see runOwned) is dropped.
  bool markClosed();
  // Runs `work` with a reference that keeps this holder alive. With a std::shared_ptr owner it
  // runs at once (after work deferred earlier, so the order is kept). Without one, as inside a
  // constructor before std::make_shared has handed the holder to its owner, it waits for the
  // next turn of the loop (the default scheduler's post()); a holder that still has no shared
  // owner then refuses it: a std::logic_error goes to addError() and the work is dropped.
  void runOwned(OwnedWork work);

 private:
  struct Deferred {
    StateHolderBase* holder;
    std::deque<OwnedWork> work;
    bool posted = false;
  };
  void runDeferred(const std::shared_ptr<StateHolderBase>& keep);
  void runDeferredOrRefuse();

  std::uint64_t id_;
  bool closed_ = false;
  std::shared_ptr<Deferred> deferred_;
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
  using EmitterStatePtr = std::shared_ptr<detail::EmitterState<S>>;

  virtual void onChange(const S& /*current*/, const S& /*next*/) {}

  // The one way for a holder to run work that waits:
  //
  //   void GardenCubit::load(std::string id) {
  //     launch([this, id](Emitter<GardenState>& emit) -> Task<void> {
  //       auto gardens = co_await repo_->gardens(id);
  //       emit(GardenState::loaded(std::move(gardens)));
  //     });
  //   }
  //
  // `work` is called as work(Emitter<S>&) and returns Task<void>; it is kept alive until its
  // task ends, so a lambda with captures is safe here. The holder must be owned by a
  // std::shared_ptr: the work holds it alive until it returns (called from the constructor,
  // the work starts on the next turn of the loop, see runOwned()). After close() the emitter is
  // done and its emits are dropped; the work can stop early on emit.isDone(). A failure
  // escaping the work goes to addError(). Throws StreamStateError after close().
  template <class F>
    requires std::is_invocable_r_v<Task<void>, F&, Emitter<S>&>
  void launch(F work) {
    if (isClosed()) throw StreamStateError("Cannot launch work after calling close");
    auto fn = std::make_shared<F>(std::move(work));
    runOwned([this, fn](std::shared_ptr<StateHolderBase> keep) {
      spawn(runLaunched<F>(std::move(keep), newEmitterState(), fn));
    });
  }

  // An emitter of this holder, done when the holder closes (see finishEmitter()).
  EmitterStatePtr newEmitterState() {
    auto st = std::make_shared<detail::EmitterState<S>>();
    st->holder = this;
    active_.push_back(st);
    return st;
  }
  // Marks an emitter done once its work has returned.
  void finishEmitter(const EmitterStatePtr& st) {
    st->finish();
    std::erase(active_, st);
  }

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

  // Closes: the observer's onClose, every emitter becomes done (work waiting in onEach/forEach
  // ends), then the state stream ends. Only the first call counts.
  void closeStates() {
    if (!markClosed()) return;
    auto active = std::move(active_);
    active_.clear();
    for (auto& st : active) st->finish();
    changes_.close();
  }

 private:
  friend class Emitter<S>;

  template <class F>
  static Task<void> runLaunched(std::shared_ptr<StateHolderBase> keep, EmitterStatePtr st, std::shared_ptr<F> fn) {
    Emitter<S> emitter(st);
    std::exception_ptr failure;
    try {
      co_await (*fn)(emitter);
    } catch (...) {
      failure = std::current_exception();
    }
    auto* self = static_cast<StateHolder*>(keep.get());
    self->finishEmitter(st);
    if (failure) self->addError(failure);
  }

  S state_;
  bool emitted_ = false;
  StreamController<S> changes_;
  std::vector<EmitterStatePtr> active_;
};

}  // namespace grv

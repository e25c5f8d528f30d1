#pragma once
// Bloc<E, S>: a state holder driven by events.
//
// Events are a std::variant of plain event structs (or a single event type); each kind gets one
// handler, registered in the constructor with on<Kind>(handler, transformer):
//
//   struct LoadGardens { std::string userId; };
//   struct DeleteGarden { int id; };
//   using GardenEvent = std::variant<LoadGardens, DeleteGarden>;
//
//   class GardenBloc : public Bloc<GardenEvent, GardenState> {
//    public:
//     explicit GardenBloc(std::shared_ptr<GardenRepository> repo) : Bloc(GardenState{}), repo_(repo) {
//       on<LoadGardens>([this](LoadGardens e, Emitter<GardenState>& emit) { return load(e, emit); }, restartable());
//       on<DeleteGarden>([this](DeleteGarden e, Emitter<GardenState>& emit) { return remove(e, emit); }, sequential());
//     }
//    private:
//     Task<void> load(LoadGardens e, Emitter<GardenState>& emit);   // event by value
//   };
//
// A handler is a coroutine `Task<void>(const Kind&, Emitter<S>&)`; declare the event parameter
// by value in the coroutine itself (the emitter reference stays valid until the handler ends).
// add() starts the handler at once (it runs up to its first suspension inside add()).
//
// Transformers decide what happens when events of one kind come while earlier ones of that
// kind are still being handled:
//   concurrent()  (default) all run at once;
//   sequential()  one after another, in the order added;
//   droppable()   an event that comes while one is handled is dropped;
//   restartable() a new event cancels the older handler: its emitter becomes done, so its
//                 later emits are ignored; it can check emit.isDone() to stop early.
// A coroutine cannot be stopped from outside: a cancelled handler runs on until it returns.
//
// close() (also done by the destructor) makes every emitter done, drops queued events and ends
// the state stream; add() after close() throws StreamStateError.
//
// Lifetime: a handler that resumes after a suspension may touch the bloc's members. When the
// bloc is owned by a std::shared_ptr, each running handler holds a reference, so the bloc lives
// until its handlers have returned; close() it when done with it, so that handlers waiting on
// streams (emit.onEach/forEach) end. A bloc not owned by a shared_ptr must outlive its handlers. A failure escaping a handler
// goes to addError() (onError of the bloc and of the observer, then the process-wide handler).
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/async/task.h"
#include "platform/state/state_holder.h"

namespace grv {

struct EventTransformer {
  enum class Kind { concurrent, sequential, droppable, restartable };
  Kind kind = Kind::concurrent;
};
inline EventTransformer concurrent() { return {EventTransformer::Kind::concurrent}; }
inline EventTransformer sequential() { return {EventTransformer::Kind::sequential}; }
inline EventTransformer droppable() { return {EventTransformer::Kind::droppable}; }
inline EventTransformer restartable() { return {EventTransformer::Kind::restartable}; }

namespace detail {

template <class S>
struct EmitterState {
  StateHolder<S>* holder = nullptr;  // cleared when the bloc closes
  bool done = false;
  std::vector<std::function<void()>> onDone;
  void finish() {
    if (done) return;
    done = true;
    holder = nullptr;
    auto callbacks = std::move(onDone);
    for (auto& f : callbacks) f();
  }
};

// Suspends until woken (by a stream ending or an emitter becoming done).
struct Wakeup {
  std::coroutine_handle<> handle;
  bool woken = false;
  void wake() {
    if (woken) return;
    woken = true;
    if (auto h = std::exchange(handle, nullptr)) h.resume();
  }
  struct Awaiter {
    std::shared_ptr<Wakeup> w;
    bool await_ready() const noexcept { return w->woken; }
    void await_suspend(std::coroutine_handle<> h) noexcept { w->handle = h; }
    void await_resume() const noexcept {}
  };
};

template <class V>
struct VariantTraits : std::false_type {};
template <class... Ts>
struct VariantTraits<std::variant<Ts...>> : std::true_type {
  template <class T>
  static constexpr std::size_t indexOf() {
    constexpr bool matches[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
      if (matches[i]) return i;
    return sizeof...(Ts);
  }
};

}  // namespace detail

// Hands states from a Bloc handler to its bloc. Done once the handler returned, the bloc
// closed, or (restartable) a newer event took over; emits are then ignored.
template <class S>
class Emitter {
 public:
  explicit Emitter(std::shared_ptr<detail::EmitterState<S>> state) : state_(std::move(state)) {}

  void operator()(S next) const { emit(std::move(next)); }
  void emit(S next) const {
    if (auto* holder = state_->holder; holder && !state_->done) holder->emitState(std::move(next));
  }
  bool isDone() const { return state_->done; }

  // Follows a stream: calls onData for each value until the stream ends or this emitter is
  // done, then returns. An error of the stream goes to onError when given; else it ends the
  // wait and is thrown (as is a failure thrown by onData).
  template <class T>
  Task<void> onEach(Stream<T> stream, std::function<void(const T&)> onData,
                    std::function<void(std::exception_ptr)> onError = {}) const {
    auto wake = std::make_shared<detail::Wakeup>();
    auto failure = std::make_shared<std::exception_ptr>();
    auto st = state_;
    auto fail = [wake, failure](std::exception_ptr e) {
      if (!*failure) *failure = std::move(e);
      wake->wake();
    };
    Subscription sub = stream.listen(
        [st, onData, fail](const T& v) {
          if (st->done) return;
          try {
            onData(v);
          } catch (...) {
            fail(std::current_exception());
          }
        },
        [onError, fail](std::exception_ptr e) {
          if (onError) {
            onError(e);
          } else {
            fail(e);
          }
        },
        [wake] { wake->wake(); });
    st->onDone.push_back([wake] { wake->wake(); });
    if (st->done) wake->wake();
    detail::Wakeup::Awaiter awaiter{wake};
    co_await std::move(awaiter);
    sub.cancel();
    if (*failure) std::rethrow_exception(*failure);
  }

  // Like onEach, emitting toState(value) for each value.
  template <class T>
  Task<void> forEach(Stream<T> stream, std::function<S(const T&)> toState,
                     std::function<void(std::exception_ptr)> onError = {}) const {
    auto self = *this;
    return onEach<T>(std::move(stream), [self, toState](const T& v) { self.emit(toState(v)); }, std::move(onError));
  }

 private:
  std::shared_ptr<detail::EmitterState<S>> state_;
};

template <class E, class S>
class Bloc : public StateHolder<S> {
 public:
  using Handler = std::function<Task<void>(const E&, Emitter<S>&)>;

  explicit Bloc(S initial) : StateHolder<S>(std::move(initial)) {}
  ~Bloc() override { close(); }

  // Registers the handler of one kind of event (one handler per kind; a second one throws
  // std::logic_error). `handler` is called as handler(const Kind&, Emitter<S>&) -> Task<void>.
  template <class Kind, class H>
  void on(H handler, EventTransformer transformer = concurrent()) {
    const std::size_t index = indexOf<Kind>();
    if (slots_.empty()) slots_.resize(kindCount());
    if (slots_[index]) throw std::logic_error("on<" + demangledTypeName(typeid(Kind)) + "> was called twice");
    auto slot = std::make_shared<Slot>();
    slot->transformer = transformer;
    if constexpr (detail::VariantTraits<E>::value) {
      slot->handler = [h = std::move(handler)](const E& e, Emitter<S>& emit) -> Task<void> {
        return h(std::get<Kind>(e), emit);
      };
    } else {
      slot->handler = [h = std::move(handler)](const E& e, Emitter<S>& emit) -> Task<void> { return h(e, emit); };
    }
    slots_[index] = std::move(slot);
  }

  // Hands an event to its handler (after the observer's onEvent). Throws StreamStateError after
  // close() and std::logic_error when no handler is registered for the event's kind.
  void add(E event) {
    if (this->isClosed()) throw StreamStateError("Cannot add new events after calling close");
    const std::size_t index = indexOfEvent(event);
    if (index >= slots_.size() || !slots_[index])
      throw std::logic_error("add(" + eventTypeName(event) + ") was called without a registered event handler");
    if (auto* o = blocObserver()) {
      if constexpr (detail::VariantTraits<E>::value) {
        std::visit([&](const auto& alt) { o->onEvent(*this, ValueRef(alt)); }, event);
      } else {
        o->onEvent(*this, ValueRef(event));
      }
    }
    auto slot = slots_[index];
    switch (slot->transformer.kind) {
      case EventTransformer::Kind::concurrent: start(slot, std::move(event)); break;
      case EventTransformer::Kind::droppable:
        if (slot->running == 0) start(slot, std::move(event));
        break;
      case EventTransformer::Kind::restartable:
        if (slot->latest) slot->latest->finish();
        start(slot, std::move(event));
        break;
      case EventTransformer::Kind::sequential:
        slot->queue.push_back(std::move(event));
        if (!slot->draining) {
          slot->draining = true;
          spawn(drain(link_, slot));
        }
        break;
    }
  }

  // See the top of this file. Closing twice is allowed.
  void close() {
    if (this->isClosed()) return;
    link_->bloc = nullptr;
    for (auto& slot : slots_) {
      if (!slot) continue;
      slot->queue.clear();
      slot->latest.reset();
    }
    auto active = std::move(active_);
    active_.clear();
    for (auto& st : active) st->finish();
    this->closeStates();
  }

 private:
  struct Link {
    Bloc* bloc;
  };
  struct Slot {
    Handler handler;
    EventTransformer transformer;
    int running = 0;
    bool draining = false;
    std::deque<E> queue;
    std::shared_ptr<detail::EmitterState<S>> latest;
  };
  using EmitterStatePtr = std::shared_ptr<detail::EmitterState<S>>;

  static constexpr std::size_t kindCount() {
    if constexpr (detail::VariantTraits<E>::value) {
      return std::variant_size_v<E>;
    } else {
      return 1;
    }
  }
  template <class Kind>
  static constexpr std::size_t indexOf() {
    if constexpr (detail::VariantTraits<E>::value) {
      constexpr std::size_t i = detail::VariantTraits<E>::template indexOf<Kind>();
      static_assert(i < std::variant_size_v<E>, "on<Kind>: Kind is not one of the bloc's events");
      return i;
    } else {
      static_assert(std::is_same_v<Kind, E>, "on<Kind>: Kind is not the bloc's event type");
      return 0;
    }
  }
  static std::size_t indexOfEvent(const E& event) {
    if constexpr (detail::VariantTraits<E>::value) {
      return event.index();
    } else {
      return 0;
    }
  }
  static std::string eventTypeName(const E& event) {
    if constexpr (detail::VariantTraits<E>::value) {
      return std::visit([](const auto& alt) { return demangledTypeName(typeid(alt)); }, event);
    } else {
      return demangledTypeName(typeid(E));
    }
  }

  EmitterStatePtr newEmitter(const std::shared_ptr<Slot>& slot) {
    auto st = std::make_shared<detail::EmitterState<S>>();
    st->holder = this;
    active_.push_back(st);
    if (slot->transformer.kind == EventTransformer::Kind::restartable) slot->latest = st;
    return st;
  }

  void finished(const EmitterStatePtr& st) {
    std::erase(active_, st);
  }

  void start(const std::shared_ptr<Slot>& slot, E event) {
    spawn(run(link_, slot, newEmitter(slot), std::move(event)));
  }

  static Task<void> run(std::shared_ptr<Link> link, std::shared_ptr<Slot> slot, EmitterStatePtr st, E event) {
    // Keeps a shared-owned bloc alive until the handler returns.
    std::shared_ptr<StateHolderBase> keep = link->bloc ? link->bloc->weak_from_this().lock() : nullptr;
    ++slot->running;
    Emitter<S> emitter(st);
    std::exception_ptr failure;
    try {
      co_await slot->handler(event, emitter);
    } catch (...) {
      failure = std::current_exception();
    }
    --slot->running;
    st->finish();
    if (Bloc* bloc = link->bloc) {
      bloc->finished(st);
      if (slot->latest == st) slot->latest.reset();
      if (failure) bloc->addError(failure);
    } else if (failure) {
      reportUnhandledTaskError(failure, "handler of a closed bloc");
    }
  }

  static Task<void> drain(std::shared_ptr<Link> link, std::shared_ptr<Slot> slot) {
    while (link->bloc && !slot->queue.empty()) {
      E event = std::move(slot->queue.front());
      slot->queue.pop_front();
      auto st = link->bloc->newEmitter(slot);
      co_await run(link, slot, st, std::move(event));
    }
    slot->draining = false;
  }

  std::shared_ptr<Link> link_ = std::make_shared<Link>(Link{this});
  std::vector<std::shared_ptr<Slot>> slots_;
  std::vector<EmitterStatePtr> active_;
};

}  // namespace grv

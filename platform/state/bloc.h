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
// add() starts the handler at once (it runs up to its first suspension inside add()), when a
// shared owner exists (see Lifetime below).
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
// Lifetime: a handler that resumes after a suspension may touch the bloc's members, so a bloc
// is owned by a std::shared_ptr (std::make_shared) and each running handler holds a reference:
// the bloc lives until its handlers have returned. close() it when done with it, so that
// handlers waiting on streams (emit.onEach/forEach) end. An event added before a shared owner
// exists (in the constructor) waits for the next turn of the loop, ahead of later events; a
// bloc that still has no shared owner then refuses it (a std::logic_error to addError()). A
// failure escaping a handler goes to addError() (onError of the bloc and of the observer, then
// the process-wide handler).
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
#include "platform/state/emitter.h"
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
  // close() and std::logic_error when no handler is registered for the event's kind. Without a
  // shared owner yet the event waits (see Lifetime at the top of this file).
  void add(E event) {
    if (this->isClosed()) throw StreamStateError("Cannot add new events after calling close");
    const std::size_t index = indexOfEvent(event);
    if (index >= slots_.size() || !slots_[index])
      throw std::logic_error("add(" + eventTypeName(event) + ") was called without a registered event handler");
    this->runOwned([this, index, event = std::move(event)](std::shared_ptr<StateHolderBase> keep) mutable {
      dispatch(slots_[index], std::move(event), std::move(keep));
    });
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
  using EmitterStatePtr = typename StateHolder<S>::EmitterStatePtr;
  using KeepAlive = std::shared_ptr<StateHolderBase>;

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

  void dispatch(const std::shared_ptr<Slot>& slot, E event, KeepAlive keep) {
    if (auto* o = blocObserver()) {
      if constexpr (detail::VariantTraits<E>::value) {
        std::visit([&](const auto& alt) { o->onEvent(*this, ValueRef(alt)); }, event);
      } else {
        o->onEvent(*this, ValueRef(event));
      }
    }
    switch (slot->transformer.kind) {
      case EventTransformer::Kind::concurrent: start(slot, std::move(event), std::move(keep)); break;
      case EventTransformer::Kind::droppable:
        if (slot->running == 0) start(slot, std::move(event), std::move(keep));
        break;
      case EventTransformer::Kind::restartable:
        if (slot->latest) slot->latest->finish();
        start(slot, std::move(event), std::move(keep));
        break;
      case EventTransformer::Kind::sequential:
        slot->queue.push_back(std::move(event));
        if (!slot->draining) {
          slot->draining = true;
          spawn(drain(link_, std::move(keep), slot));
        }
        break;
    }
  }

  EmitterStatePtr newEmitter(const std::shared_ptr<Slot>& slot) {
    auto st = this->newEmitterState();
    if (slot->transformer.kind == EventTransformer::Kind::restartable) slot->latest = st;
    return st;
  }

  void start(const std::shared_ptr<Slot>& slot, E event, KeepAlive keep) {
    spawn(run(link_, std::move(keep), slot, newEmitter(slot), std::move(event)));
  }

  // `keep` holds the bloc alive until the handler returns.
  static Task<void> run(std::shared_ptr<Link> link, [[maybe_unused]] KeepAlive keep, std::shared_ptr<Slot> slot,
                        EmitterStatePtr st, E event) {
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
      bloc->finishEmitter(st);
      if (slot->latest == st) slot->latest.reset();
      if (failure) bloc->addError(failure);
    } else if (failure) {
      reportUnhandledTaskError(failure, "handler of a closed bloc");
    }
  }

  static Task<void> drain(std::shared_ptr<Link> link, KeepAlive keep, std::shared_ptr<Slot> slot) {
    while (link->bloc && !slot->queue.empty()) {
      E event = std::move(slot->queue.front());
      slot->queue.pop_front();
      auto st = link->bloc->newEmitter(slot);
      co_await run(link, keep, slot, st, std::move(event));
    }
    slot->draining = false;
  }

  std::shared_ptr<Link> link_ = std::make_shared<Link>(Link{this});
  std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace grv

#pragma once
// Streams of values on the event loop.
//
// StreamController<T> feeds a Stream<T>. A single-subscription controller allows one listener
// (ever: a second listen() throws StreamStateError, also after the first one cancelled) and
// keeps the events added before it arrives; a broadcast controller allows any number of
// listeners and delivers only to those present.
//
// Delivery is synchronous and in the order added. Reentrancy: an event added (or a close())
// while the controller is delivering, e.g. from inside a listener, is queued and delivered
// after the current one has reached every listener, so every listener sees the events in the
// same order. A listener added during a delivery gets the next event, not the current one; a
// listener cancelled during a delivery gets nothing more. A failure thrown by a listener goes
// to the unhandled-failure handler (task.h) and does not stop the delivery to the others; so
// does an error event that reaches a listener without an error callback.
//
// A Subscription cancels when cancel() is called or when it is destroyed.
// Operators (map, asyncMap, where, distinct, debounce) make new streams; each listener of such a
// stream gets its own subscription to the source. A failure thrown by an operator's function
// reaches the listener as an error event.
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {

class StreamStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What a listener receives.
template <class T>
struct Sink {
  std::function<void(const T&)> data;
  std::function<void(std::exception_ptr)> error;
  std::function<void()> done;
};

class Subscription {
 public:
  struct State {
    bool active = true;
    std::function<void()> onCancel;
    void cancel() {
      if (!active) return;
      active = false;
      if (auto f = std::move(onCancel)) f();
    }
  };

  Subscription() = default;
  explicit Subscription(std::shared_ptr<State> s) : state_(std::move(s)) {}
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      cancel();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (state_) state_->cancel();
  }
  // True until cancelled or until the stream said it is done.
  bool isActive() const { return state_ && state_->active; }
  // Lets the subscription live on without an owner (it then ends with its stream).
  void detach() { state_.reset(); }
  std::shared_ptr<State> state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

namespace detail {
template <class T>
void forwardError(const Sink<T>& out, std::exception_ptr e) {
  if (out.error) {
    out.error(std::move(e));
  } else {
    reportUnhandledTaskError(std::move(e), "stream operator");
  }
}
}  // namespace detail

template <class T>
class Stream {
 public:
  using ListenFn = std::function<Subscription(Sink<T>)>;

  Stream() = default;
  explicit Stream(ListenFn fn, bool broadcast = false) : listen_(std::move(fn)), broadcast_(broadcast) {}

  bool isValid() const { return static_cast<bool>(listen_); }
  bool isBroadcast() const { return broadcast_; }

  Subscription listen(Sink<T> sink) const {
    if (!listen_) throw StreamStateError("Stream has no source");
    return listen_(std::move(sink));
  }
  Subscription listen(std::function<void(const T&)> onData, std::function<void(std::exception_ptr)> onError = {},
                      std::function<void()> onDone = {}) const {
    return listen(Sink<T>{std::move(onData), std::move(onError), std::move(onDone)});
  }

  template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
  Stream<U> map(F f) const {
    auto src = *this;
    return Stream<U>(
        [src, f](Sink<U> out) {
          auto shared = std::make_shared<Sink<U>>(std::move(out));
          return src.listen(Sink<T>{[f, shared](const T& v) {
                                      std::optional<U> mapped;
                                      try {
                                        mapped.emplace(f(v));
                                      } catch (...) {
                                        detail::forwardError(*shared, std::current_exception());
                                        return;
                                      }
                                      if (shared->data) shared->data(*mapped);
                                    },
                                    shared->error, shared->done});
        },
        broadcast_);
  }

  template <class P>
  Stream<T> where(P pred) const {
    auto src = *this;
    return Stream<T>(
        [src, pred](Sink<T> out) {
          auto shared = std::make_shared<Sink<T>>(std::move(out));
          return src.listen(Sink<T>{[pred, shared](const T& v) {
                                      bool keep = false;
                                      try {
                                        keep = pred(v);
                                      } catch (...) {
                                        detail::forwardError(*shared, std::current_exception());
                                        return;
                                      }
                                      if (keep && shared->data) shared->data(v);
                                    },
                                    shared->error, shared->done});
        },
        broadcast_);
  }

  // Skips values equal to the one delivered just before (per listener).
  Stream<T> distinct() const {
    auto src = *this;
    return Stream<T>(
        [src](Sink<T> out) {
          auto last = std::make_shared<std::optional<T>>();
          return src.listen(Sink<T>{[last, d = std::move(out.data)](const T& v) {
                                      if (*last && **last == v) return;
                                      *last = v;
                                      if (d) d(v);
                                    },
                                    std::move(out.error), std::move(out.done)});
        },
        broadcast_);
  }

  // Delivers a value only after `quiet` has passed on scheduler `s` without a newer one; on
  // done, a pending value is delivered first. Errors pass through at once. The scheduler must
  // outlive the subscription.
  Stream<T> debounce(Scheduler& s, Duration quiet) const {
    auto src = *this;
    Scheduler* sp = &s;
    return Stream<T>(
        [src, sp, quiet](Sink<T> out) {
          struct St {
            std::optional<T> pending;
            TimerHandle timer;
          };
          auto st = std::make_shared<St>();
          auto outer = std::make_shared<Subscription::State>();
          std::weak_ptr<Subscription::State> weakOuter = outer;
          auto inner = std::make_shared<Subscription>(src.listen(Sink<T>{
              [st, sp, quiet, d = out.data](const T& v) {
                st->timer.cancel();
                st->pending = v;
                std::weak_ptr<St> weak = st;
                st->timer = sp->after(quiet, [weak, d] {
                  auto s2 = weak.lock();
                  if (!s2 || !s2->pending) return;
                  T value = std::move(*s2->pending);
                  s2->pending.reset();
                  if (d) d(value);
                });
              },
              out.error,
              [st, weakOuter, d = out.data, done = out.done] {
                st->timer.cancel();
                if (st->pending && d) {
                  T value = std::move(*st->pending);
                  st->pending.reset();
                  d(value);
                }
                if (auto o = weakOuter.lock()) o->active = false;
                if (done) done();
              }}));
          if (!outer->active) return Subscription(outer);  // the source was already done
          outer->onCancel = [st, inner] {
            st->timer.cancel();
            st->pending.reset();
            inner->cancel();
          };
          return Subscription(outer);
        },
        broadcast_);
  }

  // Maps each value with f, a callable returning Task<U>, one value at a time in arrival order:
  // a value that arrives while an earlier one is being mapped waits its turn, so results come
  // out in the order of their values. A failure of f reaches the listener as an error event and
  // the next value is mapped. Errors of the source pass through at once; done follows the
  // values that came before it. After cancel, a mapping under way runs to its end and its result
  // is dropped; values still waiting are dropped.
  template <class F, class U = typename std::invoke_result_t<F&, const T&>::value_type>
  Stream<U> asyncMap(F f) const;

  // The first value; throws StreamStateError("No element") when the stream ends without one,
  // or the stream's first error. Listens (and so uses up a single-subscription stream) at once.
  // When the source goes away without ending the stream (a controller destroyed without
  // close()), it throws StreamStateError on the next turn of the loop instead of waiting forever.
  Task<T> first() const;

 private:
  ListenFn listen_;
  bool broadcast_ = false;
};

namespace detail {

template <class T>
struct ControllerCore : std::enable_shared_from_this<ControllerCore<T>> {
  struct Listener {
    Sink<T> sink;
    std::shared_ptr<Subscription::State> state;
  };
  struct DoneMark {};
  using Event = std::variant<T, std::exception_ptr, DoneMark>;

  bool broadcast = false;
  bool closed = false;
  bool doneDelivered = false;
  bool everListened = false;
  bool delivering = false;
  bool needsPrune = false;
  // Stable addresses: listeners may be added while a delivery walks the list.
  std::vector<std::unique_ptr<Listener>> listeners;
  // Events not delivered yet: added during a delivery, or (single-subscription) before the
  // listener came.
  std::deque<Event> queue;
  std::function<void()> onListen;
  std::function<void()> onCancel;

  void prune() {
    needsPrune = false;
    std::erase_if(listeners, [](const std::unique_ptr<Listener>& l) { return !l->state->active; });
  }

  bool hasActiveListener() const {
    for (const auto& l : listeners)
      if (l->state->active) return true;
    return false;
  }

  void listenerCancelled() {
    if (delivering) {
      needsPrune = true;
    } else {
      prune();
    }
    if (onCancel && !hasActiveListener()) onCancel();
  }

  Subscription listen(Sink<T> sink) {
    if (!broadcast && everListened) throw StreamStateError("Stream has already been listened to");
    everListened = true;
    auto state = std::make_shared<Subscription::State>();
    if (doneDelivered || (closed && broadcast)) {
      // A closed broadcast stream only says it is done.
      state->active = false;
      if (sink.done) sink.done();
      return Subscription(state);
    }
    std::weak_ptr<ControllerCore> weak = this->shared_from_this();
    state->onCancel = [weak] {
      if (auto core = weak.lock()) core->listenerCancelled();
    };
    const bool first = !hasActiveListener();
    listeners.push_back(std::make_unique<Listener>(Listener{std::move(sink), state}));
    if (delivering) {
      if (onListen && first) onListen();  // what it adds is queued behind the running delivery
    } else {
      // Events the hook adds queue behind those buffered before the listener came.
      Busy busy(this);
      if (onListen && first) onListen();
      drain();
    }
    return Subscription(state);
  }

  template <class F>
  static void guarded(F&& f) {
    try {
      f();
    } catch (...) {
      reportUnhandledTaskError(std::current_exception(), "stream listener");
    }
  }

  void dispatchValue(const T& value) {
    const std::size_t n = listeners.size();
    for (std::size_t i = 0; i < n; ++i) {
      Listener* l = listeners[i].get();
      if (l->state->active && l->sink.data) guarded([&] { l->sink.data(value); });
    }
  }

  void dispatchError(const std::exception_ptr& e) {
    const std::size_t n = listeners.size();
    for (std::size_t i = 0; i < n; ++i) {
      Listener* l = listeners[i].get();
      if (!l->state->active) continue;
      if (l->sink.error) {
        guarded([&] { l->sink.error(e); });
      } else {
        reportUnhandledTaskError(e, "stream without error handler");
      }
    }
  }

  void dispatchDone() {
    if (doneDelivered) return;
    doneDelivered = true;
    const std::size_t n = listeners.size();
    for (std::size_t i = 0; i < n; ++i) {
      Listener* l = listeners[i].get();
      if (!l->state->active) continue;
      l->state->active = false;
      l->state->onCancel = nullptr;
      if (l->sink.done) guarded([&] { l->sink.done(); });
    }
    needsPrune = true;
  }

  void dispatch(const Event& e) {
    switch (e.index()) {
      case 0: dispatchValue(std::get<0>(e)); break;
      case 1: dispatchError(std::get<1>(e)); break;
      default: dispatchDone(); break;
    }
  }

  // Marks a delivery in progress for its lifetime and keeps the core alive (a listener may drop
  // the controller); prunes cancelled listeners at the end.
  struct Busy {
    std::shared_ptr<ControllerCore> keep;
    explicit Busy(ControllerCore* c) : keep(c->shared_from_this()) { c->delivering = true; }
    ~Busy() {
      keep->delivering = false;
      if (keep->needsPrune) keep->prune();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
  };

  // Delivers the queued events, and whatever listeners add meanwhile. Runs under a Busy.
  void drain() {
    while (!queue.empty()) {
      if (!broadcast && !hasActiveListener()) {
        queue.clear();  // the single listener left: what it did not take is gone
        break;
      }
      Event e = std::move(queue.front());
      queue.pop_front();
      dispatch(e);
    }
  }

  bool mustQueue() const { return delivering || (!broadcast && !everListened); }
  bool dropsNow() const { return listeners.empty(); }

  void addValue(const T& value) {
    if (closed) throw StreamStateError("Cannot add to a closed stream");
    if (mustQueue()) {
      queue.emplace_back(std::in_place_index<0>, value);
      return;
    }
    if (dropsNow()) return;
    Busy busy(this);
    dispatchValue(value);
    drain();
  }

  void addEvent(Event e) {
    if (closed) throw StreamStateError("Cannot add to a closed stream");
    if (mustQueue()) {
      queue.push_back(std::move(e));
      return;
    }
    if (dropsNow()) return;
    Busy busy(this);
    dispatch(e);
    drain();
  }

  void close() {
    if (closed) return;
    closed = true;
    if (mustQueue()) {
      queue.emplace_back(std::in_place_index<2>);
      return;
    }
    Busy busy(this);
    dispatchDone();
  }
};

}  // namespace detail

template <class T>
class StreamController {
 public:
  explicit StreamController(bool broadcast = false) : core_(std::make_shared<detail::ControllerCore<T>>()) {
    core_->broadcast = broadcast;
  }
  static StreamController broadcastController() { return StreamController(true); }

  StreamController(StreamController&&) noexcept = default;
  StreamController& operator=(StreamController&&) noexcept = default;
  StreamController(const StreamController&) = delete;
  StreamController& operator=(const StreamController&) = delete;

  // The stream does not keep the controller alive: listening after the controller is gone
  // gets done at once.
  Stream<T> stream() const {
    std::weak_ptr<detail::ControllerCore<T>> weak = core_;
    return Stream<T>(
        [weak](Sink<T> sink) {
          auto core = weak.lock();
          if (!core) {
            auto state = std::make_shared<Subscription::State>();
            state->active = false;
            if (sink.done) sink.done();
            return Subscription(state);
          }
          return core->listen(std::move(sink));
        },
        core_->broadcast);
  }

  // Throws StreamStateError after close(). `value` is read while it is delivered: pass a value
  // that listeners cannot change meanwhile (a local copy, not a member they may reassign).
  void add(const T& value) { core_->addValue(value); }
  void addError(std::exception_ptr e) {
    // g++ 12 at -O3 takes the event's value alternative, which an error event never holds, for
    // uninitialised when the event is moved (a false positive, reported at every caller).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    core_->addEvent(typename detail::ControllerCore<T>::Event(std::in_place_index<1>, std::move(e)));
#pragma GCC diagnostic pop
  }
  // Ends the stream: listeners get done (a single-subscription stream delivers what it buffered
  // first). Closing twice is allowed.
  void close() { core_->close(); }
  bool isClosed() const { return core_->closed; }
  bool hasListener() const { return core_->hasActiveListener(); }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const auto& l : core_->listeners)
      if (l->state->active) ++n;
    return n;
  }
  // Called when the first listener arrives, and when the last active one cancels.
  void setOnListen(std::function<void()> f) { core_->onListen = std::move(f); }
  void setOnCancel(std::function<void()> f) { core_->onCancel = std::move(f); }

 private:
  std::shared_ptr<detail::ControllerCore<T>> core_;
};

// ---- asyncMap() ----

namespace detail {

template <class T, class U, class F>
struct AsyncMapState {
  AsyncMapState(Sink<U> o, F f) : out(std::move(o)), fn(std::move(f)) {}
  Sink<U> out;
  F fn;
  std::deque<T> waiting;
  bool running = false;
  bool sourceDone = false;
  bool cancelled = false;
  std::shared_ptr<Subscription::State> outer;
  Subscription inner;

  void finishIfDone() {
    if (!sourceDone || running || cancelled || !waiting.empty()) return;
    cancelled = true;  // nothing more may be delivered
    if (outer) {
      outer->active = false;
      outer->onCancel = nullptr;
    }
    if (out.done) out.done();
  }
};

// Maps the waiting values one after the other; the state keeps the callable alive meanwhile.
template <class T, class U, class F>
Task<void> pumpAsyncMap(std::shared_ptr<AsyncMapState<T, U, F>> st) {
  while (!st->cancelled && !st->waiting.empty()) {
    T value = std::move(st->waiting.front());
    st->waiting.pop_front();
    std::optional<U> mapped;
    std::exception_ptr failure;
    try {
      mapped.emplace(co_await st->fn(value));
    } catch (...) {
      failure = std::current_exception();
    }
    if (st->cancelled) break;
    if (failure) {
      forwardError(st->out, failure);
    } else if (st->out.data) {
      try {
        st->out.data(*mapped);
      } catch (...) {
        reportUnhandledTaskError(std::current_exception(), "stream listener");
      }
    }
  }
  st->running = false;
  st->finishIfDone();
}

}  // namespace detail

template <class T>
template <class F, class U>
Stream<U> Stream<T>::asyncMap(F f) const {
  auto src = *this;
  return Stream<U>(
      [src, f](Sink<U> out) {
        using State = detail::AsyncMapState<T, U, F>;
        auto st = std::make_shared<State>(std::move(out), f);
        st->outer = std::make_shared<Subscription::State>();
        std::weak_ptr<State> weak = st;
        auto inner = src.listen(Sink<T>{[weak](const T& v) {
                                          auto s = weak.lock();
                                          if (!s || s->cancelled) return;
                                          s->waiting.push_back(v);
                                          if (s->running) return;
                                          s->running = true;
                                          spawn(detail::pumpAsyncMap<T, U, F>(s));
                                        },
                                        [weak](std::exception_ptr e) {
                                          auto s = weak.lock();
                                          if (s && !s->cancelled) detail::forwardError(s->out, std::move(e));
                                        },
                                        [weak] {
                                          auto s = weak.lock();
                                          if (!s) return;
                                          s->sourceDone = true;
                                          s->finishIfDone();
                                        }});
        st->inner = std::move(inner);
        auto outer = st->outer;
        if (st->cancelled) return Subscription(outer);  // the source was already done
        outer->onCancel = [st] {
          st->cancelled = true;
          st->waiting.clear();
          st->inner.cancel();
        };
        return Subscription(outer);
      },
      broadcast_);
}

// ---- first() ----

namespace detail {
template <class T>
struct FirstAwaiter {
  struct Shared {
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> handle;
    bool finished = false;
  };
  Stream<T> stream;
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  Subscription sub;

  // Runs when the last copy of the sink goes: when the stream's source dropped it without a
  // word, the wait ends with an error on the next turn (not inside the source's destructor).
  struct SourceGone {
    std::weak_ptr<Shared> weak;
    ~SourceGone() {
      auto s = weak.lock();
      if (!s || s->finished) return;
      scheduler().post([weak = weak] {
        auto s = weak.lock();
        if (!s || s->finished) return;
        s->error = std::make_exception_ptr(StreamStateError("No element: the stream's source went away without closing it"));
        s->finished = true;
        if (auto h = std::exchange(s->handle, nullptr)) h.resume();
      });
    }
  };

  explicit FirstAwaiter(Stream<T> s) : stream(std::move(s)) {}
  FirstAwaiter(FirstAwaiter&&) noexcept = default;
  FirstAwaiter& operator=(FirstAwaiter&&) noexcept = default;
  ~FirstAwaiter() {
    if (shared) shared->handle = nullptr;  // a destroyed frame is never resumed
  }

  bool await_ready() {
    std::weak_ptr<Shared> weak = shared;
    auto finish = [weak](auto&& fill) {
      auto s = weak.lock();
      if (!s || s->finished) return;
      fill(*s);
      s->finished = true;
      if (auto h = std::exchange(s->handle, nullptr)) h.resume();
    };
    auto gone = std::make_shared<SourceGone>();
    gone->weak = weak;
    sub = stream.listen(Sink<T>{[finish, gone](const T& v) { finish([&](Shared& s) { s.value.emplace(v); }); },
                                [finish, gone](std::exception_ptr e) { finish([&](Shared& s) { s.error = e; }); },
                                [finish, gone] {
                                  finish([](Shared& s) {
                                    s.error = std::make_exception_ptr(StreamStateError("No element"));
                                  });
                                }});
    return shared->finished;
  }
  void await_suspend(std::coroutine_handle<> h) { shared->handle = h; }
  T await_resume() {
    sub.cancel();
    if (shared->error) std::rethrow_exception(shared->error);
    return std::move(*shared->value);
  }
};
}  // namespace detail

template <class T>
Task<T> Stream<T>::first() const {
  // The awaiter copies the stream before the first suspension, so calling first() on a
  // temporary stream is safe.
  detail::FirstAwaiter<T> awaiter(*this);  // named: see BackgroundExecutor::run
  co_return co_await std::move(awaiter);
}

// A value that tells its listeners when it changes (equal values are not announced).
template <class T>
class ValueNotifier {
 public:
  explicit ValueNotifier(T initial = T{}) : value_(std::move(initial)), changes_(true) {}
  const T& value() const { return value_; }
  void setValue(T v) {
    if (v == value_) return;
    value_ = v;
    changes_.add(v);  // not value_: a listener may set a new value while this one is delivered
  }
  // Announces the current value again, also when unchanged.
  void notify() {
    T copy = value_;
    changes_.add(copy);
  }
  Stream<T> stream() const { return changes_.stream(); }
  Subscription addListener(std::function<void(const T&)> f) const { return changes_.stream().listen(std::move(f)); }

 private:
  T value_;
  StreamController<T> changes_;
};

}  // namespace grv

#pragma once
// Streams of values on the event loop.
//
// StreamController<T> feeds a Stream<T>. A single-subscription controller allows one listener
// and keeps events added before it arrives; a broadcast controller allows any number of
// listeners and delivers only to those present. Delivery is synchronous, in the order added.
// Subscription cancels when cancel() is called or when it is destroyed.
// Operators (map, where, distinct, debounce) make new streams; each listener of such a
// stream gets its own subscription to the source.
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
  bool isActive() const { return state_ && state_->active; }
  // Lets the subscription live on without an owner (it then ends with its stream).
  void detach() { state_.reset(); }
  std::shared_ptr<State> state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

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
          return src.listen(Sink<T>{[f, d = out.data](const T& v) {
                                      if (d) d(f(v));
                                    },
                                    out.error, out.done});
        },
        broadcast_);
  }

  template <class P>
  Stream<T> where(P pred) const {
    auto src = *this;
    return Stream<T>(
        [src, pred](Sink<T> out) {
          return src.listen(Sink<T>{[pred, d = out.data](const T& v) {
                                      if (pred(v) && d) d(v);
                                    },
                                    out.error, out.done});
        },
        broadcast_);
  }

  // Skips values equal to the one delivered just before.
  Stream<T> distinct() const {
    auto src = *this;
    return Stream<T>(
        [src](Sink<T> out) {
          auto last = std::make_shared<std::optional<T>>();
          return src.listen(Sink<T>{[last, d = out.data](const T& v) {
                                      if (*last && **last == v) return;
                                      *last = v;
                                      if (d) d(v);
                                    },
                                    out.error, out.done});
        },
        broadcast_);
  }

  // Delivers a value only after `quiet` has passed without a newer one; on done, a pending
  // value is delivered first.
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
              [st, d = out.data, done = out.done] {
                st->timer.cancel();
                if (st->pending && d) {
                  T value = std::move(*st->pending);
                  st->pending.reset();
                  d(value);
                }
                if (done) done();
              }}));
          auto state = std::make_shared<Subscription::State>();
          state->onCancel = [st, inner] {
            st->timer.cancel();
            st->pending.reset();
            inner->cancel();
          };
          return Subscription(state);
        },
        broadcast_);
  }

  // The first value; throws StreamStateError("No element") when the stream ends without one,
  // or the stream's error.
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
  using Event = std::variant<T, std::exception_ptr>;

  bool broadcast = false;
  bool closed = false;
  bool doneDelivered = false;
  bool everListened = false;
  std::vector<Listener> listeners;
  std::deque<Event> buffer;  // single-subscription only, before the first listener
  std::function<void()> onListen;
  std::function<void()> onCancel;

  void prune() {
    std::erase_if(listeners, [](const Listener& l) { return !l.state->active; });
  }

  Subscription listen(Sink<T> sink) {
    if (!broadcast && everListened) throw StreamStateError("Stream has already been listened to");
    everListened = true;
    auto state = std::make_shared<Subscription::State>();
    std::weak_ptr<ControllerCore> weak = this->shared_from_this();
    state->onCancel = [weak] {
      if (auto core = weak.lock()) {
        core->prune();
        if (core->listeners.empty() && core->onCancel) core->onCancel();
      }
    };
    if (closed && broadcast) {
      // A closed broadcast stream only says it is done.
      state->active = false;
      if (sink.done) sink.done();
      return Subscription(state);
    }
    listeners.push_back(Listener{sink, state});
    if (onListen && listeners.size() == 1) onListen();
    if (!broadcast) {
      while (!buffer.empty() && state->active) {
        Event e = std::move(buffer.front());
        buffer.pop_front();
        deliver(e);
      }
      if (closed && state->active) deliverDone();
    }
    return Subscription(state);
  }

  void deliver(const Event& e) {
    auto snapshot = listeners;
    for (auto& l : snapshot) {
      if (!l.state->active) continue;
      if (e.index() == 0) {
        if (l.sink.data) l.sink.data(std::get<0>(e));
      } else if (l.sink.error) {
        l.sink.error(std::get<1>(e));
      } else {
        reportUnhandledTaskError(std::get<1>(e), "stream without error handler");
      }
    }
  }

  void deliverDone() {
    if (doneDelivered) return;
    doneDelivered = true;
    auto snapshot = std::move(listeners);
    listeners.clear();
    for (auto& l : snapshot) {
      if (!l.state->active) continue;
      l.state->active = false;
      l.state->onCancel = nullptr;
      if (l.sink.done) l.sink.done();
    }
  }

  void add(Event e) {
    if (closed) throw StreamStateError("Cannot add to a closed stream");
    if (!broadcast && listeners.empty()) {
      if (!everListened) buffer.push_back(std::move(e));
      return;
    }
    deliver(e);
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

  void add(const T& value) { core_->add(typename detail::ControllerCore<T>::Event(std::in_place_index<0>, value)); }
  void addError(std::exception_ptr e) {
    core_->add(typename detail::ControllerCore<T>::Event(std::in_place_index<1>, std::move(e)));
  }
  // Ends the stream: listeners get done (a single-subscription stream delivers what it buffered
  // first). Closing twice is allowed.
  void close() {
    if (core_->closed) return;
    core_->closed = true;
    if (core_->broadcast || !core_->listeners.empty() || core_->everListened) core_->deliverDone();
  }
  bool isClosed() const { return core_->closed; }
  bool hasListener() const {
    core_->prune();
    return !core_->listeners.empty();
  }
  std::size_t listenerCount() const {
    core_->prune();
    return core_->listeners.size();
  }
  void setOnListen(std::function<void()> f) { core_->onListen = std::move(f); }
  void setOnCancel(std::function<void()> f) { core_->onCancel = std::move(f); }

 private:
  std::shared_ptr<detail::ControllerCore<T>> core_;
};

// ---- first() ----

namespace detail {
template <class T>
struct FirstAwaiter {
  Stream<T> stream;
  struct Shared {
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> handle;
    bool finished = false;
  };
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  Subscription sub;

  bool await_ready() {
    std::weak_ptr<Shared> weak = shared;
    auto finish = [weak] {
      auto s = weak.lock();
      if (!s || s->finished) return;
      s->finished = true;
      if (s->handle) {
        auto h = s->handle;
        s->handle = nullptr;
        h.resume();
      }
    };
    sub = stream.listen(Sink<T>{[weak, finish](const T& v) {
                                  if (auto s = weak.lock(); s && !s->finished) {
                                    s->value = v;
                                    finish();
                                  }
                                },
                                [weak, finish](std::exception_ptr e) {
                                  if (auto s = weak.lock(); s && !s->finished) {
                                    s->error = e;
                                    finish();
                                  }
                                },
                                [weak, finish] {
                                  if (auto s = weak.lock(); s && !s->finished) {
                                    s->error = std::make_exception_ptr(StreamStateError("No element"));
                                    finish();
                                  }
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
  co_return co_await detail::FirstAwaiter<T>{*this};
}

// A value that tells its listeners when it changes (equal values are not announced).
template <class T>
class ValueNotifier {
 public:
  explicit ValueNotifier(T initial = T{}) : value_(std::move(initial)), changes_(true) {}
  const T& value() const { return value_; }
  void setValue(T v) {
    if (v == value_) return;
    value_ = std::move(v);
    changes_.add(value_);
  }
  // Announces the current value again, also when unchanged.
  void notify() { changes_.add(value_); }
  Stream<T> stream() const { return changes_.stream(); }
  Subscription addListener(std::function<void(const T&)> f) const { return changes_.stream().listen(std::move(f)); }

 private:
  T value_;
  StreamController<T> changes_;
};

}  // namespace grv

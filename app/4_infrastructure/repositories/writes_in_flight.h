#pragma once
// WritesInFlight<Key>: the local rows whose write is on its way to the backend, so that a second
// write of the same row (the replay of its queued copy, or the user's next change) waits for the
// first instead of racing it and sending the row twice. One per repository, used on the loop.
//
//   co_await inFlight_.settled(id);     // none of this row runs any more
//   auto running = inFlight_.mark(id);  // same turn: this write runs until `running` goes
#include <map>
#include <memory>
#include <utility>

#include "platform/async/completer.h"
#include "platform/async/task.h"

namespace grv {

template <class Key>
class WritesInFlight {
 public:
  // Marks a write of one row as running while it lives; movable, ended once.
  class Mark {
   public:
    Mark() = default;
    Mark(WritesInFlight* owner, Key key) : owner_(owner), key_(std::move(key)) {}
    Mark(Mark&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)), key_(std::move(other.key_)) {}
    Mark& operator=(Mark&& other) noexcept {
      if (this != &other) {
        end();
        owner_ = std::exchange(other.owner_, nullptr);
        key_ = std::move(other.key_);
      }
      return *this;
    }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;
    ~Mark() { end(); }

    // Ends the mark now; the writes that wait for the row go on.
    void end() {
      if (!owner_) return;
      auto* owner = std::exchange(owner_, nullptr);
      auto it = owner->running_.find(key_);
      if (it == owner->running_.end()) return;
      auto done = std::move(it->second);
      owner->running_.erase(it);
      done->complete(true);
    }

   private:
    WritesInFlight* owner_ = nullptr;
    Key key_{};
  };

  // Waits until no write of `key` runs (at once when none does).
  Task<void> settled(Key key) {
    for (auto it = running_.find(key); it != running_.end(); it = running_.find(key)) {
      std::shared_ptr<Completer<bool>> done = it->second;
      (void)co_await done->future();
    }
  }
  // Marks a write of `key` as running: call on the turn settled() returned on (a row marked
  // already keeps its one mark: the first of the two to end lets the waiters go on).
  Mark mark(const Key& key) {
    auto& done = running_[key];
    if (!done) done = std::make_shared<Completer<bool>>();
    return Mark(this, key);
  }
  // Marks a write of `key` as running before its mark is made (by the caller's next mark()): for
  // a write whose row appears under a lock that a waiting replay takes first.
  void reserve(const Key& key) {
    auto& done = running_[key];
    if (!done) done = std::make_shared<Completer<bool>>();
  }
  bool running(const Key& key) const { return running_.contains(key); }

 private:
  std::map<Key, std::shared_ptr<Completer<bool>>> running_;
};

}  // namespace grv

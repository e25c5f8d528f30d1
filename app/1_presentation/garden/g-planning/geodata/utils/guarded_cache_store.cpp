#include "app/1_presentation/garden/g-planning/geodata/utils/guarded_cache_store.h"

#include <coroutine>
#include <deque>

#include "platform/log/logger.h"

namespace grv {

struct GuardedCacheStore::State {
  std::shared_ptr<map::TileStore> inner;
  int active = 0;
  std::deque<std::coroutine_handle<>> waiters;  // first in, first out
  bool warned = false;
};

namespace {

using GuardState = GuardedCacheStore::State;

// Takes a free slot, or waits for a finishing operation to hand its slot over.
class GuardSlot {
 public:
  explicit GuardSlot(GuardState& state) : state_(state) {}
  bool await_ready() {
    if (state_.active >= GuardedCacheStore::kMaxConcurrent) return false;
    ++state_.active;
    return true;
  }
  void await_suspend(std::coroutine_handle<> waiter) { state_.waiters.push_back(waiter); }
  void await_resume() const noexcept {}

 private:
  GuardState& state_;
};

// The slot goes to the first waiter (the count stays), else it is freed.
void releaseGuardSlot(GuardState& state) {
  if (state.waiters.empty()) {
    --state.active;
    return;
  }
  const auto next = state.waiters.front();
  state.waiters.pop_front();
  next.resume();
}

void noteGuardFailure(GuardState& state, const char* label, std::exception_ptr error) {
  if (state.warned) return;
  state.warned = true;
  logger().warning(std::string("Tile cache ") + label + " failed, treating as cache miss", describeException(error));
}

Task<std::optional<map::StoredTile>> guardedGet(std::shared_ptr<GuardState> state, std::string key) {
  GuardSlot slot(*state);
  co_await slot;
  std::optional<map::StoredTile> tile;
  try {
    tile = co_await state->inner->get(std::move(key));
  } catch (...) {
    noteGuardFailure(*state, "get", std::current_exception());
  }
  releaseGuardSlot(*state);
  co_return tile;
}

Task<void> guardedSet(std::shared_ptr<GuardState> state, std::string key, map::StoredTile tile) {
  GuardSlot slot(*state);
  co_await slot;
  try {
    co_await state->inner->set(std::move(key), std::move(tile));
  } catch (...) {
    noteGuardFailure(*state, "set", std::current_exception());
  }
  releaseGuardSlot(*state);
}

}  // namespace

GuardedCacheStore::GuardedCacheStore(std::shared_ptr<map::TileStore> inner) : state_(std::make_shared<State>()) {
  state_->inner = std::move(inner);
}

GuardedCacheStore::~GuardedCacheStore() = default;

Task<std::optional<map::StoredTile>> GuardedCacheStore::get(std::string key) { return guardedGet(state_, std::move(key)); }

Task<void> GuardedCacheStore::set(std::string key, map::StoredTile tile) {
  return guardedSet(state_, std::move(key), std::move(tile));
}

Task<void> GuardedCacheStore::remove(std::string key) { return state_->inner->remove(std::move(key)); }

int GuardedCacheStore::active() const { return state_->active; }
int GuardedCacheStore::waiting() const { return static_cast<int>(state_->waiters.size()); }
const std::shared_ptr<map::TileStore>& GuardedCacheStore::inner() const { return state_->inner; }

}  // namespace grv

#include "app/2_application/garden_likes/garden_likes_cubit.h"

#include <algorithm>

#include "app/2_application/core/await_completion.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

Task<std::optional<bool>> awaitLikeToggleAnswer(Completer<std::optional<bool>> answer) {
  co_return co_await answer.future();
}

// One step of a toggle, kept within 0 and the bound without overflowing.
std::int64_t toggledLikeCount(std::int64_t count, bool like) {
  constexpr std::int64_t bound = GardenLikesCubit::kMaxLikeCount;
  if (like) return count >= bound ? bound : std::max<std::int64_t>(count + 1, 0);
  return count <= 0 ? 0 : std::min(count - 1, bound);
}

// The hooks only tell other features; what goes wrong there is logged and changes nothing here.
void callLikeHook(const std::function<void()>& hook, const char* what) {
  if (!hook) return;
  try {
    hook();
  } catch (...) {
    logger().debug(std::string("garden like: ") + what + " failed: " + errorText(std::current_exception()));
  }
}

}  // namespace

GardenLikesCubit::GardenLikesCubit(std::shared_ptr<GardenLikeRepository> likes, std::shared_ptr<CurrentUserId> user,
                                   GardenLikeHooks hooks, Scheduler* scheduler)
    : Cubit(GardenLikesState{}),
      likes_(std::move(likes)),
      user_(std::move(user)),
      hooks_(std::move(hooks)),
      scheduler_(scheduler ? *scheduler : grv::scheduler()) {}

GardenLikesCubit::~GardenLikesCubit() {
  if (flushTimer_) flushTimer_->cancel();
}

void GardenLikesCubit::close() {
  if (flushTimer_) flushTimer_->cancel();
  flushTimer_.reset();
  Cubit::close();
}

void GardenLikesCubit::registerGarden(std::int64_t gardenId, std::int64_t likeCount) {
  if (isClosed() || state().contains(gardenId)) return;
  for (const auto& [id, count] : pending_)
    if (id == gardenId) return;
  pending_.emplace_back(gardenId, likeCount);
  if (flushTimer_) flushTimer_->cancel();
  flushTimer_ = scheduler_.after(kFlushDelay, [this] { flush(); });
}

void GardenLikesCubit::flush() {
  flushTimer_.reset();
  if (pending_.empty() || isClosed()) return;
  auto batch = std::move(pending_);
  pending_.clear();
  launch([this, batch = std::move(batch)](Emitter<GardenLikesState>& emit) -> Task<void> {
    std::vector<std::int64_t> ids;
    ids.reserve(batch.size());
    for (const auto& [id, count] : batch) ids.push_back(id);
    auto repo = likes_;
    std::function<void(Completion<Result<GardenLikeLoad, std::exception_ptr>>)> read =
        [repo, ids = std::move(ids)](auto done) { repo->loadFor(ids, std::move(done)); };
    auto loaded = co_await awaitCallback(std::move(read));
    if (!loaded) {
      // The batch is dropped; its gardens are asked for again when a button registers them anew.
      logger().error("Failed to load garden_likes stats", errorText(loaded.error()), currentStackTrace());
      co_return;
    }
    if (emit.isDone()) co_return;
    // Gardens already in the state (a toggle may have put them there) keep their entries.
    GardenLikesState next = state();
    for (const auto& [id, count] : batch) {
      if (next.contains(id)) continue;
      GardenLikeStats stats;
      stats.gardenId = id;
      stats.likeCount = count;
      stats.likedByMe = loaded->likedGardenIds.contains(id);
      stats.isOwnGarden = loaded->ownGardenIds.contains(id);
      next.emplace(id, std::move(stats));
    }
    emit(std::move(next));
  });
}

Task<std::optional<bool>> GardenLikesCubit::toggle(std::int64_t gardenId) {
  Completer<std::optional<bool>> answer;
  const std::string userId = user_ ? user_->currentUserId() : std::string();
  if (isClosed() || userId.empty() || inFlight_.contains(gardenId)) {
    answer.complete(std::nullopt);
    return awaitLikeToggleAnswer(answer);
  }
  GardenLikeStats before;
  before.gardenId = gardenId;
  if (const auto known = state().find(gardenId); known != state().end()) before = known->second;
  if (before.isOwnGarden) {
    answer.complete(std::nullopt);
    return awaitLikeToggleAnswer(answer);
  }
  inFlight_.insert(gardenId);
  const bool like = !before.likedByMe;
  GardenLikesState optimistic = state();
  optimistic.insert_or_assign(gardenId, before.copyWith(toggledLikeCount(before.likeCount, like), like));
  emit(std::move(optimistic));

  launch([this, gardenId, before, like, answer](Emitter<GardenLikesState>& emit) mutable -> Task<void> {
    auto repo = likes_;
    std::function<void(Completion<std::exception_ptr>)> write = [repo, gardenId, like](auto done) {
      if (like) {
        repo->like(gardenId, std::move(done));
      } else {
        repo->unlike(gardenId, std::move(done));
      }
    };
    const CompletionError failed = co_await awaitErrorCompletion(std::move(write));
    if (!failed) {
      if (like) {
        if (hooks_.recordActivity) {
          auto record = hooks_.recordActivity;
          std::function<void()> recordLike = [record, reference = std::to_string(gardenId)] {
            record("garden_liked", reference);
          };
          callLikeHook(recordLike, "recording the activity");
        }
        callLikeHook(hooks_.refreshAchievementsBadge, "refreshing the achievements badge");
        callLikeHook(hooks_.reportLikeGardenStep, "reporting the roadmap step");
      }
      inFlight_.erase(gardenId);
      answer.complete(like);
      co_return;
    }
    logger().error("toggle garden like failed for " + std::to_string(gardenId), errorText(failed.error),
                   currentStackTrace());
    if (!emit.isDone()) {
      GardenLikesState reverted = state();
      reverted.insert_or_assign(gardenId, before);
      emit(std::move(reverted));
    }
    inFlight_.erase(gardenId);
    answer.complete(std::nullopt);
  });
  return awaitLikeToggleAnswer(answer);
}

}  // namespace grv

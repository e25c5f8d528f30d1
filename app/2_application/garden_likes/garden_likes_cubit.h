#pragma once
// GardenLikesCubit: the one holder behind every like button of public gardens (map pop-up,
// community cards, the public garden page). Buttons register the gardens they show; the user's
// like state of newly registered gardens is fetched in one request 60 ms after the last
// registration. A tap toggles the like at once and writes it; a failed write puts the garden's
// stats back. Like counts are 64-bit; a toggle keeps them within 0 and 2^31.
//
// The state grows for the process: entries are never removed, and the count a button registers
// is taken once per garden (later changes come from toggles only).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/3_domain/entities/forum.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/garden_public_repositories.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

using GardenLikesState = std::map<std::int64_t, GardenLikeStats>;

// What a new like tells other features, none awaited. Each may be left empty (the feature is
// not there); a hook must not throw.
struct GardenLikeHooks {
  // The activity service: ("garden_liked", the garden id as decimal text).
  std::function<void(std::string activity, std::string referenceId)> recordActivity;
  // The achievements badge recounts.
  std::function<void()> refreshAchievementsBadge;
  // The home roadmap's "like a garden" step, amount 1.
  std::function<void()> reportLikeGardenStep;
};

class GardenLikesCubit : public Cubit<GardenLikesState> {
 public:
  static constexpr std::chrono::milliseconds kFlushDelay{60};
  static constexpr std::int64_t kMaxLikeCount = std::int64_t{1} << 31;

  GardenLikesCubit(std::shared_ptr<GardenLikeRepository> likes, std::shared_ptr<CurrentUserId> user,
                   GardenLikeHooks hooks = {}, Scheduler* scheduler = nullptr);
  ~GardenLikesCubit() override;

  // Announces a garden shown with its like count; known or pending gardens are ignored.
  void registerGarden(std::int64_t gardenId, std::int64_t likeCount);
  // The new liked value, or none when nothing was done (nobody signed in, the user's own
  // garden, a toggle of it still running, closed) or the write failed.
  Task<std::optional<bool>> toggle(std::int64_t gardenId);
  // Whether someone is signed in (the like buttons are disabled otherwise).
  bool isSignedIn() const { return user_ && !user_->currentUserId().empty(); }
  // Cancels the pending flush and closes.
  void close();

 private:
  void flush();

  std::shared_ptr<GardenLikeRepository> likes_;
  std::shared_ptr<CurrentUserId> user_;
  GardenLikeHooks hooks_;
  Scheduler& scheduler_;
  std::set<std::int64_t> inFlight_;
  std::vector<std::pair<std::int64_t, std::int64_t>> pending_;  // (garden id, registered count), in order
  std::optional<TimerHandle> flushTimer_;
};

}  // namespace grv

#pragma once
// PendingGardenEdit: one garden edit parked while the session was gone, sent again once a user
// and a session are back and the garden is in the holder's list. A parked edit is kept at most
// maxAge (2 hours); a newer one replaces it.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/2_application/garden_bloc/garden_state.h"
#include "platform/time/date_time.h"

namespace grv {

class PendingGardenEdit {
 public:
  static constexpr Duration kDefaultMaxAge = std::chrono::hours(2);

  explicit PendingGardenEdit(Duration maxAge = kDefaultMaxAge) : maxAge_(maxAge) {}

  // Parks the event with the garden's id and the current time; replaces anything parked.
  void park(EditGardenEvent event, const Garden& garden);
  // The parked event, cleared, when it may be sent now: ready, and the garden is in gardens.
  // An edit older than maxAge is cleared and none is given.
  std::optional<EditGardenEvent> takeIfReady(const std::vector<Garden>& gardens, bool ready);
  void clear();

  bool hasEvent() const { return event_.has_value(); }
  std::optional<std::int64_t> gardenId() const { return gardenId_; }
  std::optional<DateTime> parkedAt() const { return parkedAt_; }
  Duration maxAge() const { return maxAge_; }

 private:
  Duration maxAge_;
  std::optional<EditGardenEvent> event_;
  std::optional<std::int64_t> gardenId_;
  std::optional<DateTime> parkedAt_;
};

}  // namespace grv

#pragma once
// RecentGardenEventsRepository: events and notes of garden plants from the backend's views
// "public_gp_events_view" (public gardens, readable by all) and "gp_events_view_private" (the
// signed-in user's own gardens): the home feed (newest event per garden, kept in the
// preferences under "recent_garden_events_cache_v1" so that it shows at once on start), the
// events of one catalogue plant, and the events of one garden.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/entities/recent_garden_event.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

class RecentGardenEventsRepository {
 public:
  static constexpr const char* kCacheKey = "recent_garden_events_cache_v1";
  explicit RecentGardenEventsRepository(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  // Up to `limit` events, one per garden, newest first; none on error (the caller keeps what it shows).
  Task<std::optional<std::vector<RecentGardenEvent>>> fetchRecentEvents(int limit);
  // The last feed from the cache; empty when there is none or it cannot be read.
  std::vector<RecentGardenEvent> getCachedRecentEvents(int limit) const;
  // Public events of the plant and, signed in, the user's own; an event both views give appears once.
  Task<std::vector<RecentGardenEvent>> loadRecentEventsForPlant(std::int64_t plantId, int limit);
  Task<std::vector<RecentGardenEvent>> loadRecentEventsForPrivateGarden(std::int64_t gardenId, int limit);
  Task<std::vector<RecentGardenEvent>> loadRecentEventsForPublicGarden(std::int64_t gardenId, int limit);

 private:
  Task<std::vector<RecentGardenEvent>> loadGarden(const char* view, std::int64_t gardenId, int limit, const char* failure);
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv

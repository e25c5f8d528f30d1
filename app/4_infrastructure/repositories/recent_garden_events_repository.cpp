#include "app/4_infrastructure/repositories/recent_garden_events_repository.h"

#include <algorithm>
#include <array>
#include <set>

#include "app/core/user_preferences.h"
#include "app/utils/transient_error.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

bool newerEvent(const std::pair<RecentGardenEvent, Json>& a, const std::pair<RecentGardenEvent, Json>& b) {
  return a.first.eventDate.microsecondsSinceEpoch() > b.first.eventDate.microsecondsSinceEpoch();
}

std::vector<RecentGardenEvent> readEventRows(const Json& rows) {
  std::vector<RecentGardenEvent> out;
  if (!rows.is_array()) return out;
  for (const auto& row : rows) {
    auto event = RecentGardenEvent::fromJson(row);
    if (event)
      out.push_back(std::move(*event));
    else
      logger().debug("Skipping invalid event row: " + event.error().message());
  }
  return out;
}

std::string eventRowKey(const Json& row) {
  const Json* source = row.is_object() ? field(row, "source") : nullptr;
  const Json* id = row.is_object() ? field(row, "id") : nullptr;
  return std::string(source && *source == "note" ? "note" : "event") + ":" + (id ? id->dump() : "null");
}

}  // namespace

Task<std::optional<std::vector<RecentGardenEvent>>> RecentGardenEventsRepository::fetchRecentEvents(int limit) {
  try {
    const Json rows =
        co_await client_->from("public_gp_events_view").select("*").order("event_date", false).limit(100).execute();
    std::vector<std::pair<RecentGardenEvent, Json>> kept;
    std::set<std::int64_t> gardens;
    for (const auto& row : rows) {
      if (static_cast<int>(kept.size()) >= limit) break;
      auto event = RecentGardenEvent::fromJson(row);
      if (!event) throw std::invalid_argument("unreadable event row: " + event.error().message());
      if (!gardens.insert(event->gardenId).second) continue;
      kept.emplace_back(std::move(*event), row);
    }
    std::stable_sort(kept.begin(), kept.end(), newerEvent);
    Json cache = Json::array();
    std::vector<RecentGardenEvent> events;
    for (auto& [event, row] : kept) {
      cache.push_back(row);
      events.push_back(std::move(event));
    }
    if (const auto written = UserPreferences::instance().setString(kCacheKey, toJsonText(cache)); !written)
      logger().debug("Recent garden events cache write failed: the preferences refused it");
    co_return std::optional<std::vector<RecentGardenEvent>>(std::move(events));
  } catch (...) {
    const std::string error = describeException(std::current_exception());
    if (isTransientNetworkError(error))
      logger().debug("Recent garden events unavailable: " + error);
    else
      logger().error("Error loading recent garden events", error, currentStackTrace());
  }
  co_return std::nullopt;
}

std::vector<RecentGardenEvent> RecentGardenEventsRepository::getCachedRecentEvents(int limit) const {
  try {
    if (!UserPreferences::instance().isInitialized()) return {};
    const auto text = UserPreferences::instance().getString(kCacheKey);
    if (!text || text->empty()) return {};
    const auto decoded = parseJson(*text);
    if (!decoded) throw std::invalid_argument("not JSON");
    std::vector<RecentGardenEvent> out;
    if (!decoded->is_array()) return out;
    for (const auto& row : *decoded) {
      if (static_cast<int>(out.size()) >= limit) break;
      if (!row.is_object()) continue;
      auto event = RecentGardenEvent::fromJson(row);
      if (!event) throw std::invalid_argument(event.error().message());
      out.push_back(std::move(*event));
    }
    return out;
  } catch (const std::exception& e) {
    logger().debug(std::string("Recent garden events cache unreadable: ") + e.what());
  }
  return {};
}

Task<std::vector<RecentGardenEvent>> RecentGardenEventsRepository::loadRecentEventsForPlant(std::int64_t plantId, int limit) {
  try {
    const bool signedIn = client_->auth().currentUser().has_value();
    Task<Json> publicQuery =
        client_->from("public_gp_events_view").select("*").eq("plant_id", plantId).order("event_date", false).limit(limit).execute();
    Json privateRows = Json::array();
    if (signedIn) {
      try {
        privateRows = co_await client_->from("gp_events_view_private")
                          .select("*")
                          .eq("plant_id", plantId)
                          .order("event_date", false)
                          .limit(limit)
                          .execute();
      } catch (...) {
        logger().debug("Private plant events unavailable, showing public only: " + describeException(std::current_exception()));
        privateRows = Json::array();
      }
    }
    const Json publicRows = co_await std::move(publicQuery);
    std::set<std::string> seen;
    Json merged = Json::array();
    const std::array<const Json*, 2> sources = {&publicRows, &privateRows};
    for (const Json* rows : sources) {
      if (!rows->is_array()) continue;
      for (const auto& row : *rows)
        if (seen.insert(eventRowKey(row)).second) merged.push_back(row);
    }
    auto events = readEventRows(merged);
    std::stable_sort(events.begin(), events.end(), [](const RecentGardenEvent& a, const RecentGardenEvent& b) {
      return a.eventDate.microsecondsSinceEpoch() > b.eventDate.microsecondsSinceEpoch();
    });
    if (static_cast<int>(events.size()) > limit) events.resize(static_cast<std::size_t>(std::max(limit, 0)));
    co_return events;
  } catch (...) {
    logger().error("Error loading plant events", describeException(std::current_exception()), currentStackTrace());
  }
  co_return std::vector<RecentGardenEvent>();
}

Task<std::vector<RecentGardenEvent>> RecentGardenEventsRepository::loadGarden(const char* view, std::int64_t gardenId, int limit,
                                                                              const char* failure) {
  try {
    const Json rows = co_await client_->from(view).select("*").eq("garden_id", gardenId).order("event_date", false).limit(limit).execute();
    co_return readEventRows(rows);
  } catch (...) {
    logger().error(failure, describeException(std::current_exception()), currentStackTrace());
  }
  co_return std::vector<RecentGardenEvent>();
}

Task<std::vector<RecentGardenEvent>> RecentGardenEventsRepository::loadRecentEventsForPrivateGarden(std::int64_t gardenId, int limit) {
  co_return co_await loadGarden("gp_events_view_private", gardenId, limit, "Error loading private garden events");
}

Task<std::vector<RecentGardenEvent>> RecentGardenEventsRepository::loadRecentEventsForPublicGarden(std::int64_t gardenId, int limit) {
  co_return co_await loadGarden("public_gp_events_view", gardenId, limit, "Error loading garden events");
}

}  // namespace grv

#pragma once
// RecentGardenEvent: one event or note of a garden plant as the backend's event views deliver it
// ("public_gp_events_view", "gp_events_view_private"). "source" tells a note ("note") from a
// plant event.
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct RecentGardenEvent {
  std::int64_t id = 0;
  DateTime eventDate;
  std::string eventType;
  std::optional<std::string> note;
  std::int64_t gardenId = 0;
  std::optional<std::int64_t> plantId;
  std::string gardenName;
  std::string postalCode;
  std::string countryCode;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<std::string> gpNick;
  std::optional<std::string> source;

  // Requires "id", "event_date", "garden_id" and "gardenplant_id" (integers, the date as ISO
  // text); a value of the wrong kind rejects the row. A rejected row is logged
  // ("Error parsing RecentGardenEvent").
  static ParseResult<RecentGardenEvent> fromJson(const Json& row);
  bool operator==(const RecentGardenEvent&) const = default;
};

}  // namespace grv

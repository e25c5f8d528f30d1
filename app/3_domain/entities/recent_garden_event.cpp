#include "app/3_domain/entities/recent_garden_event.h"

#include "app/3_domain/core/domain_log.h"
#include "platform/json/json.h"

namespace grv {

namespace {

// The key's value; none when absent or null.
const Json* recentEventValue(const Json& row, std::string_view key) {
  const Json* v = field(row, key);
  return v && !v->is_null() ? v : nullptr;
}

struct RecentEventReader {
  const Json& row;
  std::optional<ParseFailure> failure;

  void kind(std::string_view key, std::string_view expected, const Json& found) {
    if (!failure) failure = ParseFailure{std::string(key), std::string(expected), kindName(found)};
  }
  std::optional<std::int64_t> integer(std::string_view key, bool required) {
    const Json* v = recentEventValue(row, key);
    if (!v) {
      if (required && !failure) failure = ParseFailure::missing(key, "integer");
      return std::nullopt;
    }
    if (!v->is_number_integer()) return kind(key, "integer", *v), std::nullopt;
    return v->get<std::int64_t>();
  }
  std::optional<std::string> text(std::string_view key) {
    const Json* v = recentEventValue(row, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) return kind(key, "text", *v), std::nullopt;
    return v->get<std::string>();
  }
  std::optional<double> number(std::string_view key) {
    const Json* v = recentEventValue(row, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) return kind(key, "number", *v), std::nullopt;
    return v->get<double>();
  }
};

}  // namespace

ParseResult<RecentGardenEvent> RecentGardenEvent::fromJson(const Json& row) {
  auto rejected = [](const ParseFailure& f) -> ParseResult<RecentGardenEvent> {
    domainLog(DomainLogLevel::debug, "Error parsing RecentGardenEvent: " + f.message());
    return std::unexpected(f);
  };
  if (!row.is_object()) return rejected(ParseFailure::notAMap(row));
  RecentEventReader r{row, std::nullopt};
  RecentGardenEvent e;
  e.id = r.integer("id", true).value_or(0);
  const auto date = r.text("event_date");
  if (!date && !r.failure) r.failure = ParseFailure::missing("event_date", "date");
  if (date) {
    if (const auto parsed = DateTime::parse(*date))
      e.eventDate = *parsed;
    else if (!r.failure)
      r.failure = ParseFailure{"event_date", "date", "text"};
  }
  e.eventType = r.text("event_type").value_or("");
  e.note = r.text("note");
  e.gardenId = r.integer("garden_id", true).value_or(0);
  (void)r.integer("gardenplant_id", true);
  e.plantId = r.integer("plant_id", false);
  e.gardenName = r.text("garden_name").value_or("");
  e.postalCode = r.text("postal_code").value_or("");
  e.countryCode = r.text("country_code").value_or("");
  e.lat = r.number("lat");
  e.lon = r.number("lon");
  e.gpNick = r.text("gp_nick");
  e.source = r.text("source");
  (void)r.text("plant_name");
  (void)r.text("user_email");
  if (r.failure) return rejected(*r.failure);
  return e;
}

}  // namespace grv

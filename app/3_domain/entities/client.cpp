#include "app/3_domain/entities/client.h"

#include <cstdio>

#include "platform/json/json.h"

namespace grv {

namespace {

struct ClientRowReader {
  const Json& map;
  std::optional<ParseFailure> failure;

  std::optional<std::string> text(const char* key) {
    if (failure) return std::nullopt;
    auto read = strictString(map, key);
    if (!read) {
      failure = ParseFailure::fromKindError(read.error());
      return std::nullopt;
    }
    return *read;
  }
  std::string requiredText(const char* key) {
    auto value = text(key);
    if (!value && !failure) failure = ParseFailure::missing(key, "text");
    return value.value_or("");
  }
  std::optional<double> number(const char* key) {
    if (failure) return std::nullopt;
    auto read = strictDouble(map, key);
    if (!read) {
      failure = ParseFailure::fromKindError(read.error());
      return std::nullopt;
    }
    return *read;
  }
  std::optional<DateTime> time(const char* key, bool required) {
    auto value = text(key);
    if (failure) return std::nullopt;
    if (!value) {
      if (required) failure = ParseFailure::missing(key, "date");
      return std::nullopt;
    }
    auto parsed = DateTime::parse(*value);
    if (!parsed) failure = ParseFailure{key, "date", "text"};
    return parsed;
  }
};

Json clientOptional(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }
std::string clientStamp(const DateTime& t) { return t.toUtc().toIso8601String(); }

}  // namespace

std::string clientDayText(const DateTime& day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.year(), day.month(), day.day());
  return buffer;
}

ParseResult<Client> Client::fromMap(const Json& map) {
  if (!map.is_object()) return std::unexpected(ParseFailure::notAMap(map));
  ClientRowReader r{map, std::nullopt};
  Client c;
  c.id = r.requiredText("id");
  c.userId = r.requiredText("user_id");
  c.clientName = r.requiredText("client_name");
  c.clientInfo = r.text("client_info");
  c.email = r.text("email");
  c.phone = r.text("phone");
  c.addressStreet = r.text("address_street");
  c.addressCity = r.text("address_city");
  c.addressPostalCode = r.text("address_postal_code");
  c.addressCountry = r.text("address_country");
  c.linkedUserId = r.text("linked_user_id");
  if (auto created = r.time("created_at", false)) c.createdAt = *created;
  if (r.failure) return std::unexpected(*r.failure);
  if (auto active = strictBool(map, "is_active"); !active) {
    return std::unexpected(ParseFailure::fromKindError(active.error()));
  } else if (*active) {
    c.isActive = **active;
  }
  auto gardens = strictList(map, "client_gardens");
  if (!gardens) return std::unexpected(ParseFailure::fromKindError(gardens.error()));
  if (*gardens) {
    for (const Json& g : **gardens) {
      auto whole = g.is_number_integer() ? std::optional(g.get<std::int64_t>())
                                         : (g.is_number() ? truncateToInt64(g.get<double>()) : std::nullopt);
      if (!whole) return std::unexpected(ParseFailure{"client_gardens", "list of integers", kindName(g)});
      c.clientGardens.push_back(*whole);
    }
  }
  return c;
}

Json Client::toRowMap() const {
  Json gardens = Json::array();
  for (auto g : clientGardens) gardens.push_back(g);
  Json m = Json::object();
  m["id"] = id;
  m["user_id"] = userId;
  m["client_name"] = clientName;
  m["client_info"] = clientOptional(clientInfo);
  m["client_gardens"] = std::move(gardens);
  m["email"] = clientOptional(email);
  m["phone"] = clientOptional(phone);
  m["is_active"] = isActive;
  m["created_at"] = clientStamp(createdAt);
  m["address_street"] = clientOptional(addressStreet);
  m["address_city"] = clientOptional(addressCity);
  m["address_postal_code"] = clientOptional(addressPostalCode);
  m["address_country"] = clientOptional(addressCountry);
  return m;
}

ParseResult<ClientNote> ClientNote::fromMap(const Json& map) {
  if (!map.is_object()) return std::unexpected(ParseFailure::notAMap(map));
  ClientRowReader r{map, std::nullopt};
  ClientNote n;
  n.id = r.requiredText("id");
  n.clientId = r.requiredText("client_id");
  n.userId = r.requiredText("user_id");
  n.title = r.text("title");
  n.content = r.text("content");
  auto created = r.time("created_at", true);
  auto updated = r.time("updated_at", true);
  if (r.failure) return std::unexpected(*r.failure);
  n.createdAt = *created;
  n.updatedAt = *updated;
  return n;
}

Json ClientNote::toRowMap() const {
  Json m = Json::object();
  m["id"] = id;
  m["client_id"] = clientId;
  m["user_id"] = userId;
  m["title"] = clientOptional(title);
  m["content"] = clientOptional(content);
  m["created_at"] = clientStamp(createdAt);
  m["updated_at"] = clientStamp(updatedAt);
  return m;
}

ClientNote ClientNote::edited(std::optional<std::string> newContent, std::optional<std::string> newTitle) const {
  ClientNote copy = *this;
  copy.content = std::move(newContent);
  copy.title = std::move(newTitle);
  copy.updatedAt = DateTime::now();
  return copy;
}

ParseResult<ClientTimeEntry> ClientTimeEntry::fromMap(const Json& map) {
  if (!map.is_object()) return std::unexpected(ParseFailure::notAMap(map));
  ClientRowReader r{map, std::nullopt};
  ClientTimeEntry e;
  e.id = r.requiredText("id");
  e.clientId = r.requiredText("client_id");
  e.userId = r.requiredText("user_id");
  auto day = r.time("date", true);
  auto hours = r.number("hours");
  if (!hours && !r.failure) r.failure = ParseFailure::missing("hours", "number");
  e.hourlyRate = r.number("hourly_rate");
  e.description = r.text("description");
  auto created = r.time("created_at", true);
  if (r.failure) return std::unexpected(*r.failure);
  e.date = *day;
  e.hours = *hours;
  e.createdAt = *created;
  return e;
}

Json ClientTimeEntry::toRowMap() const {
  Json m = Json::object();
  m["id"] = id;
  m["client_id"] = clientId;
  m["user_id"] = userId;
  m["date"] = clientDayText(date);
  m["hours"] = hours;
  m["hourly_rate"] = hourlyRate ? Json(*hourlyRate) : Json(nullptr);
  m["description"] = clientOptional(description);
  m["created_at"] = clientStamp(createdAt);
  return m;
}

ParseResult<GardenLogEntry> GardenLogEntry::fromMap(const Json& map) {
  if (!map.is_object()) return std::unexpected(ParseFailure::notAMap(map));
  ClientRowReader r{map, std::nullopt};
  GardenLogEntry e;
  e.id = r.requiredText("id");
  auto garden = r.number("garden_id");
  if (!garden && !r.failure) r.failure = ParseFailure::missing("garden_id", "number");
  e.userId = r.requiredText("user_id");
  auto day = r.time("date", true);
  e.title = r.requiredText("title");
  e.description = r.text("description");
  auto created = r.time("created_at", true);
  if (r.failure) return std::unexpected(*r.failure);
  auto whole = truncateToInt64(*garden);
  if (!whole) return std::unexpected(ParseFailure{"garden_id", "integer", "number"});
  if (const Json* raw = field(map, "garden_id"); raw && raw->is_number_integer()) whole = raw->get<std::int64_t>();
  e.gardenId = *whole;
  e.date = *day;
  e.createdAt = *created;
  return e;
}

Json GardenLogEntry::toRowMap() const {
  Json m = Json::object();
  m["id"] = id;
  m["garden_id"] = gardenId;
  m["user_id"] = userId;
  m["date"] = clientDayText(date);
  m["title"] = title;
  m["description"] = clientOptional(description);
  m["created_at"] = clientStamp(createdAt);
  return m;
}

}  // namespace grv

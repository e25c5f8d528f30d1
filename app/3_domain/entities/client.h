#pragma once
// The records of a garden designer's client register: the client with the gardens looked after
// for them, dated notes about the client, hours worked for the client, and a dated log per
// garden. Each has a row map in the backend's column order and a strict reader of a backend or
// stored row. Ids are UUID texts made on the device; calendar dates are written "yyyy-MM-dd"
// from the date's own fields, timestamps as ISO-8601 text in UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct Client {
  std::string id;
  std::string userId;  // the designer's account
  std::string clientName;
  std::optional<std::string> clientInfo;
  std::vector<std::int64_t> clientGardens;  // garden ids; negative: a garden without a server id yet
  std::optional<std::string> email;
  std::optional<std::string> phone;
  bool isActive = true;
  DateTime createdAt;
  std::optional<std::string> addressStreet;
  std::optional<std::string> addressCity;
  std::optional<std::string> addressPostalCode;
  std::optional<std::string> addressCountry;
  std::optional<std::string> linkedUserId;  // read only; the store never writes it

  // "id", "user_id", "client_name" required texts; "client_gardens" a list of numbers (absent:
  // empty); "is_active" a truth value (absent: true); "created_at" ISO-8601 (absent: the epoch).
  static ParseResult<Client> fromMap(const Json& map);
  // "id", "user_id", "client_name", "client_info", "client_gardens", "email", "phone", "is_active",
  // "created_at", "address_street", "address_city", "address_postal_code", "address_country".
  Json toRowMap() const;
  bool operator==(const Client&) const = default;
};

struct ClientNote {
  std::string id;
  std::string clientId;
  std::string userId;
  std::optional<std::string> title;
  std::optional<std::string> content;
  DateTime createdAt;
  DateTime updatedAt;

  static ParseResult<ClientNote> fromMap(const Json& map);
  // "id", "client_id", "user_id", "title", "content", "created_at", "updated_at".
  Json toRowMap() const;
  // A copy with the new texts, updated now; the rest kept.
  ClientNote edited(std::optional<std::string> newContent, std::optional<std::string> newTitle) const;
  bool operator==(const ClientNote&) const = default;
};

struct ClientTimeEntry {
  std::string id;
  std::string clientId;
  std::string userId;
  DateTime date;  // a calendar day: only its year, month and day count
  double hours = 0;
  std::optional<double> hourlyRate;
  std::optional<std::string> description;
  DateTime createdAt;

  static ParseResult<ClientTimeEntry> fromMap(const Json& map);
  // "id", "client_id", "user_id", "date", "hours", "hourly_rate", "description", "created_at".
  Json toRowMap() const;
  bool operator==(const ClientTimeEntry&) const = default;
};

struct GardenLogEntry {
  std::string id;
  std::int64_t gardenId = 0;
  std::string userId;
  DateTime date;  // a calendar day
  std::string title;
  std::optional<std::string> description;
  DateTime createdAt;

  static ParseResult<GardenLogEntry> fromMap(const Json& map);
  // "id", "garden_id", "user_id", "date", "title", "description", "created_at".
  Json toRowMap() const;
  bool operator==(const GardenLogEntry&) const = default;
};

// "2025-03-05" from the date's own year, month and day; year 987 is "0987".
std::string clientDayText(const DateTime& day);

}  // namespace grv

#include "app/4_infrastructure/daos/column_converters.h"

#include <QDebug>

#include <mutex>

#include "platform/json/json.h"

namespace grv::db {

namespace {
constexpr std::array<GardenType, 16> kGardenTypes = {
    GardenType::open,       GardenType::private_, GardenType::snack,        GardenType::market,
    GardenType::agroforest, GardenType::front,    GardenType::public_,      GardenType::winter,
    GardenType::indoor,     GardenType::herbal,   GardenType::woods,        GardenType::forestgarden,
    GardenType::community,  GardenType::nursery,  GardenType::orchard,      GardenType::extensive};
constexpr std::array<std::string_view, 16> kGardenTypeNames = {
    "open",   "private", "snack", "market",       "agroforest", "front",   "public",  "winter",
    "indoor", "herbal",  "woods", "forestgarden", "community",  "nursery", "orchard", "extensive"};
constexpr std::array<SoilType, 4> kSoilTypes = {SoilType::L, SoilType::M, SoilType::S, SoilType::T};
constexpr std::array<std::string_view, 4> kSoilTypeNames = {"L", "M", "S", "T"};

std::mutex gLogMutex;
DebugLog& logSlot() {
  static DebugLog log;
  return log;
}
}  // namespace

std::string_view nameOf(GardenType t) { return kGardenTypeNames.at(static_cast<std::size_t>(t)); }
std::string_view nameOf(SoilType t) { return kSoilTypeNames.at(static_cast<std::size_t>(t)); }

DebugLog setDebugLog(DebugLog log) {
  std::lock_guard lock(gLogMutex);
  std::swap(logSlot(), log);
  return log;
}

void debugLog(const std::string& line) {
  DebugLog log;
  {
    std::lock_guard lock(gLogMutex);
    log = logSlot();
  }
  if (log) {
    log(line);
    return;
  }
#ifndef NDEBUG
  qDebug().noquote() << QString::fromStdString(line);
#endif
}

GardenType GardenTypeConverter::fromSql(std::int64_t position) {
  return enumFromIndex<GardenType>(kGardenTypes, position, GardenType::open, "GardenType");
}

SoilType SoilTypeConverter::fromSql(std::int64_t position) {
  return enumFromIndex<SoilType>(kSoilTypes, position, SoilType::M, "SoilType");
}

std::string StringListConverter::toSql(const std::vector<std::string>& list) {
  Json array = Json::array();
  for (const auto& s : list) array.push_back(s);
  return array.dump();
}

std::vector<std::string> StringListConverter::fromSql(std::string_view text) {
  auto parsed = parseJson(text);
  if (!parsed || !parsed->is_array()) return {};
  std::vector<std::string> out;
  out.reserve(parsed->size());
  for (const auto& e : *parsed) {
    if (e.is_string()) {
      out.push_back(e.get<std::string>());
    } else if (e.is_number_float()) {
      // Ordinary decimal text: 1.5 as "1.5", a whole real as "1.0".
      std::string s = e.dump();
      if (s.find_first_of(".eE") == std::string::npos) s += ".0";
      out.push_back(s);
    } else {
      out.push_back(e.dump());  // integers, true/false, null, nested lists and maps
    }
  }
  return out;
}

std::string ListInColumnConverter::toSql(const std::vector<std::int64_t>& list) {
  Json array = Json::array();
  for (auto v : list) array.push_back(v);
  return array.dump();
}

Result<std::vector<std::int64_t>, sqlite::DbError> ListInColumnConverter::fromSql(std::string_view text) {
  using sqlite::DbError;
  auto parsed = parseJson(text);
  if (!parsed) return fail(DbError::of(DbError::Kind::decode, "Favourite plants: the stored text is not JSON"));
  if (!parsed->is_array())
    return fail(DbError::of(DbError::Kind::decode, "Favourite plants: expected a JSON list, found " + kindName(*parsed)));
  std::vector<std::int64_t> out;
  out.reserve(parsed->size());
  for (const auto& e : *parsed) {
    if (e.is_number_unsigned()) {
      const auto v = e.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(INT64_MAX))
        return fail(DbError::of(DbError::Kind::decode, "Favourite plants: an id is out of range"));
      out.push_back(static_cast<std::int64_t>(v));
    } else if (e.is_number_integer()) {
      out.push_back(e.get<std::int64_t>());
    } else {
      return fail(DbError::of(DbError::Kind::decode, "Favourite plants: expected integer ids, found " + kindName(e)));
    }
  }
  return out;
}

}  // namespace grv::db

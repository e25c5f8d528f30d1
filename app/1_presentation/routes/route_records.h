#pragma once
// Records and enumerations that route arguments carry. Route arguments hold records by shared
// pointer, so only their declarations are needed here; the pages that read them include the
// records themselves.
#include <functional>
#include <string>

#include "platform/router/route_info.h"
#include "platform/time/date_time.h"

namespace grv {

struct AuthUser;
struct Plant;
struct PlantVariety;
struct Garden;
struct GardenPlant;
struct GardenLayer;
struct Note;
struct NotesFilter;
struct PublicGardenWithUser;
struct MarketEntryWithUser;
struct GardenStrategyPlan;
struct Client;

enum class NoteVisibility;
enum class PruningMode;
enum class YearCalendarKind;
enum class EnumGameWhoAmIGameMode;
// Absent in route arguments means the default mode, image.
enum class EnumGameRelateGameMode;

#define GRV_ROUTE_RECORD(T)                        \
  template <>                                      \
  struct RouteRecordName<T> {                      \
    static constexpr const char* value = #T;       \
  };
GRV_ROUTE_RECORD(AuthUser)
GRV_ROUTE_RECORD(Plant)
GRV_ROUTE_RECORD(PlantVariety)
GRV_ROUTE_RECORD(Garden)
GRV_ROUTE_RECORD(GardenPlant)
GRV_ROUTE_RECORD(GardenLayer)
GRV_ROUTE_RECORD(Note)
GRV_ROUTE_RECORD(NotesFilter)
GRV_ROUTE_RECORD(PublicGardenWithUser)
GRV_ROUTE_RECORD(MarketEntryWithUser)
GRV_ROUTE_RECORD(GardenStrategyPlan)
GRV_ROUTE_RECORD(Client)
#undef GRV_ROUTE_RECORD

// Date-times inside route arguments print in ISO form.
inline std::string routeFieldText(const DateTime& value) { return value.toIso8601String(); }
inline std::size_t routeFieldHash(const DateTime& value) {
  return std::hash<long long>{}(value.microsecondsSinceEpoch());
}

}  // namespace grv

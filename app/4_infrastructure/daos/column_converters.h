#pragma once
// Column type converters: values that no storage kind carries directly. Garden and soil types
// are stored by their position (part of the file format); lists are stored as compact JSON text.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/entities/garden_enums.h"
#include "platform/result/result.h"
#include "platform/sqlite/value.h"

namespace grv::db {

// The garden and soil types of the garden model; their order is the stored position.
using GardenType = ::grv::GardenType;
using SoilType = ::grv::SoilType;

std::string_view nameOf(GardenType t);  // "open", "private", ...
std::string_view nameOf(SoilType t);    // "L", "M", "S", "T"

// Receives the local database's debug lines (unknown stored positions and the like). By default
// they go to the debug output in debug builds and nowhere in release builds.
using DebugLog = std::function<void(const std::string&)>;
DebugLog setDebugLog(DebugLog log);
void debugLog(const std::string& line);

// The value at `position`, or the fallback (with a debug line) for a position this build does
// not know, as written by a newer version of the app.
template <class E>
E enumFromIndex(std::span<const E> values, std::int64_t position, E fallback, std::string_view typeName) {
  if (position >= 0 && position < static_cast<std::int64_t>(values.size())) return values[static_cast<std::size_t>(position)];
  debugLog("Unknown " + std::string(typeName) + " index " + std::to_string(position) +
           " from local DB (this build knows 0.." + std::to_string(values.size() - 1) + ") — falling back to " +
           std::string(nameOf(fallback)) + ". Row was most likely written by a newer app version.");
  return fallback;
}

struct GardenTypeConverter {
  static std::int64_t toSql(GardenType t) { return static_cast<std::int64_t>(t); }
  static GardenType fromSql(std::int64_t position);
};

struct SoilTypeConverter {
  static std::int64_t toSql(SoilType t) { return static_cast<std::int64_t>(t); }
  static SoilType fromSql(std::int64_t position);
};

// A list of texts as a JSON array. Reading never fails: text that is not a JSON array reads as
// the empty list, and each element becomes its ordinary text.
struct StringListConverter {
  static std::string toSql(const std::vector<std::string>& list);
  static std::vector<std::string> fromSql(std::string_view text);
};

// A list of integers as a JSON array. Reading fails on text that is not a JSON array of integers.
struct ListInColumnConverter {
  static std::string toSql(const std::vector<std::int64_t>& list);
  static Result<std::vector<std::int64_t>, sqlite::DbError> fromSql(std::string_view text);
};

}  // namespace grv::db

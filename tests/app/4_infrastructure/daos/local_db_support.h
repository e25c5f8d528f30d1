#pragma once
// Helpers for the local database tests: awaiting tasks, filling every field of a record.
#include <qcoro/qcorotask.h>

#include "app/4_infrastructure/daos/local_drift_database.h"

namespace grv::db::testing {

template <class T>
T await(Task<T> t) {
  return QCoro::waitFor(std::move(t));
}

// A value for field number i of each kind, distinct per field.
template <class T>
T sampleValue(std::size_t i) {
  if constexpr (std::is_same_v<T, std::string>) return "text " + std::to_string(i) + " it's";
  else if constexpr (std::is_same_v<T, std::int64_t>) return static_cast<std::int64_t>(i) * 7 + 3;
  else if constexpr (std::is_same_v<T, double>) return static_cast<double>(i) + 0.25;
  else if constexpr (std::is_same_v<T, bool>) return i % 2 == 0;
  else if constexpr (std::is_same_v<T, DateTime>) return DateTime::fromSecondsSinceEpoch(1'700'000'000 + static_cast<std::int64_t>(i));
  else if constexpr (std::is_same_v<T, GardenType>) return GardenType::forestgarden;
  else if constexpr (std::is_same_v<T, SoilType>) return SoilType::T;
  else if constexpr (std::is_same_v<T, std::vector<std::string>>) return {"a", "b " + std::to_string(i)};
  else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) return {3, 17, static_cast<std::int64_t>(i)};
  else static_assert(sizeof(T) == 0);
}

// A record with every field set (optional fields too).
template <class R>
R fullRecord() {
  R r{};
  r.visitFields([](std::size_t i, auto& f) {
    using F = std::remove_cvref_t<decltype(f)>;
    if constexpr (sqlite::detail::IsOptional<F>::value) f = sampleValue<typename F::value_type>(i);
    else f = sampleValue<F>(i);
  });
  return r;
}

inline LocalDriftDatabase::Options memoryOptions(Scheduler* s = nullptr) {
  LocalDriftDatabase::Options o;
  o.inMemory = true;
  o.inlineMode = true;
  o.scheduler = s;
  return o;
}

}  // namespace grv::db::testing

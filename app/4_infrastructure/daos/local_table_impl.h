#pragma once
// The machinery that defines a table's records from its column list: storage form, reading,
// key/value form, text form and hash of rows and change sets. Included only by the table
// definition files (daos/tables/<table>_table.cpp), each of which instantiates it once for its
// own table; every other file includes tables.h, which only declares.
#include <string>
#include <type_traits>

#include "app/4_infrastructure/daos/local_table.h"

namespace grv::db {

namespace values {

// Decoding of a non-NULL stored value by kind (NULL is handled by the caller).
template <class T>
DbResult<T> decode(const Value& v) {
  if constexpr (std::is_same_v<T, std::string>) return decodeText(v);
  else if constexpr (std::is_same_v<T, std::int64_t>) return decodeInteger(v);
  else if constexpr (std::is_same_v<T, double>) return decodeReal(v);
  else if constexpr (std::is_same_v<T, bool>) return decodeBoolean(v);
  else if constexpr (std::is_same_v<T, DateTime>) return decodeDateTime(v);
  else if constexpr (std::is_same_v<T, GardenType>) {
    auto i = decodeInteger(v);
    if (!i) return fail(i.error());
    return GardenTypeConverter::fromSql(*i);
  } else if constexpr (std::is_same_v<T, SoilType>) {
    auto i = decodeInteger(v);
    if (!i) return fail(i.error());
    return SoilTypeConverter::fromSql(*i);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    auto s = decodeText(v);
    if (!s) return fail(s.error());
    return StringListConverter::fromSql(*s);
  } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
    auto s = decodeText(v);
    if (!s) return fail(s.error());
    return ListInColumnConverter::fromSql(*s);
  } else {
    static_assert(sizeof(T) == 0, "no decoder");
  }
}

}  // namespace values

template <class R>
ColumnValues rowToColumns(const R& row) {
  const auto& cols = R::tableSpec().columns;
  ColumnValues out;
  row.visitFields([&](std::size_t i, const auto& field) {
    using T = std::remove_cvref_t<decltype(field)>;
    if constexpr (sqlite::detail::IsOptional<T>::value) {
      if (!field.has_value()) return;  // an absent nullable value is left out, not written as NULL
    }
    out.entries.emplace_back(cols[i].sqlName, values::encodeIn(cols[i], field));
  });
  return out;
}

template <class C>
ColumnValues companionToColumns(const C& c) {
  const auto& cols = C::tableSpec().columns;
  ColumnValues out;
  c.visitFields([&](std::size_t i, const auto& slot) {
    if (slot.present()) out.entries.emplace_back(cols[i].sqlName, values::encodeIn(cols[i], slot.value()));
  });
  if constexpr (requires { c.rowid; }) {
    if (c.rowid.present()) out.entries.emplace_back("rowid", values::encode(c.rowid.value()));
  }
  return out;
}

template <class R>
Json rowToJson(const R& row) {
  const auto& cols = R::tableSpec().columns;
  Json out = Json::object();
  row.visitFields([&](std::size_t i, const auto& field) { out[cols[i].field] = values::toJson(field); });
  return out;
}

template <class R>
std::string rowToString(const R& row) {
  const auto& cols = R::tableSpec().columns;
  std::string out = std::string(R::tableSpec().rowClass) + "(";
  row.visitFields([&](std::size_t i, const auto& field) {
    if (i) out += ", ";
    out += cols[i].field;
    out += ": ";
    out += values::text(field);
  });
  return out + ")";
}

template <class C>
std::string companionToString(const C& c) {
  const auto& cols = C::tableSpec().columns;
  std::string out = std::string(C::tableSpec().companionClass) + "(";
  auto slotText = [](const auto& slot) {
    return slot.present() ? "Value(" + values::text(slot.value()) + ")" : std::string("Value.absent()");
  };
  c.visitFields([&](std::size_t i, const auto& slot) {
    if (i) out += ", ";
    out += std::string(cols[i].field) + ": " + slotText(slot);
  });
  if constexpr (requires { c.rowid; }) out += ", rowid: " + slotText(c.rowid);
  return out + ")";
}

template <class R>
std::size_t rowHash(const R& row) {
  std::size_t h = 17;
  row.visitFields([&](std::size_t, const auto& field) { h = h * 31 + values::hash(field); });
  return h;
}

template <class C>
std::size_t companionHash(const C& c) {
  std::size_t h = 17;
  for (const auto& [name, value] : companionToColumns(c).entries) {
    h = h * 31 + std::hash<std::string>{}(name);
    h = h * 31 + std::hash<std::string>{}(sqlite::describe(value));
  }
  return h;
}

// Reads one result row: each column under prefix + "." + SQL name (bare SQL name without prefix).
// Stops at the first column that cannot be read.
template <class R>
DbResult<R> mapRow(const sqlite::Row& data, const std::optional<std::string>& prefix) {
  const TableSpec& spec = R::tableSpec();
  R row{};
  std::optional<DbError> error;
  const std::string keyPrefix = prefix ? *prefix + "." : std::string();
  const std::vector<std::string>& names = data.columnNames();
  row.visitFields([&](std::size_t i, auto& field) {
    if (error) return;
    const ColumnSpec& col = spec.columns[i];
    // A select of the table's own columns has them in declaration order: the name at the same
    // position saves the search by name.
    const Value* v = nullptr;
    if (keyPrefix.empty() && i < names.size() && names[i] == col.sqlName) {
      v = &data.at(i);
    } else {
      v = keyPrefix.empty() ? data.find(col.sqlName) : data.find(keyPrefix + col.sqlName);
    }
    using T = std::remove_cvref_t<decltype(field)>;
    const bool isNull = !v || sqlite::isNull(*v);
    if constexpr (sqlite::detail::IsOptional<T>::value) {
      if (isNull) {
        field = std::nullopt;
        return;
      }
      auto decoded = values::decode<typename T::value_type>(*v);
      if (!decoded) {
        error = DbError::of(decoded.error().kind,
                            std::string(spec.sqlName) + "." + col.sqlName + ": " + decoded.error().message);
        return;
      }
      field = std::move(*decoded);
    } else {
      if (isNull) {
        error = DbError::of(DbError::Kind::nullValue,
                            std::string("Null value in the non-nullable column ") + spec.sqlName + "." + col.sqlName);
        return;
      }
      auto decoded = values::decode<T>(*v);
      if (!decoded) {
        error = DbError::of(decoded.error().kind,
                            std::string(spec.sqlName) + "." + col.sqlName + ": " + decoded.error().message);
        return;
      }
      field = std::move(*decoded);
    }
  });
  if (error) return fail(*error);
  return row;
}

}  // namespace grv::db

// ---- defining a table's declarations (one .cpp per table) ----

#define GRV_DB_SPEC_ENTRY(F, S, K, N, D, C, E) \
  ::grv::db::ColumnSpec{#F, S, ::grv::db::ColumnKind::K, N, D, C, ::grv::db::ColumnExtra::E},

// The spec: SQL name, row and change-set class names (nullptr: none), whether the change set has
// a rowid slot, then the primary-key columns by SQL name, each followed by a comma.
#define GRV_DB_DEFINE_SPEC(Spec, COLUMNS, SqlName, RowName, CompanionName, HasRowid, ...)                  \
  const ::grv::db::TableSpec& Spec::spec() {                                                              \
    static constexpr ::grv::db::ColumnSpec kColumns[] = {COLUMNS(GRV_DB_SPEC_ENTRY)};                     \
    static constexpr const char* kPrimaryKey[] = {__VA_ARGS__ nullptr};                                   \
    static_assert(std::size(kColumns) == Spec::Col::kColumnCount);                                       \
    static const ::grv::db::TableSpec s{SqlName, RowName, CompanionName, kColumns,                        \
                                        std::span<const char* const>(kPrimaryKey, std::size(kPrimaryKey) - 1), \
                                        HasRowid};                                                        \
    return s;                                                                                             \
  }

#define GRV_DB_DEFINE_ROW(Name)                                                                            \
  ::grv::db::DbResult<Name> Name::fromRow(const ::grv::sqlite::Row& data,                                  \
                                          const std::optional<std::string>& prefix) {                      \
    return ::grv::db::mapRow<Name>(data, prefix);                                                          \
  }                                                                                                        \
  ::grv::db::ColumnValues Name::toColumns(bool) const { return ::grv::db::rowToColumns(*this); }           \
  ::grv::Json Name::toJson() const { return ::grv::db::rowToJson(*this); }                                 \
  std::string Name::toString() const { return ::grv::db::rowToString(*this); }                             \
  std::size_t Name::hashCode() const { return ::grv::db::rowHash(*this); }                                 \
  bool Name::operator==(const Name&) const = default;

#define GRV_DB_DEFINE_COMPANION(Name)                                                                      \
  ::grv::db::ColumnValues Name::toColumns(bool) const { return ::grv::db::companionToColumns(*this); }     \
  std::string Name::toString() const { return ::grv::db::companionToString(*this); }                       \
  std::size_t Name::hashCode() const { return ::grv::db::companionHash(*this); }

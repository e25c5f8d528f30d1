#pragma once
// The pattern every local table follows. A table is declared once, as a column list
// (table_columns.h); from that list come
//   - the row record: one field per column, optional exactly when the column is nullable;
//   - the change set: one slot per column (plus `rowid` where SQLite keeps a hidden row id),
//     each absent or present; a present slot of a nullable column may hold no value (NULL);
//   - the table class: column descriptors, schema text, integrity check and row reading.
//
// Storage: text as TEXT, integers as INTEGER, reals as REAL, booleans as 0/1, date-times as
// whole seconds since 1970-01-01 UTC (read back in local time), converted columns through their
// converter. Column values (`toColumns`) are keyed by SQL column name in declaration order.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/4_infrastructure/daos/column_converters.h"
#include "platform/json/json.h"
#include "platform/sqlite/connection.h"
#include "platform/time/date_time.h"

namespace grv::db {

using sqlite::DbError;
using sqlite::DbResult;
using sqlite::Value;

enum class ColumnKind { Text, Integer, Real, Boolean, DateTime, GardenTypeIndex, SoilTypeIndex, StringList, IntList };
enum class ColumnExtra { None, After1950 };  // After1950: CHECK("<col>" > seconds of 1950-01-01 local)

inline constexpr char kInsertionTimeDefault[] = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

// One column as declared.
struct ColumnSpec {
  const char* field;
  const char* sqlName;
  ColumnKind kind;
  bool nullable;
  const char* defaultSql;  // SQL literal or expression, or nullptr
  const char* constraint;  // constraint text written after the column's other parts, or nullptr
  ColumnExtra extra;
};

struct TableSpec {
  const char* sqlName;
  const char* rowClass;
  const char* companionClass;  // nullptr for tables without change set
  std::span<const ColumnSpec> columns;
  std::span<const char* const> primaryKey;  // SQL names
  bool hasRowidSlot;
};

// The record-side type of a column.
template <ColumnKind K>
struct KindType;
template <> struct KindType<ColumnKind::Text> { using type = std::string; };
template <> struct KindType<ColumnKind::Integer> { using type = std::int64_t; };
template <> struct KindType<ColumnKind::Real> { using type = double; };
template <> struct KindType<ColumnKind::Boolean> { using type = bool; };
template <> struct KindType<ColumnKind::DateTime> { using type = DateTime; };
template <> struct KindType<ColumnKind::GardenTypeIndex> { using type = GardenType; };
template <> struct KindType<ColumnKind::SoilTypeIndex> { using type = SoilType; };
template <> struct KindType<ColumnKind::StringList> { using type = std::vector<std::string>; };
template <> struct KindType<ColumnKind::IntList> { using type = std::vector<std::int64_t>; };

template <ColumnKind K, bool Nullable>
using FieldType = std::conditional_t<Nullable, std::optional<typename KindType<K>::type>, typename KindType<K>::type>;

// A change-set slot: absent, or present with a value. For a nullable column T is std::optional
// and a present slot may hold std::nullopt, which writes NULL.
//   NotesCompanion{.title = "Beds"}          present
//   NotesCompanion{.title = std::nullopt}    present, NULL
//   NotesCompanion{}                         absent
template <class T>
class Slot {
 public:
  Slot() = default;
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, Slot> && std::constructible_from<T, U &&>)
  Slot(U&& v) : value_(std::in_place, std::forward<U>(v)) {}  // NOLINT: implicit by design
  static Slot absent() { return Slot(); }
  bool present() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  bool operator==(const Slot&) const = default;

 private:
  std::optional<T> value_;
};

// Column values keyed by SQL column name, in declaration order.
struct ColumnValues {
  std::vector<std::pair<std::string, Value>> entries;
  const Value* find(std::string_view name) const;
  std::vector<std::string> names() const;
  bool operator==(const ColumnValues&) const = default;
};

// The result of an integrity check: failures keyed by field name, in the order recorded.
struct VerificationResult {
  struct Failure {
    std::string field;
    std::string message;
    bool operator==(const Failure&) const = default;
  };
  std::vector<Failure> failures;
  bool isValid() const { return failures.empty(); }
  // The invalid-data error that stops a write: "Sorry, <instance> cannot be used for that because:\n• field: message\n..."
  DbError toError(const std::string& instanceText) const;
};

inline constexpr char kRequiredMissing[] = "This value was required, but isn't present";
inline constexpr char kNotNullable[] =
    "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.";

// ---- values: storage form, reading, key/value form, text form, hash ----
namespace values {

Value encode(const std::string& v);
Value encode(std::int64_t v);
Value encode(double v);
Value encode(bool v);
Value encode(const DateTime& v);
Value encode(GardenType v);
Value encode(SoilType v);
Value encode(const std::vector<std::string>& v);
Value encode(const std::vector<std::int64_t>& v);
template <class T>
Value encode(const std::optional<T>& v) {
  return v ? encode(*v) : Value(sqlite::Null{});
}

// Decoding of a non-NULL stored value by kind (NULL is handled by the caller).
DbResult<std::string> decodeText(const Value& v);
DbResult<std::int64_t> decodeInteger(const Value& v);
DbResult<double> decodeReal(const Value& v);
DbResult<bool> decodeBoolean(const Value& v);
DbResult<DateTime> decodeDateTime(const Value& v);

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

Json toJson(const std::string& v);
Json toJson(std::int64_t v);
Json toJson(double v);
Json toJson(bool v);
Json toJson(const DateTime& v);  // milliseconds since the epoch
Json toJson(GardenType v);
Json toJson(SoilType v);
Json toJson(const std::vector<std::string>& v);
Json toJson(const std::vector<std::int64_t>& v);
template <class T>
Json toJson(const std::optional<T>& v) {
  return v ? toJson(*v) : Json(nullptr);
}

std::string text(const std::string& v);
std::string text(std::int64_t v);
std::string text(double v);
std::string text(bool v);
std::string text(const DateTime& v);  // local date and time
std::string text(GardenType v);       // "GardenType.open"
std::string text(SoilType v);
std::string text(const std::vector<std::string>& v);
std::string text(const std::vector<std::int64_t>& v);
template <class T>
std::string text(const std::optional<T>& v) {
  return v ? text(*v) : std::string("null");
}

std::size_t hash(const std::string& v);
std::size_t hash(std::int64_t v);
std::size_t hash(double v);
std::size_t hash(bool v);
std::size_t hash(const DateTime& v);
std::size_t hash(GardenType v);
std::size_t hash(SoilType v);
std::size_t hash(const std::vector<std::string>& v);
std::size_t hash(const std::vector<std::int64_t>& v);
template <class T>
std::size_t hash(const std::optional<T>& v) {
  return v ? hash(*v) * 31 + 1 : 0;
}

}  // namespace values

// ---- generic operations over a record's fields ----
namespace detail {

template <class R>
constexpr std::size_t fieldCount() {
  return std::tuple_size_v<decltype(R::members())> - 1;  // the list ends with a nullptr
}

template <class R, class F>
void forEachField(const R& r, F&& f) {
  constexpr auto m = R::members();
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (f(I, r.*std::get<I>(m)), ...);
  }(std::make_index_sequence<fieldCount<R>()>{});
}

template <class T>
struct SlotInner;
template <class T>
struct SlotInner<Slot<T>> {
  using type = T;
};

}  // namespace detail

template <class R>
ColumnValues rowToColumns(const R& row) {
  const auto& cols = R::tableSpec().columns;
  ColumnValues out;
  detail::forEachField(row, [&](std::size_t i, const auto& field) {
    using T = std::remove_cvref_t<decltype(field)>;
    if constexpr (sqlite::detail::IsOptional<T>::value) {
      if (!field.has_value()) return;  // an absent nullable value is left out, not written as NULL
    }
    out.entries.emplace_back(cols[i].sqlName, values::encode(field));
  });
  return out;
}

template <class C>
ColumnValues companionToColumns(const C& c) {
  const auto& cols = C::tableSpec().columns;
  ColumnValues out;
  detail::forEachField(c, [&](std::size_t i, const auto& slot) {
    if (slot.present()) out.entries.emplace_back(cols[i].sqlName, values::encode(slot.value()));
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
  detail::forEachField(row, [&](std::size_t i, const auto& field) { out[cols[i].field] = values::toJson(field); });
  return out;
}

template <class R>
std::string rowToString(const R& row) {
  const auto& cols = R::tableSpec().columns;
  std::string out = std::string(R::tableSpec().rowClass) + "(";
  detail::forEachField(row, [&](std::size_t i, const auto& field) {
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
  detail::forEachField(c, [&](std::size_t i, const auto& slot) {
    if (i) out += ", ";
    out += std::string(cols[i].field) + ": " + slotText(slot);
  });
  if constexpr (requires { c.rowid; }) out += ", rowid: " + slotText(c.rowid);
  return out + ")";
}

template <class R>
std::size_t rowHash(const R& row) {
  std::size_t h = 17;
  detail::forEachField(row, [&](std::size_t, const auto& field) { h = h * 31 + values::hash(field); });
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
template <class R>
DbResult<R> mapRow(const sqlite::Row& data, const std::optional<std::string>& prefix) {
  const auto& cols = R::tableSpec().columns;
  constexpr auto m = R::members();
  R row{};
  std::optional<DbError> error;
  const std::string keyPrefix = prefix ? *prefix + "." : std::string();
  auto step = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) -> bool {
    const ColumnSpec& col = cols[I];
    const Value* v = keyPrefix.empty() ? data.find(col.sqlName) : data.find(keyPrefix + col.sqlName);
    auto& field = row.*std::get<I>(m);
    using T = std::remove_cvref_t<decltype(field)>;
    const bool isNull = !v || sqlite::isNull(*v);
    if constexpr (sqlite::detail::IsOptional<T>::value) {
      if (isNull) {
        field = std::nullopt;
        return true;
      }
      auto decoded = values::decode<typename T::value_type>(*v);
      if (!decoded) {
        error = DbError::of(decoded.error().kind, std::string(R::tableSpec().sqlName) + "." + col.sqlName + ": " +
                                                      decoded.error().message);
        return false;
      }
      field = std::move(*decoded);
    } else {
      if (isNull) {
        error = DbError::of(DbError::Kind::nullValue, std::string("Null value in the non-nullable column ") +
                                                          R::tableSpec().sqlName + "." + col.sqlName);
        return false;
      }
      auto decoded = values::decode<T>(*v);
      if (!decoded) {
        error = DbError::of(decoded.error().kind, std::string(R::tableSpec().sqlName) + "." + col.sqlName + ": " +
                                                      decoded.error().message);
        return false;
      }
      field = std::move(*decoded);
    }
    return true;
  };
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (step(std::integral_constant<std::size_t, I>{}) && ...);
  }(std::make_index_sequence<detail::fieldCount<R>()>{});
  if (error) return fail(*error);
  return row;
}

// ---- column descriptors and table objects ----

class LocalDriftDatabase;

struct ColumnDescriptor {
  std::string field;
  std::string name;       // SQL column name
  std::string tableName;  // the table object's aliasedName
  ColumnKind kind;
  bool nullable = false;
  bool requiredOnInsert = false;
  std::optional<std::string> defaultSql;
  std::optional<std::string> check;       // check expression (inside CHECK(...))
  std::optional<std::string> constraint;  // constraint text
  bool hasConverter = false;
  bool autoIncrement = false;
  std::string sqlType() const;  // TEXT, INTEGER or REAL
  // "<name>" TYPE NOT NULL|NULL [DEFAULT d] [CHECK(e)] [constraint]
  std::string definition() const;
  bool operator==(const ColumnDescriptor&) const = default;
};

class TableBase {
 public:
  TableBase(const TableSpec& spec, LocalDriftDatabase* database, std::optional<std::string> alias);
  virtual ~TableBase() = default;

  const TableSpec& spec() const { return *spec_; }
  LocalDriftDatabase* attachedDatabase() const { return database_; }
  const std::string& actualTableName() const { return actualName_; }
  const std::string& aliasedName() const { return aliasedName_; }
  const std::optional<std::string>& alias() const { return alias_; }
  // The column descriptors in declaration order.
  const std::vector<ColumnDescriptor>& columns() const { return columns_; }
  const ColumnDescriptor* columnBySqlName(std::string_view name) const;
  // A new list of the primary-key descriptors (empty for a table without key).
  std::vector<const ColumnDescriptor*> primaryKey() const;
  // CREATE TABLE IF NOT EXISTS "<name>" (<definitions>[, PRIMARY KEY (...)]);
  std::string createTableStatement() const;
  // The integrity check of column values; converted columns are never checked.
  VerificationResult validateIntegrity(const ColumnValues& values, bool isInserting = false) const;

 protected:
  const ColumnDescriptor& column(std::size_t index) const { return columns_[index]; }

 private:
  const TableSpec* spec_;
  LocalDriftDatabase* database_;
  std::optional<std::string> alias_;
  std::string actualName_;
  std::string aliasedName_;
  std::vector<ColumnDescriptor> columns_;
};

// The typed part of a table object. Companion is void for tables without change set.
template <class Self, class R, class C>
class LocalTable : public TableBase {
 public:
  using RowType = R;
  using CompanionType = C;
  LocalTable(LocalDriftDatabase* database, std::optional<std::string> alias = std::nullopt)
      : TableBase(R::tableSpec(), database, std::move(alias)) {}

  // A new table object of the same class on the same database under `alias` (the only alias
  // the system asks for is "excluded", the proposed row of an insert-or-update).
  Self createAlias(std::string alias) const { return Self(attachedDatabase(), std::move(alias)); }

  using TableBase::validateIntegrity;
  VerificationResult validateIntegrity(const R& row, bool isInserting = false) const {
    return TableBase::validateIntegrity(row.toColumns(), isInserting);
  }
  template <class X = C>
    requires(!std::is_void_v<X>)
  VerificationResult validateIntegrity(const X& companion, bool isInserting = false) const {
    return TableBase::validateIntegrity(companion.toColumns(), isInserting);
  }

  // One row record from one result row; `tablePrefix` names the table in a joined select.
  DbResult<R> map(const sqlite::Row& data, std::optional<std::string> tablePrefix = std::nullopt) const {
    return mapRow<R>(data, tablePrefix);
  }
};

template <std::size_t N>
constexpr std::size_t indexOfField(const ColumnSpec (&cols)[N], std::string_view field) {
  for (std::size_t i = 0; i < N; ++i)
    if (std::string_view(cols[i].field) == field) return i;
  return N;
}

}  // namespace grv::db

// ---- declaring a table from its column list ----

#define GRV_DB_ROW_FIELD(F, S, K, N, D, C, E) ::grv::db::FieldType<::grv::db::ColumnKind::K, N> F{};
#define GRV_DB_SLOT_FIELD(F, S, K, N, D, C, E) ::grv::db::Slot<::grv::db::FieldType<::grv::db::ColumnKind::K, N>> F{};
#define GRV_DB_MEMBER(F, S, K, N, D, C, E) &Self::F,
#define GRV_DB_SPEC(F, S, K, N, D, C, E) \
  ::grv::db::ColumnSpec{#F, S, ::grv::db::ColumnKind::K, N, D, C, ::grv::db::ColumnExtra::E},
#define GRV_DB_ACCESSOR(F, S, K, N, D, C, E)                                                   \
  const ::grv::db::ColumnDescriptor& F() const {                                              \
    static constexpr std::size_t kIndex = ::grv::db::indexOfField(Spec::kColumns, #F);       \
    return column(kIndex);                                                                    \
  }

// The column specs of one table: struct <Name> { static constexpr ColumnSpec kColumns[]; ... }.
#define GRV_DB_TABLE_SPEC(Name, COLUMNS, SqlName, RowName, CompanionName, HasRowid, ...)                     \
  struct Name {                                                                                              \
    static constexpr ::grv::db::ColumnSpec kColumns[] = {COLUMNS(GRV_DB_SPEC)};                              \
    static constexpr const char* kPrimaryKey[] = {__VA_ARGS__ nullptr};                                      \
    static const ::grv::db::TableSpec& spec() {                                                              \
      static const ::grv::db::TableSpec s{SqlName, RowName, CompanionName, kColumns,                         \
                                          std::span<const char* const>(kPrimaryKey, std::size(kPrimaryKey) - 1), \
                                          HasRowid};                                                          \
      return s;                                                                                              \
    }                                                                                                        \
  };

#define GRV_DB_ROW(Name, COLUMNS, Spec)                                                   \
  struct Name {                                                                           \
    using Self = Name;                                                                    \
    COLUMNS(GRV_DB_ROW_FIELD)                                                             \
    static constexpr auto members() { return std::make_tuple(COLUMNS(GRV_DB_MEMBER) nullptr); } \
    static const ::grv::db::TableSpec& tableSpec() { return Spec::spec(); }              \
    ::grv::db::ColumnValues toColumns(bool = true) const { return ::grv::db::rowToColumns(*this); } \
    ::grv::Json toJson() const { return ::grv::db::rowToJson(*this); }                   \
    std::string toString() const { return ::grv::db::rowToString(*this); }               \
    std::size_t hashCode() const { return ::grv::db::rowHash(*this); }                   \
    bool operator==(const Name&) const = default;                                         \
  };

#define GRV_DB_COMPANION_BODY(Name, COLUMNS, Spec)                                        \
  using Self = Name;                                                                      \
  COLUMNS(GRV_DB_SLOT_FIELD)                                                              \
  static constexpr auto members() { return std::make_tuple(COLUMNS(GRV_DB_MEMBER) nullptr); } \
  static const ::grv::db::TableSpec& tableSpec() { return Spec::spec(); }                \
  ::grv::db::ColumnValues toColumns(bool = true) const { return ::grv::db::companionToColumns(*this); } \
  std::string toString() const { return ::grv::db::companionToString(*this); }           \
  std::size_t hashCode() const { return ::grv::db::companionHash(*this); }               \
  bool operator==(const Name& o) const { return toColumns() == o.toColumns(); }

#define GRV_DB_COMPANION(Name, COLUMNS, Spec) \
  struct Name {                               \
    GRV_DB_COMPANION_BODY(Name, COLUMNS, Spec) \
  };

#define GRV_DB_COMPANION_WITH_ROWID(Name, COLUMNS, Spec) \
  struct Name {                                          \
    GRV_DB_COMPANION_BODY(Name, COLUMNS, Spec)           \
    ::grv::db::Slot<std::int64_t> rowid{};               \
  };

#define GRV_DB_TABLE(Name, COLUMNS, SpecName, Row, Companion)                              \
  class Name : public ::grv::db::LocalTable<Name, Row, Companion> {                        \
   public:                                                                                 \
    using Spec = SpecName;                                                                 \
    using LocalTable::LocalTable;                                                          \
    COLUMNS(GRV_DB_ACCESSOR)                                                               \
  };

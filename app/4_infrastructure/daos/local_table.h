#pragma once
// The pattern every local table follows. A table is declared once, as a column list
// (table_columns.h); from that list come
//   - the row record: one field per column, optional exactly when the column is nullable;
//   - the change set: one slot per column (plus `rowid` where SQLite keeps a hidden row id),
//     each absent or present; a present slot of a nullable column may hold no value (NULL);
//   - the table class: column descriptors, schema text, integrity check and row reading.
//
// Storage: text as TEXT, integers as INTEGER, reals as REAL, booleans as 0/1, date-times as
// whole seconds since 1970-01-01 UTC (read back in local time; a column marked Milliseconds keeps
// the milliseconds as the fraction of a real), converted columns through their converter. Column values (`toColumns`) are keyed by SQL column name in declaration order.
//
// This header only declares: the records' conversions are defined once per table, in
// daos/tables/<table>_table.cpp, with the machinery of local_table_impl.h. Files that merely use a
// table include tables.h and pay nothing for building it.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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
// After1950: CHECK("<col>" > seconds of 1950-01-01 local). Milliseconds: a date-time kept to the
// millisecond (seconds with a fraction where it has one; whole seconds as an integer, as before).
enum class ColumnExtra { None, After1950, Milliseconds };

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
Value encodeMilliseconds(const DateTime& v);  // whole seconds as an integer, else seconds as a real
Value encode(GardenType v);
Value encode(SoilType v);
Value encode(const std::vector<std::string>& v);
Value encode(const std::vector<std::int64_t>& v);
template <class T>
Value encode(const std::optional<T>& v) {
  return v ? encode(*v) : Value(sqlite::Null{});
}

// A field's storage form in its column (a Milliseconds date-time keeps its milliseconds).
template <class T>
Value encodeIn(const ColumnSpec& column, const T& v) {
  if constexpr (std::is_same_v<T, DateTime>) {
    if (column.extra == ColumnExtra::Milliseconds) return encodeMilliseconds(v);
  } else if constexpr (std::is_same_v<T, std::optional<DateTime>>) {
    if (column.extra == ColumnExtra::Milliseconds) return v ? encodeMilliseconds(*v) : Value(sqlite::Null{});
  }
  return encode(v);
}

// Decoding of a non-NULL stored value by kind (NULL is handled by the caller); a date-time
// stored as a real is read to the millisecond.
DbResult<std::string> decodeText(const Value& v);
DbResult<std::int64_t> decodeInteger(const Value& v);
DbResult<double> decodeReal(const Value& v);
DbResult<bool> decodeBoolean(const Value& v);
DbResult<DateTime> decodeDateTime(const Value& v);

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
    return R::fromRow(data, tablePrefix);
  }
};

}  // namespace grv::db

// ---- declaring a table from its column list ----
// Declarations only; local_table_impl.h has the macros that define them (one .cpp per table).

#define GRV_DB_ROW_FIELD(F, S, K, N, D, C, E) ::grv::db::FieldType<::grv::db::ColumnKind::K, N> F{};
#define GRV_DB_SLOT_FIELD(F, S, K, N, D, C, E) ::grv::db::Slot<::grv::db::FieldType<::grv::db::ColumnKind::K, N>> F{};
#define GRV_DB_COLUMN_INDEX(F, S, K, N, D, C, E) F,
#define GRV_DB_VISIT_FIELD(F, S, K, N, D, C, E) f(static_cast<std::size_t>(Col::F), F);
#define GRV_DB_ACCESSOR(F, S, K, N, D, C, E) \
  const ::grv::db::ColumnDescriptor& F() const { return column(Spec::Col::F); }

// The column positions of one table (`Spec::Col::field`) and its spec, defined with the table.
#define GRV_DB_TABLE_SPEC(Name, COLUMNS)                                   \
  struct Name {                                                            \
    struct Col {                                                           \
      enum : std::size_t { COLUMNS(GRV_DB_COLUMN_INDEX) kColumnCount };    \
    };                                                                     \
    static const ::grv::db::TableSpec& spec();                             \
  };

// visitFields(f) calls f(position, field) for each column's field in declaration order.
#define GRV_DB_FIELD_VISITORS(COLUMNS)                        \
  template <class F>                                          \
  void visitFields(F&& f) const {                             \
    COLUMNS(GRV_DB_VISIT_FIELD)                               \
  }                                                           \
  template <class F>                                          \
  void visitFields(F&& f) {                                   \
    COLUMNS(GRV_DB_VISIT_FIELD)                               \
  }

#define GRV_DB_ROW(Name, COLUMNS, Spec)                                                              \
  struct Name {                                                                                      \
    using Col = Spec::Col;                                                                           \
    COLUMNS(GRV_DB_ROW_FIELD)                                                                        \
    GRV_DB_FIELD_VISITORS(COLUMNS)                                                                   \
    static const ::grv::db::TableSpec& tableSpec() { return Spec::spec(); }                         \
    static ::grv::db::DbResult<Name> fromRow(const ::grv::sqlite::Row& data,                         \
                                             const std::optional<std::string>& prefix);              \
    ::grv::db::ColumnValues toColumns(bool = true) const;                                            \
    ::grv::Json toJson() const;                                                                      \
    std::string toString() const;                                                                    \
    std::size_t hashCode() const;                                                                    \
    bool operator==(const Name&) const;                                                              \
  };

#define GRV_DB_COMPANION_BODY(Name, COLUMNS, Spec)                          \
  using Col = Spec::Col;                                                    \
  COLUMNS(GRV_DB_SLOT_FIELD)                                                \
  GRV_DB_FIELD_VISITORS(COLUMNS)                                            \
  static const ::grv::db::TableSpec& tableSpec() { return Spec::spec(); }  \
  ::grv::db::ColumnValues toColumns(bool = true) const;                     \
  std::string toString() const;                                             \
  std::size_t hashCode() const;                                             \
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

#define GRV_DB_TABLE(Name, COLUMNS, SpecName, Row, Companion)       \
  class Name : public ::grv::db::LocalTable<Name, Row, Companion> { \
   public:                                                          \
    using Spec = SpecName;                                          \
    using LocalTable::LocalTable;                                   \
    COLUMNS(GRV_DB_ACCESSOR)                                        \
  };

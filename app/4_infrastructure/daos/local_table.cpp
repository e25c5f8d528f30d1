#include "app/4_infrastructure/daos/local_table.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace grv::db {

const Value* ColumnValues::find(std::string_view name) const {
  for (const auto& [n, v] : entries)
    if (n == name) return &v;
  return nullptr;
}

std::vector<std::string> ColumnValues::names() const {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.first);
  return out;
}

DbError VerificationResult::toError(const std::string& instanceText) const {
  std::string msg = "Sorry, " + instanceText + " cannot be used for that because: \n";
  for (const auto& f : failures) msg += "• " + f.field + ": " + f.message + "\n";
  return DbError::of(DbError::Kind::invalidData, msg);
}

namespace values {

Value encode(const std::string& v) { return v; }
Value encode(std::int64_t v) { return v; }
Value encode(double v) { return v; }
Value encode(bool v) { return static_cast<std::int64_t>(v ? 1 : 0); }
// Whole seconds: the milliseconds divided by 1000, the remainder dropped toward zero.
Value encode(const DateTime& v) { return static_cast<std::int64_t>(v.millisecondsSinceEpoch() / 1000); }
Value encodeMilliseconds(const DateTime& v) {
  const std::int64_t ms = v.millisecondsSinceEpoch();
  if (ms % 1000 == 0) return ms / 1000;
  return static_cast<double>(ms) / 1000.0;
}
Value encode(GardenType v) { return GardenTypeConverter::toSql(v); }
Value encode(SoilType v) { return SoilTypeConverter::toSql(v); }
Value encode(const std::vector<std::string>& v) { return StringListConverter::toSql(v); }
Value encode(const std::vector<std::int64_t>& v) { return ListInColumnConverter::toSql(v); }

namespace {
DbError decodeError(const std::string& what, const Value& v) {
  return DbError::of(DbError::Kind::decode, "cannot read " + sqlite::describe(v) + " as " + what);
}

std::string realText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), d);
  std::string s(buf, end);
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}
}  // namespace

DbResult<std::string> decodeText(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return realText(*d);
  return fail(decodeError("text", v));
}

DbResult<std::int64_t> decodeInteger(const Value& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) {
    if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return fail(decodeError("an integer", v));
    return static_cast<std::int64_t>(std::trunc(*d));
  }
  if (auto* s = std::get_if<std::string>(&v)) {
    std::string_view t = *s;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    std::int64_t out = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    if (ec == std::errc() && ptr == t.data() + t.size() && !t.empty()) return out;
  }
  return fail(decodeError("an integer", v));
}

DbResult<double> decodeReal(const Value& v) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return fail(decodeError("a real number", v));
}

DbResult<bool> decodeBoolean(const Value& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
  if (auto* d = std::get_if<double>(&v)) return *d != 0.0;
  if (auto* s = std::get_if<std::string>(&v)) return *s != "0";
  return fail(decodeError("a flag", v));
}

DbResult<DateTime> decodeDateTime(const Value& v) {
  if (auto* d = std::get_if<double>(&v)) {
    constexpr double kLimitSeconds = 8'640'000'000'000.0;
    if (!std::isfinite(*d) || *d > kLimitSeconds || *d < -kLimitSeconds)
      return fail(decodeError("a date-time (out of range)", v));
    return DateTime::fromMillisecondsSinceEpoch(std::llround(*d * 1000.0), false);
  }
  auto seconds = decodeInteger(v);
  if (!seconds) return fail(decodeError("a date-time", v));
  constexpr std::int64_t kLimit = 8'640'000'000'000;
  if (*seconds > kLimit || *seconds < -kLimit) return fail(decodeError("a date-time (out of range)", v));
  return DateTime::fromSecondsSinceEpoch(*seconds, false);
}

Json toJson(const std::string& v) { return v; }
Json toJson(std::int64_t v) { return v; }
Json toJson(double v) { return v; }
Json toJson(bool v) { return v; }
Json toJson(const DateTime& v) { return v.millisecondsSinceEpoch(); }
Json toJson(GardenType v) { return std::string(nameOf(v)); }
Json toJson(SoilType v) { return std::string(nameOf(v)); }
Json toJson(const std::vector<std::string>& v) { return Json(v); }
Json toJson(const std::vector<std::int64_t>& v) { return Json(v); }

std::string text(const std::string& v) { return v; }
std::string text(std::int64_t v) { return std::to_string(v); }
std::string text(double v) { return realText(v); }
std::string text(bool v) { return v ? "true" : "false"; }
std::string text(const DateTime& v) {
  DateTime l = v.toLocal();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", l.year(), l.month(), l.day(), l.hour(),
                l.minute(), l.second(), l.millisecond());
  return buf;
}
std::string text(GardenType v) { return "GardenType." + std::string(nameOf(v)); }
std::string text(SoilType v) { return "SoilType." + std::string(nameOf(v)); }
std::string text(const std::vector<std::string>& v) {
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i];
  return out + "]";
}
std::string text(const std::vector<std::int64_t>& v) {
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + std::to_string(v[i]);
  return out + "]";
}

std::size_t hash(const std::string& v) { return std::hash<std::string>{}(v); }
std::size_t hash(std::int64_t v) { return std::hash<std::int64_t>{}(v); }
std::size_t hash(double v) { return std::hash<double>{}(v); }
std::size_t hash(bool v) { return v ? 1231 : 1237; }
std::size_t hash(const DateTime& v) { return std::hash<std::int64_t>{}(v.microsecondsSinceEpoch()) ^ (v.isUtc() ? 1 : 0); }
std::size_t hash(GardenType v) { return static_cast<std::size_t>(v) + 101; }
std::size_t hash(SoilType v) { return static_cast<std::size_t>(v) + 211; }
std::size_t hash(const std::vector<std::string>& v) {
  std::size_t h = 7;
  for (const auto& s : v) h = h * 31 + hash(s);
  return h;
}
std::size_t hash(const std::vector<std::int64_t>& v) {
  std::size_t h = 7;
  for (auto s : v) h = h * 31 + hash(s);
  return h;
}

}  // namespace values

// ---- descriptors and tables ----

std::string ColumnDescriptor::sqlType() const {
  switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::StringList:
    case ColumnKind::IntList:
      return "TEXT";
    case ColumnKind::Real:
      return "REAL";
    default:
      return "INTEGER";
  }
}

std::string ColumnDescriptor::definition() const {
  std::string d = "\"" + name + "\" " + sqlType() + (nullable ? " NULL" : " NOT NULL");
  if (defaultSql) d += " DEFAULT " + *defaultSql;
  if (check) d += " CHECK(" + *check + ")";
  if (constraint) d += " " + *constraint;
  return d;
}

TableBase::TableBase(const TableSpec& spec, LocalDriftDatabase* database, std::optional<std::string> alias)
    : spec_(&spec), database_(database), alias_(std::move(alias)), actualName_(spec.sqlName) {
  aliasedName_ = alias_ ? *alias_ : actualName_;
  const bool singleKey = spec.primaryKey.size() == 1;
  for (const ColumnSpec& c : spec.columns) {
    ColumnDescriptor d;
    d.field = c.field;
    d.name = c.sqlName;
    d.tableName = aliasedName_;
    d.kind = c.kind;
    d.nullable = c.nullable;
    if (c.defaultSql) d.defaultSql = c.defaultSql;
    if (c.constraint) d.constraint = c.constraint;
    if (c.kind == ColumnKind::Boolean) d.constraint = "CHECK (\"" + d.name + "\" IN (0, 1))";
    if (c.extra == ColumnExtra::After1950) {
      // The bound is 1950-01-01 00:00 in the machine's local time zone when the text is written.
      d.check = "\"" + d.name + "\" > " + std::to_string(DateTime::local(1950, 1, 1).secondsSinceEpoch());
    }
    d.hasConverter = c.kind == ColumnKind::GardenTypeIndex || c.kind == ColumnKind::SoilTypeIndex ||
                     c.kind == ColumnKind::StringList || c.kind == ColumnKind::IntList;
    d.autoIncrement = d.constraint && d.constraint->find("AUTOINCREMENT") != std::string::npos;
    const bool rowidKey = singleKey && d.name == spec.primaryKey[0] && d.sqlType() == "INTEGER";
    d.requiredOnInsert = !d.nullable && !d.defaultSql && !rowidKey && !d.autoIncrement;
    columns_.push_back(std::move(d));
  }
}

const ColumnDescriptor* TableBase::columnBySqlName(std::string_view name) const {
  for (const auto& c : columns_)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<const ColumnDescriptor*> TableBase::primaryKey() const {
  std::vector<const ColumnDescriptor*> out;
  for (const char* k : spec_->primaryKey) out.push_back(columnBySqlName(k));
  return out;
}

std::string TableBase::createTableStatement() const {
  std::string s = "CREATE TABLE IF NOT EXISTS \"" + actualName_ + "\" (";
  bool autoIncrement = false;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i) s += ", ";
    s += columns_[i].definition();
    autoIncrement = autoIncrement || columns_[i].autoIncrement;
  }
  if (!spec_->primaryKey.empty() && !autoIncrement) {
    s += ", PRIMARY KEY (";
    for (std::size_t i = 0; i < spec_->primaryKey.size(); ++i) {
      if (i) s += ", ";
      s.push_back('"');
      s.append(spec_->primaryKey[i]);
      s.push_back('"');
    }
    s += ")";
  }
  return s + ");";
}

VerificationResult TableBase::validateIntegrity(const ColumnValues& values, bool isInserting) const {
  VerificationResult result;
  for (const auto& c : columns_) {
    if (c.hasConverter) continue;
    if (const Value* v = values.find(c.name)) {
      if (sqlite::isNull(*v) && !c.nullable) result.failures.push_back({c.field, kNotNullable});
    } else if (isInserting && c.requiredOnInsert) {
      result.failures.push_back({c.field, kRequiredMissing});
    }
  }
  return result;
}

}  // namespace grv::db

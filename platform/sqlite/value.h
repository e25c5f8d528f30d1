#pragma once
// Values that travel between the code and SQLite, and the error every database call reports.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace grv::sqlite {

using Blob = std::vector<std::uint8_t>;
struct Null {
  bool operator==(const Null&) const = default;
};
// One SQL value: NULL, a 64-bit integer, a real, text or a blob.
using Value = std::variant<Null, std::int64_t, double, std::string, Blob>;

inline bool isNull(const Value& v) { return std::holds_alternative<Null>(v); }

// Conversions used for bound parameters: plain values, std::optional (empty is NULL), bool as 0/1.
inline Value toValue(std::int64_t v) { return v; }
inline Value toValue(int v) { return static_cast<std::int64_t>(v); }
inline Value toValue(bool v) { return static_cast<std::int64_t>(v ? 1 : 0); }
inline Value toValue(double v) { return v; }
inline Value toValue(std::string v) { return v; }
inline Value toValue(const char* v) { return std::string(v); }
inline Value toValue(Blob v) { return v; }
inline Value toValue(Null) { return Null{}; }
inline Value toValue(std::nullopt_t) { return Null{}; }
inline Value toValue(Value v) { return v; }
template <class T>
Value toValue(const std::optional<T>& v) {
  return v ? toValue(*v) : Value(Null{});
}

// The text of a value for messages ("NULL", the number, the text, "<blob of N bytes>").
std::string describe(const Value& v);

struct DbError {
  enum class Kind {
    sqlite,       // the engine refused or failed; `code` holds its extended result code
    closed,       // the database was closed before the call ran
    invalidData,  // a write was stopped before any SQL ran (integrity check)
    nullValue,    // a non-nullable column held NULL when a row was read
    decode,       // a stored value could not be read as its column's kind
    misuse,       // a call that cannot work (unknown column, wrong parameter count)
  };
  Kind kind = Kind::sqlite;
  int code = 0;
  std::string message;

  static DbError engine(int code, std::string message) { return {Kind::sqlite, code, std::move(message)}; }
  static DbError of(Kind kind, std::string message) { return {kind, 0, std::move(message)}; }

  // The message, and for engine errors " (code N)" with the extended result code.
  std::string toString() const;
  // SQLITE_BUSY or SQLITE_LOCKED (with their extended codes).
  bool isBusy() const;
  bool operator==(const DbError&) const = default;
};

}  // namespace grv::sqlite

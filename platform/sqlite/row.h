#pragma once
// One result row: values by column index or by column name, with typed getters.
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sqlite/value.h"

namespace grv::sqlite {

// The column names of a result, shared by all its rows.
class ColumnNames {
 public:
  explicit ColumnNames(std::vector<std::string> names);
  const std::vector<std::string>& names() const { return names_; }
  std::size_t size() const { return names_.size(); }
  // The index of the first column with this name, or -1.
  int indexOf(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::string> names_;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> index_;
};

class Row {
 public:
  Row() = default;
  Row(std::shared_ptr<const ColumnNames> names, std::vector<Value> values)
      : names_(std::move(names)), values_(std::move(values)) {}
  // A row from (name, value) pairs, for code that builds rows by hand.
  static Row of(std::vector<std::pair<std::string, Value>> entries);

  std::size_t size() const { return values_.size(); }
  const std::vector<Value>& values() const { return values_; }
  const std::vector<std::string>& columnNames() const;
  const Value& at(std::size_t index) const { return values_.at(index); }
  // The value under a column name, or nullptr when the row has no such column.
  const Value* find(std::string_view name) const;

  // Typed reads: std::int64_t, int, double, bool, std::string, Blob, or std::optional of one of them
  // (NULL gives an empty optional). A NULL for a plain type, a missing column or a value of
  // another kind is an error.
  template <class T>
  std::expected<T, DbError> get(std::string_view name) const;
  template <class T>
  std::expected<T, DbError> get(std::size_t index) const;

 private:
  std::shared_ptr<const ColumnNames> names_;
  std::vector<Value> values_;
};

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Inner = T;
};

template <class T>
std::expected<T, DbError> convert(const Value& v, std::string_view column) {
  if constexpr (IsOptional<T>::value) {
    if (isNull(v)) return T{};
    auto inner = convert<typename IsOptional<T>::Inner>(v, column);
    if (!inner) return std::unexpected(inner.error());
    return T(std::move(*inner));
  } else {
    auto wrong = [&](const char* expected) {
      return std::unexpected(DbError::of(isNull(v) ? DbError::Kind::nullValue : DbError::Kind::decode,
                                         "Column " + std::string(column) + ": expected " + expected + ", found " +
                                             describe(v)));
    };
    if constexpr (std::is_same_v<T, bool>) {
      if (auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
      return wrong("an integer flag");
    } else if constexpr (std::is_integral_v<T>) {
      if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<T>(*i);
      return wrong("an integer");
    } else if constexpr (std::is_floating_point_v<T>) {
      if (auto* d = std::get_if<double>(&v)) return static_cast<T>(*d);
      if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<T>(*i);
      return wrong("a number");
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (auto* s = std::get_if<std::string>(&v)) return *s;
      return wrong("text");
    } else if constexpr (std::is_same_v<T, Blob>) {
      if (auto* b = std::get_if<Blob>(&v)) return *b;
      return wrong("a blob");
    } else if constexpr (std::is_same_v<T, Value>) {
      return v;
    } else {
      static_assert(sizeof(T) == 0, "unsupported column type");
    }
  }
}
}  // namespace detail

template <class T>
std::expected<T, DbError> Row::get(std::string_view name) const {
  const Value* v = find(name);
  if (!v) return std::unexpected(DbError::of(DbError::Kind::misuse, "No column named " + std::string(name)));
  return detail::convert<T>(*v, name);
}

template <class T>
std::expected<T, DbError> Row::get(std::size_t index) const {
  if (index >= values_.size())
    return std::unexpected(DbError::of(DbError::Kind::misuse, "No column at index " + std::to_string(index)));
  return detail::convert<T>(values_[index], columnNames().at(index));
}

}  // namespace grv::sqlite

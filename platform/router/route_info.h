#pragma once
// Route objects: what a navigation asks for. A PageRouteInfo names a route of the table and
// carries its typed arguments (a RouteArgs record) and the raw path and query parameters the
// router uses to build the location. Arguments records print, compare and hash field by field;
// fields that hold a secret (a recovery or share token) print as "<redacted>" and the route's
// log form hides the path and query parameters marked secret.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/result/result.h"

namespace grv {

using RouteParams = std::map<std::string, std::string>;

struct RouteError {
  enum class Kind {
    missingParameter,  // a required argument or path parameter is absent or unreadable
    wrongArguments,    // the route carries arguments of another record type
    noRoute,           // no route has that name or matches that path
    badLocation,       // the path or query text cannot be read
    invalidTable,      // the route table itself is wrong (duplicate names, two initial routes)
    pageFailed,        // the page could not be built for another reason
  };
  Kind kind = Kind::noRoute;
  std::string message;
};

// A text that must never appear in logs. Compares and hashes by value, prints as "<redacted>".
struct Secret {
  std::string value;
  bool operator==(const Secret&) const = default;
};
inline constexpr const char* kRedacted = "<redacted>";

// Names a record type that route arguments hold by reference (specialise for each record type;
// the type itself may be incomplete where the arguments are declared).
template <class T>
struct RouteRecordName;

namespace route_fields {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<const T>> : std::true_type {
  using Element = T;
};

// Text pieces written outside the header (number formats need <ostream>): integers in decimal,
// floating-point numbers as a standard stream writes them (six significant digits).
void appendSigned(std::string& out, long long v);
void appendUnsigned(std::string& out, unsigned long long v);
void appendFloating(std::string& out, long double v);

template <class T>
void write(std::string& out, const T& v);

template <class T>
std::size_t hash(const T& v);

template <class T>
void write(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, Secret>) {
    out += kRedacted;
  } else if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::string>) {
    out += v;
  } else if constexpr (std::is_enum_v<T>) {
    appendSigned(out, static_cast<long long>(v));
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
    out += static_cast<char>(v);  // a character, as a stream writes it
  } else if constexpr (std::is_floating_point_v<T>) {
    appendFloating(out, v);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    appendSigned(out, v);
  } else if constexpr (std::is_integral_v<T>) {
    appendUnsigned(out, v);
  } else if constexpr (IsOptional<T>::value) {
    if (v) write(out, *v);
    else out += "null";
  } else if constexpr (IsVector<T>::value) {
    out += "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      write(out, v[i]);
    }
    out += "]";
  } else if constexpr (IsShared<T>::value) {
    if (!v) {
      out += "null";
    } else if constexpr (requires { RouteRecordName<typename IsShared<T>::Element>::value; }) {
      out += "Instance of '";
      out += RouteRecordName<typename IsShared<T>::Element>::value;
      out += "'";
    } else {
      out += "Instance of record";
    }
  } else {
    out += routeFieldText(v);  // found by argument-dependent lookup
  }
}

template <class T>
std::size_t hash(const T& v) {
  if constexpr (std::is_same_v<T, Secret>) {
    return std::hash<std::string>{}(v.value);
  } else if constexpr (std::is_enum_v<T>) {
    return std::hash<long long>{}(static_cast<long long>(v));
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return std::hash<T>{}(v);
  } else if constexpr (IsOptional<T>::value) {
    return v ? hash(*v) : 0;
  } else if constexpr (IsVector<T>::value) {
    std::size_t h = 0;
    for (const auto& e : v) h = h * 31 + hash(e);
    return h;
  } else if constexpr (IsShared<T>::value) {
    return std::hash<const void*>{}(v.get());
  } else {
    return routeFieldHash(v);  // found by argument-dependent lookup
  }
}

}  // namespace route_fields

// The arguments record of a route.
class RouteArgs {
 public:
  virtual ~RouteArgs() = default;
  virtual std::string typeName() const = 0;
  // "Name{field: value, ...}", absent values as "null", secrets redacted.
  virtual std::string toString() const = 0;
  virtual bool equals(const RouteArgs& other) const = 0;
  virtual std::size_t hash() const = 0;
  // The values of the record's secret fields, so that error texts can hide them.
  virtual std::vector<std::string> secretValues() const { return {}; }
};

// An arguments record A boxed for a route. A is a plain aggregate that declares
//   static constexpr const char* kName = "XRouteArgs";
//   static constexpr std::array<const char*, N> kFields = {...};
//   auto fields() const { return std::tie(a, b, ...); }
// Records held by shared pointer compare by identity (the same record object).
template <class A>
std::string argsText(const A& args) {
  std::string out = A::kName;
  out += "{";
  std::size_t i = 0;
  std::apply(
      [&](const auto&... field) {
        ((out += i ? ", " : "", out += A::kFields[i], out += ": ", route_fields::write(out, field), ++i), ...);
      },
      args.fields());
  out += "}";
  return out;
}

template <class A>
std::size_t argsHash(const A& args) {
  std::size_t h = 0;
  std::apply([&](const auto&... field) { ((h ^= route_fields::hash(field)), ...); }, args.fields());
  return h;
}

template <class A>
std::vector<std::string> argsSecrets(const A& args) {
  std::vector<std::string> out;
  auto collect = [&](const auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<F, Secret>) {
      out.push_back(field.value);
    } else if constexpr (std::is_same_v<F, std::optional<Secret>>) {
      if (field) out.push_back(field->value);
    }
  };
  std::apply([&](const auto&... field) { (collect(field), ...); }, args.fields());
  return out;
}

template <class A>
class TypedRouteArgs final : public RouteArgs {
 public:
  explicit TypedRouteArgs(A v) : value(std::move(v)) {}
  std::string typeName() const override { return A::kName; }
  std::string toString() const override { return argsText(value); }
  bool equals(const RouteArgs& other) const override {
    const auto* o = dynamic_cast<const TypedRouteArgs<A>*>(&other);
    return o && value.fields() == o->value.fields();
  }
  std::size_t hash() const override { return argsHash(value); }
  std::vector<std::string> secretValues() const override { return argsSecrets(value); }
  const A value;
};

// A navigation target: a route of the table by name, with its arguments and raw parameters.
struct PageRouteInfo {
  std::string name;
  std::shared_ptr<const RouteArgs> args;
  RouteParams rawPathParams;
  RouteParams rawQueryParams;
  std::string fragment;
  // Names of path or query parameters that hold a secret (hidden in the log form).
  std::set<std::string> secretParams;

  template <class A>
  const A* argsAs() const {
    const auto* boxed = dynamic_cast<const TypedRouteArgs<A>*>(args.get());
    return boxed ? &boxed->value : nullptr;
  }
  // For logs: the name and the arguments' text form, secrets redacted.
  std::string toString() const;
  // Every secret the route carries: the raw parameters marked secret and the arguments' secret
  // fields (what an error text about this route must not show).
  std::vector<std::string> secretValues() const;
  bool operator==(const PageRouteInfo& other) const;
};

}  // namespace grv

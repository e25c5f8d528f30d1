// build: compile alone (it expands the whole route table)
// The code of the route classes, read from the route table: constructors (which bind the path and
// query parameters), the fallbacks of argsFrom, and the records' equality and text forms.
#include "app/1_presentation/routes/router_gr.h"

#include "platform/router/router.h"

namespace grv {

// What a field's binding (see route_table.inc) does when a route object is built (bind) and when
// a route opened by its path rebuilds its arguments (read). Overloads pick by the field's type.
namespace route_binding {

using Read = Result<void, RouteError>;

struct Arg {};
struct ArgsOnly {};
struct PathParam {};
struct PathParamOr {
  const char* fallback;
};
struct PathParamWriteOnly {};
struct SecretPathParam {};
struct Query {
  const char* key;
};

inline constexpr Arg arg{};
inline constexpr Arg lastArg{};
inline constexpr ArgsOnly argsOnly{};
inline constexpr PathParam pathParam{};
constexpr PathParamOr pathParamOr(const char* fallback) { return {fallback}; }
inline constexpr PathParamWriteOnly pathParamWriteOnly{};
inline constexpr SecretPathParam secretPathParam{};
constexpr Query query(const char* key) { return {key}; }
constexpr Query queryOnly(const char* key) { return {key}; }

// A constructor parameter into its field.
template <class T>
void assign(T& field, T value) {
  field = std::move(value);
}
void assign(Secret& field, std::string value) { field = Secret{std::move(value)}; }

// Fields outside the path and query.
template <class T>
void bind(PageRouteInfo&, Arg, const char*, const T&) {}
template <class T>
void bind(PageRouteInfo&, ArgsOnly, const char*, const T&) {}
template <class T>
Read read(const RouteData&, Arg, const char*, T&) {
  return {};
}
template <class T>
Read read(const RouteData&, ArgsOnly, const char*, T&) {
  return {};
}

// Path parameters.
void bind(PageRouteInfo& route, PathParam, const char* name, const std::string& value) {
  route.rawPathParams[name] = value;
}
void bind(PageRouteInfo& route, PathParam, const char* name, std::int64_t value) {
  route.rawPathParams[name] = std::to_string(value);
}
void bind(PageRouteInfo& route, PathParam, const char* name, const std::optional<std::string>& value) {
  route.rawPathParams[name] = value.value_or("");
}
void bind(PageRouteInfo& route, PathParamOr, const char* name, const std::string& value) {
  route.rawPathParams[name] = value;
}
void bind(PageRouteInfo& route, PathParamWriteOnly, const char* name, const std::optional<std::string>& value) {
  if (value) route.rawPathParams[name] = *value;
}
void bind(PageRouteInfo& route, SecretPathParam, const char* name, const Secret& value) {
  route.secretParams.insert(name);
  route.rawPathParams[name] = value.value;
}

Read read(const RouteData& data, PathParam, const char* name, std::string& field) {
  auto value = data.textParam(name);
  if (!value) return fail(value.error());
  field = *value;
  return {};
}
Read read(const RouteData& data, PathParam, const char* name, std::int64_t& field) {
  auto value = data.intParam(name);
  if (!value) return fail(value.error());
  field = *value;
  return {};
}
Read read(const RouteData& data, PathParam, const char* name, std::optional<std::string>& field) {
  field = data.optionalTextParam(name);
  return {};
}
Read read(const RouteData& data, PathParamOr binding, const char* name, std::string& field) {
  auto value = data.textParam(name, std::string(binding.fallback));
  if (!value) return fail(value.error());
  field = *value;
  return {};
}
Read read(const RouteData&, PathParamWriteOnly, const char*, std::optional<std::string>&) { return {}; }
Read read(const RouteData& data, SecretPathParam, const char* name, Secret& field) {
  auto value = data.textParam(name);
  if (!value) return fail(value.error());
  field = Secret{*value};
  return {};
}

// Query parameters.
void bind(PageRouteInfo& route, Query binding, const char*, bool value) {
  route.rawQueryParams[binding.key] = value ? "true" : "false";
}
void bind(PageRouteInfo& route, Query binding, const char*, const std::optional<std::string>& value) {
  if (value) route.rawQueryParams[binding.key] = *value;
}
Read read(const RouteData& data, Query binding, const char*, bool& field) {
  field = data.flagQuery(binding.key);
  return {};
}
Read read(const RouteData& data, Query binding, const char*, std::optional<std::string>& field) {
  field = data.optionalQuery(binding.key);
  return {};
}

}  // namespace route_binding

// Per field: its binding into the route's raw parameters; its reading in the fallback; its
// constructor parameter into the record; its name for fields().
#define GRV_ROUTE_BIND(type, name, binding, ...) route_binding::bind(*this, route_binding::binding, #name, a.name);
#define GRV_ROUTE_READ(type, name, binding, ...) \
  if (auto ok = route_binding::read(data, route_binding::binding, #name, a.name); !ok) return fail(ok.error());
#define GRV_ROUTE_ASSIGN(type, name, binding, ...) GRV_ROUTE_BY_SLOT(GRV_ROUTE_ASSIGN_, binding)(name)
#define GRV_ROUTE_ASSIGN_PARAM(name) route_binding::assign(a.name, std::move(name));
#define GRV_ROUTE_ASSIGN_SECRET GRV_ROUTE_ASSIGN_PARAM
#define GRV_ROUTE_ASSIGN_LAST GRV_ROUTE_ASSIGN_PARAM
#define GRV_ROUTE_ASSIGN_NONE(name)
#define GRV_ROUTE_TIE_NAME(type, name, ...) , name

// The body of argsFrom: the carried arguments, else the fields read from the bound parameters, or
// (without a fallback) a missing-parameter error.
#define GRV_ROUTE_ARGS_FROM_withFallback(...)                                      \
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> { \
    Args a;                                                                        \
    GRV_ROUTE_FOR_EACH(GRV_ROUTE_READ, __VA_ARGS__)                                \
    return a;                                                                      \
  });
#define GRV_ROUTE_ARGS_FROM_noFallback(...) return data.argsOr<Args>(nullptr);

#define GRV_ROUTE(Class, Page, path)

#define GRV_ROUTE_ARGS(Class, Page, path, fallback, ...)                                              \
  std::tuple<GRV_ROUTE_FIELD_REFS(__VA_ARGS__)> Class##Args::fields() const {                         \
    return std::tie(GRV_ROUTE_LIST(GRV_ROUTE_FOR_EACH(GRV_ROUTE_TIE_NAME, __VA_ARGS__)));             \
  }                                                                                                   \
  bool Class##Args::operator==(const Class##Args& other) const { return fields() == other.fields(); } \
  std::string argsText(const Class##Args& args) { return argsText<Class##Args>(args); }              \
  Class::Class(Args a) {                                                                              \
    name = kName;                                                                                     \
    GRV_ROUTE_FOR_EACH(GRV_ROUTE_BIND, __VA_ARGS__)                                                   \
    args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));                                \
  }                                                                                                   \
  GRV_ROUTE_IF_ANY(GRV_ROUTE_CTOR_PARAMS_DEF(__VA_ARGS__))                                            \
  (Class::Class(GRV_ROUTE_CTOR_PARAMS_DEF(__VA_ARGS__)) : Class([&] {                                 \
    Args a;                                                                                           \
    GRV_ROUTE_FOR_EACH(GRV_ROUTE_ASSIGN, __VA_ARGS__)                                                 \
    return a;                                                                                         \
  }()) {})                                                                                            \
  Result<Class::Args, RouteError> Class::argsFrom(const RouteData& data) {                            \
    GRV_ROUTE_CAT(GRV_ROUTE_ARGS_FROM_, fallback)(__VA_ARGS__)                                        \
  }

#include "app/1_presentation/routes/route_table.inc"

#undef GRV_ROUTE
#undef GRV_ROUTE_ARGS

}  // namespace grv

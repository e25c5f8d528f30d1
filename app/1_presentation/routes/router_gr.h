#pragma once
// The route objects: one class per page that can be navigated to, named after the page, with an
// arguments record when the page takes parameters. Fields bound to a path segment or a query key
// go into the raw parameters; a route opened by its path alone rebuilds its arguments from them
// (argsFrom), or fails with a missing-parameter error when the page needs arguments no path gives.
//
// Every route is declared once in route_table.inc; this header reads the table for the classes:
//   struct XRouteArgs {                          (pages with arguments)
//     kName ("XRouteArgs"), kFields (std::array of the field names), the fields,
//     fields() (a tuple of references to them), operator== (field by field)
//   };
//   std::string argsText(const XRouteArgs&);    the text form, secrets redacted
//   struct XRoute : PageRouteInfo {
//     kName, kPage, Args (void for a page without arguments); with arguments also kHasFallback,
//     kSecretParams (only when a path parameter is secret), XRoute(Args), the convenience
//     constructor XRoute(parameters...) and argsFrom(const RouteData&)
//   };
// Their code is in router_gr.cpp, so that including this header stays cheap.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/1_presentation/routes/route_records.h"
#include "app/1_presentation/routes/route_table_macros.h"
#include "platform/result/result.h"
#include "platform/router/route_info.h"

namespace grv {

struct RouteData;

// The constructor parameter for an arguments field of type T: a secret is given as plain text.
template <class T>
struct RouteArgParamOf {
  using type = T;
};
template <>
struct RouteArgParamOf<Secret> {
  using type = std::string;
};
template <class T>
using RouteArgParam = typename RouteArgParamOf<T>::type;

// Per field: its name for kFields; its member, with the default or value-initialised; its name in
// kSecretParams when it is a secret path parameter.
#define GRV_ROUTE_FIELD_NAME(type, name, ...) #name,
#define GRV_ROUTE_MEMBER(type, name, binding, ...) type name GRV_ROUTE_MEMBER_INIT(__VA_ARGS__);
#define GRV_ROUTE_MEMBER_INIT(...) GRV_ROUTE_CAT(GRV_ROUTE_MEMBER_INIT_, __VA_OPT__(GIVEN))(__VA_ARGS__)
#define GRV_ROUTE_MEMBER_INIT_GIVEN(...) = __VA_ARGS__
#define GRV_ROUTE_MEMBER_INIT_(...) {}
#define GRV_ROUTE_SECRET_NAME(type, name, binding, ...) GRV_ROUTE_BY_SLOT(GRV_ROUTE_SECRET_NAME_, binding)(name)
#define GRV_ROUTE_SECRET_NAME_SECRET(name) , #name
#define GRV_ROUTE_SECRET_NAME_PARAM(name)
#define GRV_ROUTE_SECRET_NAME_LAST(name)
#define GRV_ROUTE_SECRET_NAME_NONE(name)
// kSecretParams, declared only when the route has secret path parameters.
#define GRV_ROUTE_SECRET_PARAMS(...) \
  GRV_ROUTE_SECRET_PARAMS_(GRV_ROUTE_LIST(GRV_ROUTE_FOR_EACH(GRV_ROUTE_SECRET_NAME, __VA_ARGS__)))
#define GRV_ROUTE_SECRET_PARAMS_(...) \
  __VA_OPT__(static constexpr std::array<const char*, GRV_ROUTE_COUNT(__VA_ARGS__)> kSecretParams{__VA_ARGS__};)

#define GRV_ROUTE(Class, Page, path)             \
  struct Class : PageRouteInfo {                 \
    static constexpr const char* kName = #Class; \
    static constexpr const char* kPage = #Page;  \
    using Args = void;                           \
    Class() { name = kName; }                    \
  };

#define GRV_ROUTE_ARGS(Class, Page, path, fallback, ...)                                   \
  struct Class##Args {                                                                     \
    static constexpr const char* kName = #Class "Args";                                    \
    static constexpr std::array<const char*, GRV_ROUTE_COUNT(__VA_ARGS__)> kFields{        \
        GRV_ROUTE_FOR_EACH(GRV_ROUTE_FIELD_NAME, __VA_ARGS__)};                            \
    GRV_ROUTE_FOR_EACH(GRV_ROUTE_MEMBER, __VA_ARGS__)                                      \
    std::tuple<GRV_ROUTE_FIELD_REFS(__VA_ARGS__)> fields() const;                          \
    bool operator==(const Class##Args& other) const;                                       \
  };                                                                                       \
  std::string argsText(const Class##Args& args);                                           \
  struct Class : PageRouteInfo {                                                           \
    static constexpr const char* kName = #Class;                                           \
    static constexpr const char* kPage = #Page;                                            \
    GRV_ROUTE_SECRET_PARAMS(__VA_ARGS__)                                                   \
    static constexpr bool kHasFallback = GRV_ROUTE_CAT(GRV_ROUTE_HAS_FALLBACK_, fallback); \
    using Args = Class##Args;                                                              \
    explicit Class(Args args);                                                             \
    GRV_ROUTE_IF_ANY(GRV_ROUTE_CTOR_PARAMS_DECL(__VA_ARGS__))                              \
    (explicit Class(GRV_ROUTE_CTOR_PARAMS_DECL(__VA_ARGS__));)                             \
    static Result<Args, RouteError> argsFrom(const RouteData& data);                       \
  };

#include "app/1_presentation/routes/route_table.inc"

#undef GRV_ROUTE
#undef GRV_ROUTE_ARGS
#undef GRV_ROUTE_FIELD_NAME
#undef GRV_ROUTE_MEMBER
#undef GRV_ROUTE_MEMBER_INIT
#undef GRV_ROUTE_MEMBER_INIT_GIVEN
#undef GRV_ROUTE_MEMBER_INIT_
#undef GRV_ROUTE_SECRET_NAME
#undef GRV_ROUTE_SECRET_NAME_SECRET
#undef GRV_ROUTE_SECRET_NAME_PARAM
#undef GRV_ROUTE_SECRET_NAME_LAST
#undef GRV_ROUTE_SECRET_NAME_NONE
#undef GRV_ROUTE_SECRET_PARAMS
#undef GRV_ROUTE_SECRET_PARAMS_

}  // namespace grv

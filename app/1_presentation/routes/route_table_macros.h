#pragma once
// Helpers for the readers of the route table (route_table.inc). A reader defines GRV_ROUTE and
// GRV_ROUTE_ARGS, includes the table, and undefines the two again; router_gr.h reads it for the
// classes, router_gr.cpp for their code, router.cpp for the router's entries. The fields of a
// route are tuples (type, name, binding[, default]); these macros walk them.

#define GRV_ROUTE_CAT(a, b) GRV_ROUTE_CAT_(a, b)
#define GRV_ROUTE_CAT_(a, b) a##b

// The number of fields of a route (at most 16).
#define GRV_ROUTE_COUNT(...) \
  GRV_ROUTE_COUNT_(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, )
#define GRV_ROUTE_COUNT_(f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, n, ...) n

// M applied to each field in order: M(type, name, binding[, default]).
#define GRV_ROUTE_FOR_EACH(M, ...) GRV_ROUTE_CAT(GRV_ROUTE_EACH_, GRV_ROUTE_COUNT(__VA_ARGS__))(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_1(M, f) M f
#define GRV_ROUTE_EACH_2(M, f, ...) M f GRV_ROUTE_EACH_1(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_3(M, f, ...) M f GRV_ROUTE_EACH_2(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_4(M, f, ...) M f GRV_ROUTE_EACH_3(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_5(M, f, ...) M f GRV_ROUTE_EACH_4(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_6(M, f, ...) M f GRV_ROUTE_EACH_5(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_7(M, f, ...) M f GRV_ROUTE_EACH_6(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_8(M, f, ...) M f GRV_ROUTE_EACH_7(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_9(M, f, ...) M f GRV_ROUTE_EACH_8(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_10(M, f, ...) M f GRV_ROUTE_EACH_9(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_11(M, f, ...) M f GRV_ROUTE_EACH_10(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_12(M, f, ...) M f GRV_ROUTE_EACH_11(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_13(M, f, ...) M f GRV_ROUTE_EACH_12(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_14(M, f, ...) M f GRV_ROUTE_EACH_13(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_15(M, f, ...) M f GRV_ROUTE_EACH_14(M, __VA_ARGS__)
#define GRV_ROUTE_EACH_16(M, f, ...) M f GRV_ROUTE_EACH_15(M, __VA_ARGS__)

// A list whose items each begin with a comma, without the first comma.
#define GRV_ROUTE_LIST(...) GRV_ROUTE_LIST_(__VA_ARGS__)
#define GRV_ROUTE_LIST_(empty, ...) __VA_ARGS__

// GRV_ROUTE_IF_ANY(tokens)(code): the code when the tokens are not empty, else nothing.
#define GRV_ROUTE_IF_ANY(...) GRV_ROUTE_IF_ANY_(__VA_ARGS__)
#define GRV_ROUTE_IF_ANY_(...) GRV_ROUTE_CAT(GRV_ROUTE_KEEP_, __VA_OPT__(1))
#define GRV_ROUTE_KEEP_1(...) __VA_ARGS__
#define GRV_ROUTE_KEEP_(...)

// "= default" when a default is given.
#define GRV_ROUTE_DEFAULT(...) __VA_OPT__(= __VA_ARGS__)

// The constructor slot of a field, by its binding: PARAM (a parameter, in field order), LAST (a
// parameter after all the others: the page key), SECRET (a parameter that is a secret path
// parameter), NONE (set through the arguments record only).
#define GRV_ROUTE_SLOT(binding) GRV_ROUTE_CAT(GRV_ROUTE_SLOT_, binding)
#define GRV_ROUTE_SLOT_arg PARAM
#define GRV_ROUTE_SLOT_lastArg LAST
#define GRV_ROUTE_SLOT_argsOnly NONE
#define GRV_ROUTE_SLOT_pathParam PARAM
#define GRV_ROUTE_SLOT_pathParamOr(fallback) PARAM
#define GRV_ROUTE_SLOT_pathParamWriteOnly PARAM
#define GRV_ROUTE_SLOT_secretPathParam SECRET
#define GRV_ROUTE_SLOT_query(key) PARAM
#define GRV_ROUTE_SLOT_queryOnly(key) NONE

// PREFIX##slot of a field's binding, e.g. GRV_ROUTE_BY_SLOT(GRV_X_, query("k")) is GRV_X_PARAM.
#define GRV_ROUTE_BY_SLOT(prefix, binding) GRV_ROUTE_CAT(prefix, GRV_ROUTE_SLOT(binding))

// Whether a path alone can open the route (kHasFallback).
#define GRV_ROUTE_HAS_FALLBACK_withFallback true
#define GRV_ROUTE_HAS_FALLBACK_noFallback false

// The convenience constructor's parameters: PARAM and SECRET fields in order, then LAST ones;
// with their defaults (declaration) or without (definition).
#define GRV_ROUTE_CTOR_PARAMS_DECL(...)                            \
  GRV_ROUTE_LIST(GRV_ROUTE_FOR_EACH(GRV_ROUTE_PARAM_D, __VA_ARGS__) \
                     GRV_ROUTE_FOR_EACH(GRV_ROUTE_LAST_PARAM_D, __VA_ARGS__))
#define GRV_ROUTE_CTOR_PARAMS_DEF(...)                           \
  GRV_ROUTE_LIST(GRV_ROUTE_FOR_EACH(GRV_ROUTE_PARAM, __VA_ARGS__) \
                     GRV_ROUTE_FOR_EACH(GRV_ROUTE_LAST_PARAM, __VA_ARGS__))

#define GRV_ROUTE_PARAM_D(type, name, binding, ...) \
  GRV_ROUTE_BY_SLOT(GRV_ROUTE_PARAM_D_, binding)(type, name, __VA_ARGS__)
#define GRV_ROUTE_PARAM_D_PARAM(type, name, ...) , RouteArgParam<type> name GRV_ROUTE_DEFAULT(__VA_ARGS__)
#define GRV_ROUTE_PARAM_D_SECRET GRV_ROUTE_PARAM_D_PARAM
#define GRV_ROUTE_PARAM_D_LAST(...)
#define GRV_ROUTE_PARAM_D_NONE(...)

#define GRV_ROUTE_LAST_PARAM_D(type, name, binding, ...) \
  GRV_ROUTE_BY_SLOT(GRV_ROUTE_LAST_PARAM_D_, binding)(type, name, __VA_ARGS__)
#define GRV_ROUTE_LAST_PARAM_D_LAST(type, name, ...) , RouteArgParam<type> name GRV_ROUTE_DEFAULT(__VA_ARGS__)
#define GRV_ROUTE_LAST_PARAM_D_PARAM(...)
#define GRV_ROUTE_LAST_PARAM_D_SECRET(...)
#define GRV_ROUTE_LAST_PARAM_D_NONE(...)

#define GRV_ROUTE_PARAM(type, name, binding, ...) \
  GRV_ROUTE_BY_SLOT(GRV_ROUTE_PARAM_, binding)(type, name)
#define GRV_ROUTE_PARAM_PARAM(type, name) , RouteArgParam<type> name
#define GRV_ROUTE_PARAM_SECRET GRV_ROUTE_PARAM_PARAM
#define GRV_ROUTE_PARAM_LAST(type, name)
#define GRV_ROUTE_PARAM_NONE(type, name)

#define GRV_ROUTE_LAST_PARAM(type, name, binding, ...) \
  GRV_ROUTE_BY_SLOT(GRV_ROUTE_LAST_PARAM_, binding)(type, name)
#define GRV_ROUTE_LAST_PARAM_LAST(type, name) , RouteArgParam<type> name
#define GRV_ROUTE_LAST_PARAM_PARAM(type, name)
#define GRV_ROUTE_LAST_PARAM_SECRET(type, name)
#define GRV_ROUTE_LAST_PARAM_NONE(type, name)

// The field types as constant references, for the type of fields().
#define GRV_ROUTE_FIELD_REFS(...) GRV_ROUTE_LIST(GRV_ROUTE_FOR_EACH(GRV_ROUTE_FIELD_REF, __VA_ARGS__))
#define GRV_ROUTE_FIELD_REF(type, ...) , const type&

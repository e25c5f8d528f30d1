#pragma once
// Result<T, E>: a value or a typed failure, with small helpers to build and chain them.
#include <expected>
#include <type_traits>
#include <utility>

namespace grv {

template <class T, class E>
using Result = std::expected<T, E>;

// fail(e): the failure side of any Result<_, E>.
template <class E>
std::unexpected<std::decay_t<E>> fail(E&& e) {
  return std::unexpected<std::decay_t<E>>(std::forward<E>(e));
}

// mapResult(r, f): applies f to the value, keeps the failure.
template <class T, class E, class F>
auto mapResult(const Result<T, E>& r, F&& f) -> Result<std::invoke_result_t<F, const T&>, E> {
  if (!r) return std::unexpected<E>(r.error());
  return std::forward<F>(f)(*r);
}

// andThen(r, f): f returns another Result with the same failure type.
template <class T, class E, class F>
auto andThen(const Result<T, E>& r, F&& f) -> std::invoke_result_t<F, const T&> {
  if (!r) return std::unexpected<E>(r.error());
  return std::forward<F>(f)(*r);
}

// valueOr(r, fallback)
template <class T, class E>
T valueOr(const Result<T, E>& r, T fallback) {
  return r ? *r : std::move(fallback);
}

}  // namespace grv

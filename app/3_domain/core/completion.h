#pragma once
// Completion<T>: how a domain interface hands back a value that arrives later.
//
// The domain has no event loop, so operations that wait (repositories, app intents) take a
// completion callback instead of returning a task. The callee calls it exactly once, on the
// event loop, possibly before returning. The application layer turns it into an awaitable.
#include <functional>

namespace grv {

template <class T>
using Completion = std::function<void(T)>;

}  // namespace grv

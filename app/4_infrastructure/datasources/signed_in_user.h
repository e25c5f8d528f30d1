#pragma once
// How a local store learns who is signed in: a function that answers the signed-in user's id,
// or the empty text when nobody is.
#include <functional>
#include <string>

namespace grv {

using SignedInUserId = std::function<std::string()>;

}  // namespace grv

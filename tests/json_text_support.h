#pragma once
// JSON values written as text in tests.
#include <string_view>

#include "platform/json/json.h"

namespace grv {

// The value that `text` spells; text that is no JSON throws, which fails the test.
inline Json J(std::string_view text) { return parseJson(text).value(); }

}  // namespace grv

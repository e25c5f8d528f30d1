#pragma once
// Failures that a retry (or a token refresh) is likely to cure.
#include <string_view>

namespace grv {

// Host lookup, socket, HTTP client, WebSocket and realtime close failures, dropped, reset or
// refused connections, resolver errors, unreachable network, aborted connection.
bool isTransientNetworkError(std::string_view text);
// An expired access token or a session that is not there yet.
bool isAuthTransientError(std::string_view text);
bool isTransientError(std::string_view text);

}  // namespace grv

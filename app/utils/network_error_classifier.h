#pragma once
// Pure classifiers that tell, from the text of an error, a passing network or backend problem
// from a real fault. All tests are case-sensitive containment tests; none throws.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace grv {

// The text form of an error: what() of a std::exception, the text of a thrown string, else
// "unknown error"; a null exception_ptr gives "null".
std::string errorText(const std::exception_ptr& error);

// True when the text carries one of the network markers (socket, host lookup, connection
// dropped/refused/timed out, TLS, HTTP transport, gateway statuses 502-504 and 520-524, edge
// proxy error pages, WebSocket and realtime failures, time-outs).
bool isNetworkError(std::string_view text);
bool isNetworkError(const std::exception_ptr& error);  // a null error is not a network error
// A database statement cancelled by its time-out.
bool isStatementTimeoutError(std::string_view text);
// Network error, statement time-out or the edge proxy's handshake failure (525).
bool isTemporaryBackendFailure(std::string_view text);

}  // namespace grv

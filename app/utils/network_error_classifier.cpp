#include "app/utils/network_error_classifier.h"

#include <array>

#include "app/utils/error_markers.h"
#include "platform/async/task.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

// In order; any one suffices. Code-field markers end in a comma so that longer numbers with the
// same first digits do not match.
const std::array<std::string_view, 47> kNetworkMarkers = {
    error_types::kSocket,
    "Failed host lookup",
    "No address associated with hostname",
    "Connection closed",
    "Connection reset",
    "Connection refused",
    "Connection timed out",
    "Software caused connection abort",
    "Network is unreachable",
    error_types::kTlsHandshake,
    error_types::kHttp,
    "errno = 7",
    "errno = 8",
    "errno = 110",
    "errno = 111",
    error_types::kHttpClient,
    error_types::kTimeout,
    "Failed to fetch",
    "NetworkError when attempting to fetch resource",
    "TypeError: Load failed",
    error_types::kAuthRetryableFetch,
    "statusCode: 502",
    "statusCode: 503",
    "statusCode: 504",
    "code: 502,",
    "code: 503,",
    "code: 504,",
    "code: 520,",
    "code: 521,",
    "code: 522,",
    "code: 523,",
    "code: 524,",
    "statusCode: 520",
    "statusCode: 521",
    "statusCode: 522",
    "statusCode: 523",
    "statusCode: 524",
    "\"cloudflare_error\":true",
    "Gateway Timeout",
    "Bad Gateway",
    "Service Unavailable",
    error_types::kWebSocketChannel,
    error_types::kRealtimeSubscribe,
    error_types::kRealtimeClose,
    "channelError",
    "code: 1006",
    "timedOut",
};

}  // namespace

std::string errorText(const std::exception_ptr& error) { return error ? describeException(error) : "null"; }

bool isNetworkError(std::string_view text) { return text::containsAny(text, kNetworkMarkers); }

bool isNetworkError(const std::exception_ptr& error) { return error && isNetworkError(errorText(error)); }

bool isStatementTimeoutError(std::string_view text) {
  return text.find("code: 57014") != std::string_view::npos ||
         text.find("canceling statement due to statement timeout") != std::string_view::npos;
}

bool isTemporaryBackendFailure(std::string_view text) {
  return isNetworkError(text) || isStatementTimeoutError(text) || text.find("code: 525,") != std::string_view::npos;
}

}  // namespace grv

#include "app/utils/transient_error.h"

#include <array>

#include "app/utils/error_markers.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {
}  // namespace

bool isTransientNetworkError(std::string_view text) {
  static const std::array<std::string_view, 12> markers = {
      "Failed host lookup",  error_types::kSocket,     error_types::kHttpClient, error_types::kWebSocketChannel,
      error_types::kRealtimeClose, "Connection closed", "Connection reset",      "Connection refused",
      "errno = 7",           "errno = 8",              "Network is unreachable", "Software caused connection abort",
  };
  return text::containsAny(text, markers);
}

bool isAuthTransientError(std::string_view text) {
  static const std::array<std::string_view, 5> markers = {
      "InvalidJWTToken", "Token has expired", "JWT expired", "PGRST301", error_types::kAuthSessionMissing,
  };
  return text::containsAny(text, markers);
}

bool isTransientError(std::string_view text) { return isTransientNetworkError(text) || isAuthTransientError(text); }

}  // namespace grv

#include <gtest/gtest.h>

#include "app/utils/network_error_classifier.h"
#include "app/utils/postgres_rule_rejection.h"
#include "app/utils/transient_error.h"

using namespace grv;

namespace {
struct Case {
  const char* text;
  bool network;
  bool temporaryBackend;
  bool transient;
};
}  // namespace

TEST(ErrorClassifiers, MessageTable) {
  const Case cases[] = {
      {"SocketException: Connection failed", true, true, true},
      {"Failed host lookup: 'api.example'", true, true, true},
      {"ClientException with SocketException", true, true, true},
      {"BackendException(message: upstream, statusCode: 503)", true, true, false},
      {"BackendException(message: x, code: 504, details: null)", true, true, false},
      {"code: 522, edge", true, true, false},
      {"{\"cloudflare_error\":true}", true, true, false},
      {"504 Gateway Timeout", true, true, false},
      {"realtime channelError", true, true, false},
      {"WebSocket closed with code: 1006", true, true, false},
      {"TimeoutException: Operation \"x\" took longer than 3s", true, true, false},
      {"Connection timed out", true, true, false},
      {"Connection reset by peer", true, true, true},
      {"OS Error: errno = 111", true, true, false},
      {"JWT expired", false, false, true},
      {"PGRST301: token", false, false, true},
      {"AuthSessionMissingException: no session", false, false, true},
      // statement time-outs and the 525 handshake are temporary but not network errors
      {"code: 57014, message: canceled", false, true, false},
      {"canceling statement due to statement timeout", false, true, false},
      {"code: 525, handshake", false, true, false},
      // near-misses
      {"code: 5030, other", false, false, false},
      {"statuscode: 503", false, false, false},
      {"code: 504 without comma", false, false, false},
      {"\"cloudflare_error\": true", false, false, false},
      {"connection reset", false, false, false},
      {"errno = 1", false, false, false},
      {"null", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isNetworkError(std::string_view(c.text)), c.network);
    EXPECT_EQ(isTemporaryBackendFailure(c.text), c.temporaryBackend);
    EXPECT_EQ(isTransientError(c.text), c.transient);
  }
}

TEST(ErrorClassifiers, AbsentErrorIsNotANetworkError) {
  EXPECT_FALSE(isNetworkError(std::exception_ptr{}));
  EXPECT_EQ(errorText(std::exception_ptr{}), "null");
  EXPECT_TRUE(isNetworkError(std::make_exception_ptr(std::runtime_error("Connection refused"))));
}

TEST(ErrorClassifiers, PermanentRuleRejection) {
  EXPECT_TRUE(isPermanentRuleRejection("P0001", "  SURVIVAL_GARDEN_FULL: no room"));
  EXPECT_FALSE(isPermanentRuleRejection("23514", "SURVIVAL_GARDEN_FULL"));
  EXPECT_FALSE(isPermanentRuleRejection("P0001", "garden is SURVIVAL_GARDEN_FULL"));
  EXPECT_FALSE(isPermanentRuleRejection("P0001", ""));
}

#pragma once
// BackendException: the one error of the backend client, for tables, procedures, auth,
// storage, server functions and realtime alike.
//
// Its text form (what() and toString()) is fixed, because error checks elsewhere read it:
//
//   BackendException(message: <message>, statusCode: <status>, code: <code>, details: <details>, hint: <hint>)
//
// Each absent field is written as "null". So a reply with HTTP status 503 reads
// "..., statusCode: 503, code: ...", a database statement time-out "..., code: 57014, details: ...",
// a gateway time-out without a body of its own "..., statusCode: 504, code: 504, details: ...",
// and a refused token "..., code: PGRST301, ...".
//
// `code` is the service's own code where it sent one ("42501", "23514", "P0001", "57014",
// "PGRST116", "invalid_credentials", ...). When the reply carries no code, `code` is the HTTP
// status as text. When no reply arrived at all, statusCode and code are null and the message
// is the transport's text, which names the failure and its kind:
//   "HttpException: Connection refused (...)", "HttpException: Failed host lookup: '...' (...)",
//   "TimeoutException: Connection timed out after 20s (...)",
//   "WebSocketChannelException: connection lost ... (close code: 1006)" for the realtime socket,
//   "RealtimeSubscribeException: channelError ..." / "... timedOut ..." for a channel that could not join,
//   "AuthSessionMissingException: Auth session missing!" for a call that needs a session when none is there.
// A 2xx reply that cannot be used (a body that is not JSON where JSON is expected, not a list of
// rows, an unreadable Content-Range) is kind network with the status received and code "502",
// its message starting "ClientException: ", so the error checks count it as passing; a body cut
// short arrives as the transport's "HttpException: Connection closed before full response was
// received (...)". Neither is ever an empty result.
// Access tokens, keys and passwords never appear in the text.
#include <optional>
#include <stdexcept>
#include <string>

namespace grv {

class BackendException : public std::runtime_error {
 public:
  enum class Kind {
    service,    // the service answered with an error
    network,    // no answer: connection refused, host lookup, connection lost, ...
    timeout,    // no answer in time
    cancelled,  // the caller cancelled
    auth,       // a session was needed and none was there, or the session could not be used
    realtime,   // a channel could not join or its socket failed
    client,     // the request could not be built (bad filter text, unknown column, ...)
  };

  BackendException(Kind kind, std::string message, std::optional<int> statusCode = std::nullopt,
                   std::optional<std::string> code = std::nullopt, std::optional<std::string> details = std::nullopt,
                   std::optional<std::string> hint = std::nullopt);

  static BackendException service(int status, std::string code, std::string message,
                                  std::optional<std::string> details = std::nullopt,
                                  std::optional<std::string> hint = std::nullopt) {
    return BackendException(Kind::service, std::move(message), status, std::move(code), std::move(details),
                            std::move(hint));
  }
  static BackendException sessionMissing() {
    return BackendException(Kind::auth, "AuthSessionMissingException: Auth session missing!", 401);
  }

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  std::optional<int> statusCode() const { return statusCode_; }
  const std::optional<std::string>& code() const { return code_; }
  const std::optional<std::string>& details() const { return details_; }
  const std::optional<std::string>& hint() const { return hint_; }
  std::string toString() const { return what(); }

 private:
  Kind kind_;
  std::string message_;
  std::optional<int> statusCode_;
  std::optional<std::string> code_;
  std::optional<std::string> details_;
  std::optional<std::string> hint_;
};

}  // namespace grv

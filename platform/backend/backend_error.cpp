#include "platform/backend/backend_error.h"

namespace grv {

namespace {
std::string textForm(const std::string& message, const std::optional<int>& status, const std::optional<std::string>& code,
                     const std::optional<std::string>& details, const std::optional<std::string>& hint) {
  auto opt = [](const std::optional<std::string>& s) { return s ? *s : std::string("null"); };
  return "BackendException(message: " + message + ", statusCode: " + (status ? std::to_string(*status) : "null") +
         ", code: " + opt(code) + ", details: " + opt(details) + ", hint: " + opt(hint) + ")";
}
}  // namespace

BackendException::BackendException(Kind kind, std::string message, std::optional<int> statusCode,
                                   std::optional<std::string> code, std::optional<std::string> details,
                                   std::optional<std::string> hint)
    : std::runtime_error(textForm(message, statusCode, code, details, hint)),
      kind_(kind),
      message_(std::move(message)),
      statusCode_(statusCode),
      code_(std::move(code)),
      details_(std::move(details)),
      hint_(std::move(hint)) {}

}  // namespace grv

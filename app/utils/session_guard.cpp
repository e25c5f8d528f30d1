#include "app/utils/session_guard.h"

#include "app/3_domain/core/text_util.h"
#include "app/core/supabase_client.h"
#include "platform/async/task.h"
#include "platform/backend/backend_error.h"

namespace grv {

bool SessionGuard::hasSession() {
  if (!hasSupabaseClient()) return true;
  return supabase().auth().currentSession().has_value();
}

bool SessionGuard::isNoSessionError(const BackendException& error) {
  return error.code() == "42501" && error.message().find("permission denied for table") != std::string::npos;
}

const std::regex& kEmailRegex() {
  static const std::regex pattern(std::string(kEmailPattern), std::regex::ECMAScript);
  return pattern;
}

bool isValidEmail(std::string_view text) {
  const std::string trimmed = text::trim(text);
  if (trimmed.empty() || trimmed.size() > 254) return false;
  return std::regex_match(trimmed, kEmailRegex());
}

bool isUserCancelledSignIn(std::string_view errorText) {
  return errorText.find("AuthorizationErrorCode.canceled") != std::string_view::npos ||
         errorText.find("AuthorizationError error 1001") != std::string_view::npos;
}

bool isUserCancelledSignIn(const std::exception_ptr& error) {
  return error && isUserCancelledSignIn(describeException(error));
}

}  // namespace grv

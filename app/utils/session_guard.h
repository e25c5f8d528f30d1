#pragma once
// Small checks around the backend session, used across the app:
//   SessionGuard     whether a session exists, and whether a table error is the refusal that the
//                    backend gives a request without one;
//   isValidEmail     the one e-mail syntax check of the sign-in sheet and the registration form;
//   isUserCancelledSignIn   an error that only says the person cancelled a provider sign-in.
#include <exception>
#include <regex>
#include <string_view>

namespace grv {

class BackendException;

struct SessionGuard {
  // True when the shared backend client holds a session; also true while no client exists yet,
  // so that the check never blocks work by itself.
  static bool hasSession();
  // Code "42501" with "permission denied for table" in the message.
  static bool isNoSessionError(const BackendException& error);
};

// A local part of letters, digits and !#$%&'*+/=?^_`{|}~.- ; "@"; at least two dot-joined labels
// of 1 to 63 letters, digits or hyphens, neither starting nor ending with a hyphen.
inline constexpr std::string_view kEmailPattern =
    "^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
    "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$";
// The compiled pattern, built on first use.
const std::regex& kEmailRegex();
// The text without surrounding blanks is 1 to 254 characters long and matches the pattern.
bool isValidEmail(std::string_view text);

// The error's text form names the Apple sign-in's cancellation ("AuthorizationErrorCode.canceled")
// or Apple's system text "AuthorizationError error 1001".
bool isUserCancelledSignIn(std::string_view errorText);
bool isUserCancelledSignIn(const std::exception_ptr& error);

}  // namespace grv

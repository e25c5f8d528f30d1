#pragma once
// redactedLink: a link in the form that log lines may show. Links carry one-time codes, tokens
// and addresses: the values of the parameters "access_token", "token", "code" and "email" (in
// the query and in the fragment, names compared without regard to case) become "<redacted>", the
// user information before the host is dropped, and a "mailto:" address is hidden. Everything else
// stays as it came, so the log still tells which page a link asked for.
#include <string>
#include <string_view>

namespace grv {

std::string redactedLink(std::string_view link);

}  // namespace grv

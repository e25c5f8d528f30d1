#include "platform/router/path_pattern.h"

#include <algorithm>
#include <cctype>

namespace grv {
namespace {

RouteError badLocation(std::string message) { return {RouteError::Kind::badLocation, std::move(message)}; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t pos = text.find(sep, start);
    parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
    if (pos == std::string::npos) break;
    start = pos + 1;
  }
  return parts;
}

}  // namespace

std::optional<std::string> percentDecode(const std::string& text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string percentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

Result<RouteParams, RouteError> parseQuery(const std::string& text) {
  RouteParams query;
  if (text.empty()) return query;
  for (const std::string& pair : split(text, '&')) {
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    auto key = percentDecode(pair.substr(0, eq), true);
    auto value = eq == std::string::npos ? std::optional<std::string>("") : percentDecode(pair.substr(eq + 1), true);
    if (!key || !value) return fail(badLocation("malformed escape in query \"" + pair + "\""));
    if (key->empty()) continue;
    query[*key] = *value;
  }
  return query;
}

std::string buildQuery(const RouteParams& query) {
  std::string out;
  for (const auto& [key, value] : query) {
    if (!out.empty()) out += '&';
    out += percentEncode(key) + "=" + percentEncode(value);
  }
  return out;
}

Result<Location, RouteError> parseLocation(const std::string& text) {
  std::string rest = text.substr(0, text.find('#'));
  std::string queryText;
  if (auto q = rest.find('?'); q != std::string::npos) {
    queryText = rest.substr(q + 1);
    rest = rest.substr(0, q);
  }
  if (rest.empty() || rest.front() != '/') return fail(badLocation("path \"" + text + "\" does not start with \"/\""));
  Location location;
  if (rest.size() > 1) {
    auto parts = split(rest.substr(1), '/');
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    for (const std::string& part : parts) {
      if (part.empty()) return fail(badLocation("path \"" + text + "\" has an empty segment"));
      auto decoded = percentDecode(part);
      if (!decoded) return fail(badLocation("malformed escape in path segment \"" + part + "\""));
      location.segments.push_back(*decoded);
    }
  }
  auto query = parseQuery(queryText);
  if (!query) return fail(query.error());
  location.query = std::move(*query);
  return location;
}

std::string Location::path() const {
  if (segments.empty()) return "/";
  std::string out;
  for (const auto& s : segments) {
    out += '/';
    out += percentEncode(s);
  }
  return out;
}

std::string Location::toString() const {
  return query.empty() ? path() : path() + "?" + buildQuery(query);
}

std::string redactSecrets(std::string text, const std::vector<std::string>& secrets) {
  std::vector<std::string> forms;
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    forms.push_back(secret);
    for (bool plus : {false, true}) {
      if (auto decoded = percentDecode(secret, plus); decoded && !decoded->empty()) {
        forms.push_back(*decoded);
        forms.push_back(percentEncode(*decoded));
      }
    }
  }
  // Every place any form covers, merged, so that a replacement never meets another's text.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const std::string& form : forms) {
    for (auto pos = text.find(form); pos != std::string::npos; pos = text.find(form, pos + 1)) {
      spans.emplace_back(pos, pos + form.size());
    }
  }
  if (spans.empty()) return text;
  std::sort(spans.begin(), spans.end());
  std::string out;
  std::size_t done = 0;
  for (std::size_t i = 0; i < spans.size();) {
    auto [start, end] = spans[i];
    for (++i; i < spans.size() && spans[i].first <= end; ++i) end = std::max(end, spans[i].second);
    out.append(text, done, start - done);
    out += kRedacted;
    done = end;
  }
  out.append(text, done, std::string::npos);
  return out;
}

std::string kebabCase(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (i > 0 && std::isupper(c)) out.push_back('-');
    out.push_back(static_cast<char>(std::tolower(c)));
  }
  return out;
}

Result<PathPattern, RouteError> PathPattern::parse(const std::string& pattern) {
  if (pattern.empty() || pattern.front() != '/') {
    return fail(RouteError{RouteError::Kind::invalidTable, "path pattern \"" + pattern + "\" does not start with \"/\""});
  }
  PathPattern p;
  p.text_ = pattern;
  if (pattern.size() > 1) {
    for (const std::string& part : split(pattern.substr(1), '/')) {
      if (part.empty() || part == ":") {
        return fail(RouteError{RouteError::Kind::invalidTable, "path pattern \"" + pattern + "\" has an empty segment"});
      }
      if (part.front() == ':') p.segments_.push_back({part.substr(1), true});
      else p.segments_.push_back({part, false});
    }
  }
  return p;
}

std::vector<std::string> PathPattern::parameterNames() const {
  std::vector<std::string> names;
  for (const auto& s : segments_) {
    if (s.isParam) names.push_back(s.text);
  }
  return names;
}

std::optional<RouteParams> PathPattern::match(const Location& location) const {
  if (location.segments.size() != segments_.size()) return std::nullopt;
  RouteParams bound;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const auto& want = segments_[i];
    const auto& got = location.segments[i];
    if (want.isParam) {
      if (got.empty()) return std::nullopt;
      bound[want.text] = got;
    } else if (want.text != got) {
      return std::nullopt;
    }
  }
  return bound;
}

std::vector<std::string> PathPattern::secretsIn(const std::string& locationText,
                                                 const std::set<std::string>& names) const {
  std::vector<std::string> found;
  if (names.empty()) return found;
  std::string path = locationText.substr(0, locationText.find('#'));
  std::string query;
  if (auto q = path.find('?'); q != std::string::npos) {
    query = path.substr(q + 1);
    path = path.substr(0, q);
  }
  // Path: segment by segment, as long as the literal segments agree.
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  const auto segments = split(path, '/');
  for (std::size_t i = 0; i < segments_.size() && i < segments.size(); ++i) {
    const Segment& want = segments_[i];
    if (!want.isParam) {
      if (percentDecode(segments[i]).value_or(segments[i]) != want.text) break;
      continue;
    }
    if (names.contains(want.text) && !segments[i].empty()) found.push_back(segments[i]);
  }
  // Query: the value of every key named secret.
  for (const std::string& pair : split(query, '&')) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = pair.substr(0, eq);
    if (names.contains(percentDecode(key, true).value_or(key)) && eq + 1 < pair.size()) {
      found.push_back(pair.substr(eq + 1));
    }
  }
  return found;
}

Result<std::string, RouteError> PathPattern::build(const RouteParams& params) const {
  if (segments_.empty()) return std::string("/");
  std::string out;
  for (const auto& s : segments_) {
    if (!s.isParam) {
      out += '/';
      out += s.text;
      continue;
    }
    auto it = params.find(s.text);
    if (it == params.end() || it->second.empty()) {
      return fail(RouteError{RouteError::Kind::missingParameter,
                             "path parameter \"" + s.text + "\" of \"" + text_ + "\" is missing"});
    }
    out += '/';
    out += percentEncode(it->second);
  }
  return out;
}

}  // namespace grv

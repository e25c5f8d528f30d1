#pragma once
// Paths of routes: patterns with ":name" segments, locations (path plus query) read from text and
// built back. Segments and query values are percent-decoded when read and encoded when built;
// malformed text gives a RouteError, never a crash.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/router/route_info.h"

namespace grv {

struct Location {
  std::vector<std::string> segments;  // decoded; "/" alone has none
  RouteParams query;                  // decoded; a key given twice keeps its last value
  std::string path() const;           // "/a/b", encoded
  std::string toString() const;       // path with "?query" when there is one
};

// Reads "/a/b?x=1&y=2#frag". The path must start with "/"; a trailing "/" is ignored; the fragment
// is dropped. Fails on a missing leading "/", an empty segment in the middle ("//") and bad
// percent escapes.
Result<Location, RouteError> parseLocation(const std::string& text);
// Reads "x=1&y=two+words" (no leading "?"). Keys without "=" get an empty value.
Result<RouteParams, RouteError> parseQuery(const std::string& text);
std::string buildQuery(const RouteParams& query);

std::string percentEncode(const std::string& text);
std::optional<std::string> percentDecode(const std::string& text, bool plusIsSpace = false);

// Replaces every occurrence of each secret in `text` by "<redacted>": the secret as given, and
// its percent-decoded and percent-encoded forms. Empty secrets are skipped.
std::string redactSecrets(std::string text, const std::vector<std::string>& secrets);

// "GardenYearCalendarRoute" -> "garden-year-calendar-route".
std::string kebabCase(const std::string& name);

class PathPattern {
 public:
  // Fails when the pattern does not start with "/" or has an empty parameter name.
  static Result<PathPattern, RouteError> parse(const std::string& pattern);

  const std::string& text() const { return text_; }
  std::vector<std::string> parameterNames() const;
  // The bound parameters when the location's path matches (same number of segments, literal
  // segments equal, parameter segments not empty).
  std::optional<RouteParams> match(const Location& location) const;
  // The path with every parameter filled in; fails when one is missing or empty.
  Result<std::string, RouteError> build(const RouteParams& params) const;
  // The raw texts of a location text (which need not parse) that stand for a parameter named in
  // `names`: a path segment in the place of such a parameter when the literal segments before it
  // agree, and the value of a query key of that name.
  std::vector<std::string> secretsIn(const std::string& locationText, const std::set<std::string>& names) const;

 private:
  struct Segment {
    std::string text;
    bool isParam = false;
  };
  std::string text_;
  std::vector<Segment> segments_;
};

}  // namespace grv

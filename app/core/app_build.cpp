#include "app/core/app_build.h"

#include <charconv>

namespace grv {

namespace {
constexpr const char* kVersion = "2.6.0";
constexpr const char* kBuildNumber = "137";
}  // namespace

PackageInfo packageInfo() { return {kVersion, kBuildNumber}; }

std::optional<std::int64_t> AppBuild::parseBuildNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

Task<std::optional<std::int64_t>> AppBuild::get() {
  // The package information is compiled in, so reading it is immediate and cannot fail.
  static const std::optional<std::int64_t> build = parseBuildNumber(packageInfo().buildNumber);
  co_return build;
}

}  // namespace grv

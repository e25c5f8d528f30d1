#pragma once
// The installed package: its version and build number, and the build number as an integer.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/async/task.h"

namespace grv {

struct PackageInfo {
  std::string version;      // "2.6.0"
  std::string buildNumber;  // "137"
};

// The version and build number of this package (set by a release).
PackageInfo packageInfo();

class AppBuild {
 public:
  // The build number as an integer, read once per process; nothing when it is not an integer.
  static Task<std::optional<std::int64_t>> get();
  // Reads a build number text: nothing unless it is a whole number.
  static std::optional<std::int64_t> parseBuildNumber(const std::string& text);
};

}  // namespace grv

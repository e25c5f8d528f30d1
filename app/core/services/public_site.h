#pragma once
// PublicSite: the address of the app's public web site, which starts every shared plant link.
// Read from the configuration loaded at start-up (assets/config/.env: PUBLIC_SITE_URL), the
// environment variable of the same name winning, like the backend address. Only an http or
// https address with a host counts; one that is not is named in a warning and ignored. Without
// an address the links are site-relative paths ("/plants/...").
#include <map>
#include <optional>
#include <string>

namespace grv {

class PublicSite {
 public:
  static constexpr const char* kKey = "PUBLIC_SITE_URL";

  // Takes the address from the configuration's values (the environment winning); forgets it
  // when neither has a usable one.
  static void load(const std::map<std::string, std::string>& config);
  // Reads a .env file (a missing file counts as empty) and loads it as above.
  static void loadFile(const std::optional<std::string>& path);
  static void unload();
  // The address without a trailing "/", or the empty text.
  static std::string address();
};

}  // namespace grv

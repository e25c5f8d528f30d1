#pragma once
// Where the hosted backend is: its address and public key, read from a .env file
// (assets/config/.env: SUPABASE_URL=..., SUPABASE_ANON_KEY=...), the environment overriding
// the file. Without an address the application uses the embedded backend.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace grv {

struct BackendConfig {
  std::string url;      // e.g. "https://example.invalid" (no trailing slash)
  std::string anonKey;  // the public key; never logged
  bool isConfigured() const { return !url.empty() && !anonKey.empty(); }
};

// KEY=VALUE lines; blank lines and "#" comments skipped, "export " allowed, values may be quoted.
std::map<std::string, std::string> parseDotEnv(std::string_view text);
// Reads the file (missing: nothing), then lets SUPABASE_URL / SUPABASE_ANON_KEY from the environment win.
BackendConfig loadBackendConfig(const std::optional<std::string>& envFile);

}  // namespace grv

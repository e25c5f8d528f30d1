#include "app/core/account_settings.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/backend/backend_config.h"
#include "platform/i18n/asset_root.h"

namespace grv {

namespace {
std::optional<AccountSettings>& accountSettingsSlot() {
  static std::optional<AccountSettings> slot;
  return slot;
}

AccountSettings readAccountSettings() {
  std::map<std::string, std::string> values;
  if (auto root = assetRoot()) {
    std::ifstream in(*root / "config" / ".env", std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      values = parseDotEnv(text.str());
    }
  }
  auto read = [&values](const char* key) {
    if (const char* env = std::getenv(key); env && *env) return std::string(env);
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
  AccountSettings s;
  s.websiteUrl = read("GROVANTHEL_WEBSITE_URL");
  s.supportEmail = read("GROVANTHEL_SUPPORT_EMAIL");
  s.urlScheme = read("GROVANTHEL_URL_SCHEME");
  s.testAccountEmail = read("GROVANTHEL_TEST_ACCOUNT_EMAIL");
  s.testAccountPassword = read("GROVANTHEL_TEST_ACCOUNT_PASSWORD");
  s.supportUserId = read("GROVANTHEL_SUPPORT_USER_ID");
  s.storePageUrl = read("GROVANTHEL_STORE_URL");
  s.consultantUserId = read("GROVANTHEL_CONSULTANT_USER_ID");
  if (const std::string reward = read("roadmap_completion_reward_quibets"); !reward.empty()) {
    try {
      std::size_t used = 0;
      const int amount = std::stoi(reward, &used);
      if (used == reward.size() && amount >= 0) s.roadmapCompletionReward = amount;
    } catch (const std::exception&) {
      // not a whole number: the default stays
    }
  }
  return s;
}
}  // namespace

const AccountSettings& accountSettings() {
  auto& slot = accountSettingsSlot();
  if (!slot) slot = readAccountSettings();
  return *slot;
}

void setAccountSettingsForTesting(const AccountSettings* settings) {
  if (settings) {
    accountSettingsSlot() = *settings;
  } else {
    accountSettingsSlot().reset();
  }
}

}  // namespace grv

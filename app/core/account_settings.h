#pragma once
// The configuration settings of the account pages, with no built-in values: the product's
// website, the support team's address, the app's URL scheme (plain form) and the developer entry
// page's test account, the support team's backend account (which receives error reports as
// direct messages) and the app's store page. Read once from assets/config/.env, the environment
// winning: GROVANTHEL_WEBSITE_URL, GROVANTHEL_SUPPORT_EMAIL, GROVANTHEL_URL_SCHEME,
// GROVANTHEL_TEST_ACCOUNT_EMAIL, GROVANTHEL_TEST_ACCOUNT_PASSWORD, GROVANTHEL_SUPPORT_USER_ID,
// GROVANTHEL_STORE_URL. The password is never logged. The garden page reads two more:
// GROVANTHEL_CONSULTANT_USER_ID (the backend account that receives planning requests; empty: none
// are sent) and roadmap_completion_reward_quibets (the roadmap reward shown, 100 when absent or
// not a whole number).
#include <string>

namespace grv {

struct AccountSettings {
  std::string websiteUrl;
  std::string supportEmail;
  std::string urlScheme;  // e.g. "grovanthel"; empty: links into the app are not offered
  std::string testAccountEmail;
  std::string testAccountPassword;
  std::string supportUserId;  // empty: nothing is sent to the support team
  std::string storePageUrl;   // empty: a rating is not taken to the store
  std::string consultantUserId;       // empty: no planning request is sent
  int roadmapCompletionReward = 100;  // shown; the backend decides what is granted

  bool hasTestAccount() const { return !testAccountEmail.empty() && !testAccountPassword.empty(); }
  // "<scheme>://<path>", empty without a scheme.
  std::string appLink(const std::string& path) const { return urlScheme.empty() ? "" : urlScheme + "://" + path; }
};

const AccountSettings& accountSettings();
// Tests set their own; nullptr reads the configuration again on next use.
void setAccountSettingsForTesting(const AccountSettings* settings);

}  // namespace grv

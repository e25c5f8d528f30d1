#include "app/utils/language_service.h"

#include "app/core/services/update_device_infos.h"
#include "app/core/user_preferences.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/prefs/preferences.h"

namespace grv {

void LanguageService::updateLangCode(std::string code) {
  if (code.empty()) {
    logger().info("Language code is empty; using en");
    langCode_ = "en";
    return;
  }
  langCode_ = std::move(code);
  logger().info("Language updated: " + langCode_);
}

void initLang(LanguageService& service, const Translations* scope) {
  if (!scope) {
    service.updateLangCode("en");
    return;
  }
  service.updateLangCode(currentLanguage(scope->language()));
}

std::string startLanguage(const Preferences& store, const std::string& deviceLocale) {
  LocaleSources sources;
  sources.saved = store.getString(kSavedLocaleKey);
  sources.start = store.getString(UserPreferences::kPreferredLanguageKey);
  sources.device = deviceLocale;
  return resolveStartLanguage(sources);
}

}  // namespace grv

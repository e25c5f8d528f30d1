// The start language and the current language code: the saved language, then the user's
// preferred language as it is, then the device's language when the app speaks it, else English;
// and the interface mode the app starts in.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/core/user_preferences.h"
#include "app/utils/language_service.h"
#include "platform/i18n/translations.h"
#include "platform/prefs/preferences.h"

namespace grv {
namespace {

struct StartLanguageCase {
  const char* name;
  std::optional<std::string> saved;      // "locale"
  std::optional<std::string> preferred;  // "preferred_language", written through UserPreferences
  std::string device;
  std::string start;     // the language the app starts in
  std::string langCode;  // what the language service then holds
};

TEST(StartLanguage, SavedThenPreferredThenDeviceThenEnglish) {
  const std::vector<StartLanguageCase> cases{
      {"Brazilian device", {}, {}, "pt_BR.UTF-8", "pt", "pt"},
      {"Brazilian device, tag form", {}, {}, "pt-BR", "pt", "pt"},
      {"Finnish device", {}, {}, "fi_FI.UTF-8", "en", "en"},
      {"Swedish device", {}, {}, "sv_SE", "sv", "sv"},
      {"POSIX device", {}, {}, "C", "en", "en"},
      {"no device locale", {}, {}, "", "en", "en"},
      {"old Hebrew code preferred", {}, "iw", "de_DE", "iw", "he"},
      {"unsupported preferred used as is", {}, "fi", "de_DE", "fi", "fi"},
      {"preferred before device", {}, "ja", "de_DE", "ja", "ja"},
      {"empty preferred", {}, "", "de_DE", "de", "de"},
      {"saved before preferred", "de", "fr", "en_US", "de", "de"},
      {"unsupported saved skipped", "xx", "fr", "de_DE", "fr", "fr"},
      {"unsupported saved, device decides", "xx", {}, "it_IT", "it", "it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    auto store = std::make_shared<Preferences>(dir.filePath("preferences.json").toStdString());
    UserPreferences::instance().init(store);
    if (c.saved) {
      ASSERT_TRUE(store->setString(kSavedLocaleKey, *c.saved));
    }
    if (c.preferred) {
      ASSERT_TRUE(UserPreferences::instance().setPreferredLanguage(*c.preferred));
    }

    const std::string start = startLanguage(*store, c.device);
    EXPECT_EQ(start, c.start);

    Translations scope;
    scope.setLanguage(start);
    LanguageService service;
    initLang(service, &scope);
    EXPECT_EQ(service.langCode(), c.langCode);
    UserPreferences::instance().resetForTesting();
  }
}

TEST(StartLanguage, TheLanguageCodeFallsBackToEnglish) {
  LanguageService service;
  service.updateLangCode("de");
  initLang(service, nullptr);
  EXPECT_EQ(service.langCode(), "en");

  service.updateLangCode("de");
  service.updateLangCode("");
  EXPECT_EQ(service.langCode(), "en");
}

TEST(AppSettings, StartsSimpleAndAnnouncesOnlyRealChanges) {
  AppSettings settings;
  EXPECT_EQ(settings.uiMode(), UiMode::simple);
  std::vector<UiMode> heard;
  auto listening = settings.addListener([&](UiMode mode) { heard.push_back(mode); });

  settings.setUiMode(UiMode::simple);
  settings.setUiMode(UiMode::expert);
  settings.setUiMode(UiMode::expert);
  settings.setUiMode(UiMode::professional);

  EXPECT_EQ(settings.uiMode(), UiMode::professional);
  EXPECT_EQ(heard, (std::vector<UiMode>{UiMode::expert, UiMode::professional}));
  EXPECT_EQ(toString(UiMode::professional), "UiMode.professional");
}

}  // namespace
}  // namespace grv

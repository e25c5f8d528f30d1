#pragma once
// LanguageService: the process-wide current language code ("de", "en", ...), which backend
// queries send as "lang_code" and by which localized names are picked. Only updateLangCode
// writes it; until then it is "en", the fallback language. Used on the event loop.
//
// The start language follows one order: the language saved at the last language change
// ("locale") when it is supported, then the user's stored "preferred_language" as it is (also
// when no translation exists for it), then the device's language when supported, else "en".
// The root view calls initLang at every build, so the code follows each language change.
#include <string>

namespace grv {

class Preferences;
class Translations;

class LanguageService {
 public:
  const std::string& langCode() const { return langCode_; }
  // Stores the code; an empty code stores "en".
  void updateLangCode(std::string code);

 private:
  std::string langCode_ = "en";
};

// Stores the language of the translations in use, a deprecated code replaced by its current one
// ("iw" gives "he"); without translations (nullptr) it stores "en".
void initLang(LanguageService& service, const Translations* scope);

// The start language from the store's "locale" and "preferred_language" and the device's locale
// name ("pt_BR.UTF-8", "fi-FI", ...).
std::string startLanguage(const Preferences& store, const std::string& deviceLocale);

}  // namespace grv

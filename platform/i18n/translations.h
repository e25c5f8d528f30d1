#pragma once
// Translated texts by key. Files are assets/translations/<lang>.json: a flat object from key to
// text, or to an object of plural forms ({"zero": ..., "one": ..., "other": ...}). A key missing
// in the current language is taken from "en", then from "de"; a key missing everywhere shows as
// itself, so a gap is visible and never crashes. Texts take "{name}" placeholders.
#include <QLocale>
#include <QString>
#include <array>
#include <filesystem>
#include <optional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json.h"
#include "platform/result/result.h"
#include "platform/time/date_time.h"

namespace grv {

// Named arguments of a text: the same type as the domain's TranslationArgs, so that either
// header may come first in a file.
using TranslationArgs = std::map<std::string, std::string>;

class Translations {
 public:
  // Adds (or replaces) the texts of one language from a parsed file. Fails when the value is not
  // an object; entries that are neither text nor a plural object are skipped.
  Result<void, std::string> load(const std::string& lang, const Json& texts);
  // Reads <folder>/<lang>.json. A missing or unreadable file is an error; texts already loaded stay.
  Result<void, std::string> loadFile(const std::string& lang, const std::filesystem::path& file);
  // Loads the language and the two fallbacks from the asset folder (missing files are skipped for
  // the fallbacks) and makes `lang` current. Fails when the asset folder is missing.
  Result<void, std::string> loadFromAssets(const std::string& lang);

  // Adds the tables read by readTranslationTables and makes `lang` current; nothing changes when
  // one of them is not an object.
  Result<void, std::string> install(const std::string& lang, const std::vector<std::pair<std::string, Json>>& tables);

  void setLanguage(std::string lang) { lang_ = std::move(lang); }
  const std::string& language() const { return lang_; }
  bool has(const std::string& key) const;

  std::string tr(const std::string& key, const TranslationArgs& args = {}) const;
  // Picks the plural form for `count` ("zero" for 0 when given, "one" for 1, else "other") and
  // fills "{count}" besides the given arguments.
  std::string plural(const std::string& key, long long count, const TranslationArgs& args = {}) const;

  // Formats in the current language's conventions.
  QLocale locale() const;
  QString formatNumber(double value, int decimals) const;
  QString formatInteger(long long value) const;
  QString formatDate(const DateTime& value, QLocale::FormatType format = QLocale::ShortFormat) const;
  QString formatDateTime(const DateTime& value, QLocale::FormatType format = QLocale::ShortFormat) const;

 private:
  const Json* find(const std::string& key) const;
  std::string lang_ = "en";
  std::map<std::string, Json> byLang_;
};

// Reads and parses <folder>/<lang>.json and the fallbacks' files there (a missing fallback file is
// skipped), fallbacks first. Touches no shared state: it may run off the loop.
Result<std::vector<std::pair<std::string, Json>>, std::string> readTranslationTables(const std::filesystem::path& folder,
                                                                                     const std::string& lang);

// Replaces every "{name}" by its value; unknown placeholders stay as they are.
std::string fillPlaceholders(std::string text, const TranslationArgs& args);

// The languages the app's texts are offered in; "en" is the fallback.
inline constexpr std::array<std::string_view, 14> kSupportedLanguages{
    "en", "de", "es", "fr", "pt", "it", "nl", "pl", "da", "ko", "ja", "ru", "tr", "sv"};
inline constexpr std::string_view kFallbackLanguage = "en";
// Preference key of the language saved at the last language change.
inline constexpr std::string_view kSavedLocaleKey = "locale";

bool isSupportedLanguage(std::string_view code);
// The language part of a locale name, lower case: "pt-BR", "pt_BR.UTF-8" and "PT" give "pt".
std::string languageOf(std::string_view localeName);

// Where the start language comes from, in the order it is chosen.
struct LocaleSources {
  std::optional<std::string> saved;   // saved at the last language change
  std::optional<std::string> start;   // the start locale the app asks for
  std::string device;                 // the operating system's locale
};
// The first of: the saved language when it is supported; the start locale's language, as it is
// (also when not supported); the device's language when supported; else the fallback "en".
std::string resolveStartLanguage(const LocaleSources& sources);

// The process-wide translations and shortcuts for them.
Translations& translations();
inline std::string tr(const std::string& key, const TranslationArgs& args = {}) { return translations().tr(key, args); }
inline QString qtr(const std::string& key, const TranslationArgs& args = {}) {
  return QString::fromStdString(translations().tr(key, args));
}

}  // namespace grv

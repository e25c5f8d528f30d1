#include "platform/i18n/translations.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/i18n/asset_root.h"
#include "platform/log/logger.h"

namespace grv {

Result<void, std::string> Translations::load(const std::string& lang, const Json& texts) {
  if (!texts.is_object()) return fail("translations for \"" + lang + "\" are not an object");
  Json& target = byLang_[lang];
  if (!target.is_object()) target = Json::object();
  for (const auto& [key, value] : texts.items()) {
    if (value.is_string() || value.is_object()) target[key] = value;
  }
  return {};
}

namespace {

Result<Json, std::string> readTranslationFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot read translations " + file.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto parsed = parseJson(buffer.str());
  if (!parsed) return fail("translations " + file.string() + " are not valid JSON");
  return std::move(*parsed);
}

}  // namespace

Result<void, std::string> Translations::loadFile(const std::string& lang, const std::filesystem::path& file) {
  auto parsed = readTranslationFile(file);
  if (!parsed) return fail(parsed.error());
  return load(lang, *parsed);
}

Result<std::vector<std::pair<std::string, Json>>, std::string> readTranslationTables(const std::filesystem::path& folder,
                                                                                     const std::string& lang) {
  std::vector<std::pair<std::string, Json>> tables;
  for (const char* fallback : {"en", "de"}) {
    if (fallback == lang) continue;
    std::error_code ec;
    auto file = folder / (std::string(fallback) + ".json");
    if (!std::filesystem::exists(file, ec)) continue;
    auto parsed = readTranslationFile(file);
    if (!parsed) return fail(parsed.error());
    tables.emplace_back(fallback, std::move(*parsed));
  }
  auto own = readTranslationFile(folder / (lang + ".json"));
  if (!own) return fail(own.error());
  tables.emplace_back(lang, std::move(*own));
  return tables;
}

Result<void, std::string> Translations::install(const std::string& lang,
                                                const std::vector<std::pair<std::string, Json>>& tables) {
  for (const auto& table : tables) {
    if (!table.second.is_object()) return fail("translations for \"" + table.first + "\" are not an object");
  }
  for (const auto& [tableLang, texts] : tables) (void)load(tableLang, texts);
  lang_ = lang;
  return {};
}

Result<void, std::string> Translations::loadFromAssets(const std::string& lang) {
  const auto root = assetRoot();
  if (!root) return fail(root.error());
  auto tables = readTranslationTables(*root / "translations", lang);
  if (!tables) return fail(tables.error());
  return install(lang, *tables);
}

const Json* Translations::find(const std::string& key) const {
  for (const std::string& lang : {lang_, std::string("en"), std::string("de")}) {
    auto it = byLang_.find(lang);
    if (it == byLang_.end()) continue;
    if (auto f = it->second.find(key); f != it->second.end()) return &*f;
  }
  return nullptr;
}

bool Translations::has(const std::string& key) const { return find(key) != nullptr; }

std::string fillPlaceholders(std::string text, const TranslationArgs& args) {
  for (const auto& [name, value] : args) {
    const std::string token = "{" + name + "}";
    for (std::size_t pos = text.find(token); pos != std::string::npos; pos = text.find(token, pos + value.size())) {
      text.replace(pos, token.size(), value);
    }
  }
  return text;
}

std::string Translations::tr(const std::string& key, const TranslationArgs& args) const {
  const Json* value = find(key);
  if (!value) return key;
  if (value->is_string()) return fillPlaceholders(value->get<std::string>(), args);
  // A plural entry read without a count: its "other" form.
  if (auto other = value->find("other"); other != value->end() && other->is_string()) {
    return fillPlaceholders(other->get<std::string>(), args);
  }
  return key;
}

std::string Translations::plural(const std::string& key, long long count, const TranslationArgs& args) const {
  TranslationArgs all = args;
  all.emplace("count", formatInteger(count).toStdString());  // a given "count" is kept
  const Json* value = find(key);
  if (!value) return key;
  if (value->is_string()) return fillPlaceholders(value->get<std::string>(), all);
  auto pick = [&](const char* form) -> const Json* {
    auto it = value->find(form);
    return it != value->end() && it->is_string() ? &*it : nullptr;
  };
  const Json* chosen = nullptr;
  if (count == 0) chosen = pick("zero");
  if (!chosen && count == 1) chosen = pick("one");
  if (!chosen) chosen = pick("other");
  if (!chosen) return key;
  return fillPlaceholders(chosen->get<std::string>(), all);
}

QLocale Translations::locale() const { return QLocale(QString::fromStdString(lang_)); }

QString Translations::formatNumber(double value, int decimals) const {
  return locale().toString(value, 'f', decimals);
}

QString Translations::formatInteger(long long value) const { return locale().toString(value); }

namespace {
QDateTime toQt(const DateTime& value) {
  return QDateTime::fromMSecsSinceEpoch(value.millisecondsSinceEpoch(), value.isUtc() ? Qt::UTC : Qt::LocalTime);
}
}  // namespace

QString Translations::formatDate(const DateTime& value, QLocale::FormatType format) const {
  return locale().toString(toQt(value).date(), format);
}

QString Translations::formatDateTime(const DateTime& value, QLocale::FormatType format) const {
  return locale().toString(toQt(value), format);
}

bool isSupportedLanguage(std::string_view code) {
  return std::find(kSupportedLanguages.begin(), kSupportedLanguages.end(), code) != kSupportedLanguages.end();
}

std::string languageOf(std::string_view localeName) {
  std::string language(localeName.substr(0, localeName.find_first_of("-_.@")));
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return language;
}

std::string resolveStartLanguage(const LocaleSources& sources) {
  if (sources.saved) {
    std::string saved = languageOf(*sources.saved);
    if (isSupportedLanguage(saved)) return saved;
    logger().info("Saved locale \"" + *sources.saved + "\" is not supported; ignored");
  }
  if (sources.start) {
    std::string start = languageOf(*sources.start);
    if (!start.empty()) return start;
  }
  std::string device = languageOf(sources.device);
  if (isSupportedLanguage(device)) return device;
  return std::string(kFallbackLanguage);
}

Translations& translations() {
  static Translations instance;
  return instance;
}

}  // namespace grv

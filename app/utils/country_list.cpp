#include "app/utils/country_list.h"

#include <QLocale>
#include <algorithm>
#include <cctype>

namespace grv {

namespace {
QString countryKey(const QString& text) { return text.trimmed().toCaseFolded(); }

bool isLetterCode(const QString& code) {
  return code.size() == 2 && code.at(0).isLetter() && code.at(1).isLetter() && code.at(0).unicode() < 128 &&
         code.at(1).unicode() < 128;
}
}  // namespace

QString flagEmoji(std::string_view code) {
  if (code.size() != 2) return {};
  QString flag;
  for (char c : code) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper < 'A' || upper > 'Z') return {};
    const char32_t symbol = 0x1F1E6 + static_cast<char32_t>(upper - 'A');
    flag += QString::fromUcs4(&symbol, 1);
  }
  return flag;
}

const CountryList& CountryList::instance() {
  static const CountryList list;
  return list;
}

CountryList::CountryList() {
  for (int t = 1; t <= static_cast<int>(QLocale::LastTerritory); ++t) {
    const auto territory = static_cast<QLocale::Territory>(t);
    const QString code = QLocale::territoryToCode(territory);
    if (!isLetterCode(code)) continue;
    Country country;
    country.code = code.toUpper().toStdString();
    country.englishName = QLocale::territoryToString(territory);
    country.flag = flagEmoji(country.code);
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, territory)) {
      const QString native = locale.nativeTerritoryName();
      if (!native.isEmpty() && !country.nativeNames.contains(native)) country.nativeNames.push_back(native);
    }
    countries_.push_back(std::move(country));
  }
  std::sort(countries_.begin(), countries_.end(), [](const Country& a, const Country& b) {
    return QString::localeAwareCompare(a.englishName, b.englishName) < 0;
  });
  for (int i = 0; i < static_cast<int>(countries_.size()); ++i) {
    const Country& c = countries_[static_cast<std::size_t>(i)];
    byCode_.insert(QString::fromStdString(c.code), i);
    byName_.insert(countryKey(c.englishName), i);
    for (const QString& native : c.nativeNames) {
      if (!byName_.contains(countryKey(native))) byName_.insert(countryKey(native), i);
    }
  }
}

const Country* CountryList::byCode(std::string_view code) const {
  const QString key = QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())).trimmed().toUpper();
  auto it = byCode_.constFind(key);
  return it == byCode_.constEnd() ? nullptr : &countries_[static_cast<std::size_t>(*it)];
}

const Country* CountryList::byName(const QString& name) const {
  auto it = byName_.constFind(countryKey(name));
  return it == byName_.constEnd() ? nullptr : &countries_[static_cast<std::size_t>(*it)];
}

const Country* CountryList::find(const QString& text) const {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return nullptr;
  if (trimmed.size() == 2) {
    if (const Country* c = byCode(trimmed.toStdString())) return c;
  }
  return byName(trimmed);
}

std::vector<const Country*> CountryList::search(const QString& query) const {
  const QString q = countryKey(query);
  std::vector<const Country*> found;
  for (const Country& c : countries_) {
    bool match = q.isEmpty() || QString::fromStdString(c.code).toCaseFolded() == q ||
                 c.englishName.toCaseFolded().contains(q);
    for (qsizetype i = 0; !match && i < c.nativeNames.size(); ++i) match = c.nativeNames[i].toCaseFolded().contains(q);
    if (match) found.push_back(&c);
  }
  return found;
}

}  // namespace grv

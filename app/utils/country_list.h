#pragma once
// The countries of the world as the platform's locale data knows them: the two-letter code, the
// English name, the names in the country's own languages, and the flag as an emoji. Looked up by
// code or by any of those names, letter case and surrounding blanks ignored.
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grv {

struct Country {
  std::string code;             // "DE"
  QString englishName;          // "Germany"
  QStringList nativeNames;      // "Deutschland", ... (each once, the first the main one)
  QString flag;                 // the two regional indicator symbols of the code

  QString nativeName() const { return nativeNames.isEmpty() ? englishName : nativeNames.front(); }
  bool operator==(const Country& other) const { return code == other.code; }
};

class CountryList {
 public:
  // Built once, on first use.
  static const CountryList& instance();

  // Sorted by English name.
  const std::vector<Country>& all() const { return countries_; }
  const Country* byCode(std::string_view code) const;
  const Country* byName(const QString& name) const;
  // A code first, then a name; null for anything else (empty text included).
  const Country* find(const QString& text) const;
  // The countries whose code, English or native name contains `query` (all for an empty query).
  std::vector<const Country*> search(const QString& query) const;

 private:
  CountryList();
  std::vector<Country> countries_;
  QHash<QString, int> byCode_;
  QHash<QString, int> byName_;
};

// The flag emoji of a two-letter code ("DE" gives the German flag); empty for anything else.
QString flagEmoji(std::string_view code);

}  // namespace grv

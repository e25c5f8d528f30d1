#include "app/1_presentation/core/validator/plant_input_validator.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>

namespace grv::PlantInputValidator {

bool isLikelyPlantName(const QString& text) {
  static const QRegularExpression allowed(QStringLiteral("^[a-z][a-z\\s\u00D7.]*$"));
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  static const std::array<const char*, 12> refused = {"test", "abc", "xyz", "foo", "bar", "quatsch",
                                                      "fick", "scheiss", "scheisse", "fuck", "idiot", "arsch"};
  const QString t = text.trimmed().toLower();
  if (t.size() < 4 || !allowed.match(t).hasMatch()) return false;
  QStringList words;
  for (const QString& word : t.split(blanks, Qt::SkipEmptyParts)) {
    if (word == QStringLiteral("\u00D7") || word == QStringLiteral("x")) continue;
    if (word == QStringLiteral("subsp.") || word == QStringLiteral("var.")) continue;
    words << word;
  }
  if (words.size() < 2) return false;
  for (QString word : words) {
    word.remove(QChar(0x00D7));
    word.remove(QLatin1Char('.'));
    if (word.size() < 3) return false;
  }
  return std::none_of(words.begin(), words.end(), [](const QString& word) {
    return std::any_of(refused.begin(), refused.end(), [&](const char* bad) { return word == QLatin1String(bad); });
  });
}

}  // namespace grv::PlantInputValidator

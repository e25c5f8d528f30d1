#include "app/1_presentation/core/shop/format_price.h"

#include <QLocale>
#include <cmath>
#include <map>

namespace grv {

namespace {

// The symbol of each currency code, as the locales that use it write it (read once).
const std::map<QString, QString>& currencySymbols() {
  static const std::map<QString, QString> symbols = [] {
    std::map<QString, QString> out;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
      const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
      const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
      if (code.isEmpty() || symbol.isEmpty()) continue;
      auto it = out.find(code);
      // The shortest symbol is the simple one ("$" rather than "US$").
      if (it == out.end() || symbol.size() < it->second.size()) out[code] = symbol;
    }
    return out;
  }();
  return symbols;
}

}  // namespace

QString formatPrice(std::optional<double> amount, std::optional<QString> currency, std::optional<QString> locale) {
  if (!amount) return {};
  QString code = currency.value_or(QString()).trimmed();
  if (code.isEmpty()) code = QStringLiteral("EUR");
  const auto& symbols = currencySymbols();
  const auto symbol = symbols.find(code.toUpper());
  if (symbol == symbols.end() || !std::isfinite(*amount))
    return QString::number(*amount, 'f', 2) + QLatin1Char(' ') + code;
  const QLocale where = locale && !locale->trimmed().isEmpty() ? QLocale(locale->trimmed()) : QLocale();
  return where.toCurrencyString(*amount, symbol->second, 2);
}

}  // namespace grv

#pragma once
// The price text of shop offers.
#include <QString>
#include <optional>

namespace grv {

// No amount: the empty text. Otherwise the amount in the locale's simple currency form for the
// currency code (trimmed; "EUR" when missing or empty): the code's symbol and the locale's
// digits ("12,50 €" in "de_DE", "€12.50" in "en_US"); without a locale the app's default one.
// A code no locale knows gives the amount with two decimals, a blank and the code ("12.50 XYZ").
QString formatPrice(std::optional<double> amount, std::optional<QString> currency = std::nullopt,
                    std::optional<QString> locale = std::nullopt);

}  // namespace grv

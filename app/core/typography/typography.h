#pragma once
// Font families of the app and small typography helpers.
#include <QStringList>

#include "platform/ui/theme.h"

namespace grv {

inline constexpr const char* kSerifFamily = "Merriweather";
inline constexpr const char* kSansFamily = "Lato";
// Fallbacks of every text style, in this order.
QStringList appFallbackFamilies();

// Maps the app's family names to installed fonts (the serif face is substituted by Noto Serif,
// the symbol and emoji fallbacks by the Noto packages). Safe to call more than once.
void registerAppFontFamilies();

// The style with a monospaced family; size, weight and colour stay.
ui::TextStyle applyMonoFont(const ui::TextStyle& style);

}  // namespace grv

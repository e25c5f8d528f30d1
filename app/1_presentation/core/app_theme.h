#pragma once
// The app's light and dark themes: deep green, cream and gold, a serif face for display,
// headline and title text and a sans-serif face for body and label text.
#include <QColor>

#include "platform/ui/theme.h"

namespace grv {

// Three colours screens read where the colour scheme has no fitting role.
struct AppAccents {
  QColor accent;
  QColor accentSoft;
  QColor onAccent;

  // Blends field by field (t = 0: this, t = 1: other).
  AppAccents lerp(const AppAccents& other, double t) const;
  bool operator==(const AppAccents&) const = default;
};

struct AppThemes {
  static const ui::Theme& lightTheme();
  static const ui::Theme& darkTheme();
};

enum class ThemeMode { system, light, dark };

// The theme for a mode; `systemIsDark` decides the system mode.
const ui::Theme& themeFor(ThemeMode mode, bool systemIsDark);

}  // namespace grv

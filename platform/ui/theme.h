#pragma once
// Themes: a colour scheme, theme-wide colours, fifteen text styles, component styles and typed
// extensions, turned into a QPalette and one style sheet for the application. Widgets choose their
// look with dynamic properties: "textRole" on labels ("headlineLarge", ...), "variant" on buttons
// ("outlined", "text", "chip"; none is the raised button), "role" on containers ("appBar",
// "card", "navigationBar", "navigationRail", "snackbar", "listTile", "expansionTile").
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <any>
#include <array>
#include <map>
#include <optional>
#include <typeindex>

class QApplication;

namespace grv::ui {

// A colour with its opacity set to `opacity` (0..1).
QColor withOpacity(QColor color, double opacity);
// "#AARRGGBB" as Qt writes it, or "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor& color);

struct TextStyle {
  QString family;
  QStringList fallbacks;
  double size = 14;
  int weight = 400;
  QColor color;

  QFont font() const;
  QString css() const;
  TextStyle withColor(QColor c) const {
    TextStyle s = *this;
    s.color = c;
    return s;
  }
  TextStyle withSize(double px) const {
    TextStyle s = *this;
    s.size = px;
    return s;
  }
  bool operator==(const TextStyle&) const = default;
};

enum class TextRole {
  displayLarge, displayMedium, displaySmall,
  headlineLarge, headlineMedium, headlineSmall,
  titleLarge, titleMedium, titleSmall,
  bodyLarge, bodyMedium, bodySmall,
  labelLarge, labelMedium, labelSmall,
};
inline constexpr std::size_t kTextRoleCount = 15;
const char* textRoleName(TextRole role);

struct TextTheme {
  std::array<TextStyle, kTextRoleCount> styles;
  const TextStyle& operator[](TextRole role) const { return styles[static_cast<std::size_t>(role)]; }
  TextStyle& operator[](TextRole role) { return styles[static_cast<std::size_t>(role)]; }
};

struct ColorScheme {
  bool dark = false;
  QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface;
  QColor secondaryContainer, onSecondaryContainer, tertiary, onTertiary;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
  QColor onSurfaceVariant, outline, outlineVariant, background, onBackground, surfaceVariant;
};

struct ButtonStyle {
  QColor background;
  QColor foreground;
  std::optional<QColor> pressedOverlay;
  std::optional<QColor> border;
  double borderWidth = 0;
};

struct ToggleButtonsStyle {
  bool themed = false;  // false: the toolkit default
  TextStyle text;
  QColor color, selectedColor, disabledColor, fill, border, selectedBorder;
  double borderWidth = 0, radius = 0;
};

struct ChipStyle {
  QColor background, disabled, selected, checkmark;
  double padding = 4, radius = 30;
  QColor side;
  double sideWidth = 2;
  TextStyle label, secondaryLabel;
};

struct TabBarStyle {
  QColor indicator;
  double indicatorRadius = 10;
  QColor label, unselectedLabel;
};

struct ListTileStyle {
  double radius = 10;
  QColor tile, selectedTile, text, icon, selectedContent;
};

struct ExpansionTileStyle {
  QColor background, collapsedBackground;
  int paddingHorizontal = 16, paddingVertical = 8;
  QColor icon, collapsedIcon, text, collapsedText;
  double radius = 20;
};

struct InputDecorationStyle {
  TextStyle label, floatingLabel, hint;
  double radius = 30;
  QColor enabledBorder, focusedBorder;
  double borderWidth = 1;
  // The default border keeps the toolkit's side colour.
  bool filled = false, dense = false;
};

struct NavigationStyle {
  QColor background, selected, unselected;
  std::optional<QColor> indicator;
};

struct AppBarStyle {
  QColor background, foreground, icon, actionIcon;
  int iconSize = 35;
};

struct SnackBarStyle {
  QColor background;
  TextStyle text;
};

struct TextSelectionStyle {
  QColor cursor, selection, handle;
};

struct Theme {
  QString name;
  ColorScheme colors;
  QColor scaffoldBackground, cardColor, dialogBackground, iconColor, bottomAppBarColor;
  AppBarStyle appBar;
  SnackBarStyle snackBar;
  std::optional<TextSelectionStyle> textSelection;
  TextTheme text;
  ButtonStyle elevatedButton, outlinedButton, textButton;
  ToggleButtonsStyle toggleButtons;
  ChipStyle chip;
  TabBarStyle tabBar;
  ListTileStyle listTile;
  ExpansionTileStyle expansionTile;
  InputDecorationStyle inputDecoration;
  NavigationStyle navigationRail, bottomNavigationBar;

  // Typed extensions (one value per type).
  template <class T>
  void setExtension(T value) {
    extensions_[std::type_index(typeid(T))] = std::move(value);
  }
  template <class T>
  const T* extension() const {
    auto it = extensions_.find(std::type_index(typeid(T)));
    return it == extensions_.end() ? nullptr : std::any_cast<T>(&it->second);
  }

 private:
  std::map<std::type_index, std::any> extensions_;
};

QPalette toPalette(const Theme& theme);
QString styleSheet(const Theme& theme);
// Sets palette, style sheet and default font (bodyMedium) on the application, and records the
// theme's name in the application property "grovanthelTheme". Windows that already exist take
// the new font at once, also before the event loop runs (Qt itself tells them only once it
// runs). Widgets made before it keep fonts of their own: apply the theme before building views.
void applyTheme(QApplication& app, const Theme& theme);
// The theme applied last (its colour scheme is what painted widgets read); a plain light theme
// of default colours before any was applied.
const Theme& currentTheme();
// Marks a label with a text role and gives it the role's font (the style sheet gives the colour).
void setTextRole(QWidget* widget, TextRole role, const Theme& theme);
// `font` at `factor` times its size, whether the size is in pixels (the theme's fonts) or in
// points; never below 1.
QFont scaledFont(QFont font, double factor);

}  // namespace grv::ui

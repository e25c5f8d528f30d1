#include "app/1_presentation/core/app_theme.h"

#include "app/core/typography/typography.h"

namespace grv {
namespace {

using ui::TextRole;
using ui::TextStyle;

QColor argb(quint32 v) { return QColor::fromRgba(v); }
QColor at(quint32 v, double opacity) { return ui::withOpacity(argb(v), opacity); }

// Light colours of AppThemes.
constexpr quint32 kLightPrimary = 0xFF1E4D27;     // forest green
constexpr quint32 kLightSecondary = 0xFF163A1D;   // dark green
constexpr quint32 kLightTertiary = 0xFF0E2611;    // darkest green
constexpr quint32 kLightOnTertiary = 0xFFC2A24E;  // gold
constexpr quint32 kLightBackground = 0xFFF7F2E6;  // cream

struct RoleStyle {
  TextRole role;
  const char* family;
  double size;
  int weight;
  quint32 light;
  quint32 dark;
};

constexpr RoleStyle kRoles[] = {
    {TextRole::displayLarge, kSerifFamily, 32, 700, 0xFFF7F2E6, 0xFFF3ECD4},
    {TextRole::displayMedium, kSerifFamily, 28, 700, 0xFFF7F2E6, 0xFFF3ECD4},
    {TextRole::displaySmall, kSerifFamily, 16, 700, 0xFF20301F, 0xFFF3ECD4},
    {TextRole::headlineLarge, kSerifFamily, 24, 700, 0xFF163A1D, 0xFFF3ECD4},
    {TextRole::headlineMedium, kSerifFamily, 22, 700, 0xFF163A1D, 0xFFE3C76E},
    {TextRole::headlineSmall, kSerifFamily, 20, 700, 0xFF163A1D, 0xFFF3ECD4},
    {TextRole::titleLarge, kSerifFamily, 18, 700, 0xFF20301F, 0xFFE6CB72},
    {TextRole::titleMedium, kSerifFamily, 16, 700, 0xFF20301F, 0xFFF5E49F},
    {TextRole::titleSmall, kSerifFamily, 14, 700, 0xFF20301F, 0xFFE6CB72},
    {TextRole::bodyLarge, kSansFamily, 16, 400, 0xFF20301F, 0xFFE6CB72},
    {TextRole::bodyMedium, kSansFamily, 14, 400, 0xFF20301F, 0xFFE6E3D6},
    {TextRole::bodySmall, kSansFamily, 12, 600, 0xFF1A2E1C, 0xFFE6E3D6},
    {TextRole::labelLarge, kSansFamily, 15, 700, 0xFF20301F, 0xFFE6CB72},
    {TextRole::labelMedium, kSansFamily, 13, 400, 0xFF20301F, 0xFFE3C76E},
    {TextRole::labelSmall, kSansFamily, 11, 900, 0xFF20301F, 0xFFE6E3D6},
};

TextStyle base(const RoleStyle& r) {
  return TextStyle{r.family, appFallbackFamilies(), r.size, r.weight, {}};
}

ui::TextTheme lightText() {
  ui::TextTheme t;
  for (const auto& r : kRoles) t[r.role] = base(r).withColor(argb(r.light));
  // The light title slot takes the 16-point title style; the 18-point one only bases the dark one.
  t[TextRole::titleLarge] = t[TextRole::titleMedium];
  return t;
}

ui::TextTheme darkText() {
  ui::TextTheme t;
  for (const auto& r : kRoles) t[r.role] = base(r).withColor(argb(r.dark));
  return t;
}

TextStyle lato(double size, int weight, QColor color) {
  return TextStyle{kSansFamily, appFallbackFamilies(), size, weight, color};
}

ui::Theme buildLight() {
  ui::Theme t;
  t.name = "light";
  auto& c = t.colors;
  c.dark = false;
  c.primary = argb(kLightPrimary);
  c.onPrimary = argb(kLightBackground);
  c.secondary = argb(kLightSecondary);
  c.onSecondary = argb(kLightBackground);
  c.error = argb(0xFFB3261E);
  c.onError = argb(0xFFFFBEBE);
  c.surface = argb(0xFFFFFDF7);
  c.onSurface = argb(0xFF20301F);
  c.secondaryContainer = argb(0xFFDCEACB);
  c.onSecondaryContainer = argb(kLightSecondary);
  c.tertiary = argb(kLightTertiary);
  c.onTertiary = argb(kLightOnTertiary);
  c.surfaceContainerLowest = argb(0xFFFFFFFF);
  c.surfaceContainerLow = argb(0xFFFBF6EA);
  c.surfaceContainer = argb(0xFFF4EEDF);
  c.surfaceContainerHigh = argb(0xFFEDE3CC);
  c.surfaceContainerHighest = argb(0xFFE6DBC2);
  c.onSurfaceVariant = argb(0xFF5C543F);
  c.outline = argb(0xFFB3A98C);
  c.outlineVariant = argb(0xFFD9D0B8);
  c.background = argb(0xFFFFFFFF);
  c.onBackground = argb(0xFF000000);
  c.surfaceVariant = argb(0xFFEDE3CC);

  t.scaffoldBackground = argb(kLightBackground);
  t.cardColor = argb(0xFFFFFDF7);
  t.dialogBackground = argb(0xFFFFFDF7);
  t.iconColor = argb(kLightSecondary);
  t.bottomAppBarColor = argb(kLightPrimary);
  t.appBar = {argb(kLightPrimary), argb(0xFFE3C76E), argb(0xFFE3C76E), argb(0xFFE3C76E), 35};
  t.snackBar = {argb(kLightPrimary), lato(16, 400, argb(kLightBackground))};
  t.text = lightText();

  t.elevatedButton = {argb(kLightOnTertiary), argb(kLightTertiary), at(kLightSecondary, 0.2), std::nullopt, 0};
  t.outlinedButton = {argb(0xFFFFFDF7), argb(kLightSecondary), std::nullopt, std::nullopt, 0};
  t.textButton = {argb(0xFFFFFDF7), argb(kLightSecondary), std::nullopt, std::nullopt, 0};
  t.toggleButtons.themed = false;
  t.chip = {argb(0xFFFFFDF7), argb(0xFFFFFDF7), argb(0xFFA5D6A7), argb(kLightPrimary), 4, 30, argb(kLightPrimary), 2,
            t.text[TextRole::labelMedium].withSize(13).withColor(argb(0xFF20301F)),
            t.text[TextRole::labelMedium].withSize(13).withColor(argb(0xFF20301F))};
  t.tabBar = {at(kLightBackground, 0.2), 10, argb(kLightBackground), at(kLightBackground, 0.7)};
  t.listTile = {10, argb(0xFFFFFDF7), argb(kLightSecondary), argb(0xFF20301F), argb(kLightSecondary),
                argb(kLightBackground)};
  t.expansionTile = {argb(0xFFFFFDF7), argb(0xFFFFFDF7), 16, 8, argb(kLightPrimary), argb(kLightSecondary),
                     argb(0xFF20301F), argb(0xFF20301F), 20};
  t.inputDecoration.label = lato(14, 700, argb(kLightPrimary));
  t.inputDecoration.floatingLabel = lato(16, 700, argb(kLightPrimary));
  t.inputDecoration.hint = lato(14, 400, argb(kLightPrimary));
  t.inputDecoration.radius = 30;
  t.inputDecoration.enabledBorder = argb(kLightPrimary);
  t.inputDecoration.focusedBorder = argb(kLightPrimary);
  t.inputDecoration.borderWidth = 1;
  t.navigationRail = {argb(kLightPrimary), argb(kLightBackground), argb(0xFFE3C76E), at(kLightBackground, 0.15)};
  t.bottomNavigationBar = {argb(kLightPrimary), argb(kLightBackground), argb(0xFFE3C76E), std::nullopt};
  t.setExtension(AppAccents{argb(kLightSecondary), argb(0x26163A1D), argb(kLightBackground)});
  return t;
}

ui::Theme buildDark() {
  ui::Theme t;
  t.name = "dark";
  auto& c = t.colors;
  c.dark = true;
  c.primary = argb(0xFF2E8746);
  c.onPrimary = argb(0xFFF3ECD4);
  c.secondary = argb(0xFFE3C76E);
  c.onSecondary = argb(0xFF0E2611);
  c.error = argb(0xFFC0392B);
  c.onError = argb(0xFFFFC0C0);
  c.surface = argb(0xFF1C2E1E);
  c.onSurface = argb(0xFFE8DEC2);
  c.secondaryContainer = argb(0xFF2C6536);
  c.onSecondaryContainer = argb(0xFFE8DEC2);
  c.tertiary = argb(0xFF20351F);
  c.onTertiary = argb(0xFFC2A24E);
  c.surfaceContainerLowest = argb(0xFF0C1F0F);
  c.surfaceContainerLow = argb(0xFF17291B);
  c.surfaceContainer = argb(0xFF1C2E1E);
  c.surfaceContainerHigh = argb(0xFF223520);
  c.surfaceContainerHighest = argb(0xFF2A4026);
  c.onSurfaceVariant = argb(0xFFC4CBB6);
  c.outline = argb(0xFF55694F);
  c.outlineVariant = argb(0xFF35452F);
  c.background = argb(0xFF121212);
  c.onBackground = argb(0xFFFFFFFF);
  c.surfaceVariant = argb(0xFF2A3C29);

  t.scaffoldBackground = argb(0xFF0C150E);
  t.cardColor = argb(0xFF22351F);
  t.dialogBackground = argb(0xFF1C2E1E);
  t.iconColor = argb(0xFFC6C392);
  t.bottomAppBarColor = argb(0xFF0E2410);
  t.appBar = {argb(0xFF0E2611), argb(0xFFE3C76E), argb(0xFFE3C76E), argb(0xFFE3C76E), 35};
  t.snackBar = {argb(0xFF0E2611), lato(16, 400, argb(0xFFF3ECD4))};
  t.textSelection = ui::TextSelectionStyle{argb(0xFFD8BC5E), at(0xFFD8BC5E, 0.4), argb(0xFFD8BC5E)};
  t.text = darkText();

  t.elevatedButton = {argb(0xFFE3C76E), argb(0xFF0E2611), at(0xFF0E2611, 0.12), std::nullopt, 0};
  t.outlinedButton = {argb(0x00000000), argb(0xFFE3C76E), std::nullopt, argb(0xFFE3C76E), 1};
  t.textButton = {argb(0xFF223520), argb(0xFFE3C76E), std::nullopt, std::nullopt, 0};
  t.toggleButtons = {true,
                     t.text[TextRole::labelMedium].withSize(13).withColor(argb(0xFFE3C76E)),
                     argb(0xFFC2A24E),
                     argb(0xFFF3ECD4),
                     argb(0xFF9E9E9E),
                     argb(0xFF0E2611),
                     argb(0xFF0E2611),
                     argb(0xFFF3ECD4),
                     2,
                     16};
  t.chip = {argb(0xFF0E2611), argb(0xFF9E9E9E), argb(0xFF2C6536), argb(0xFFFFFFFF), 4, 30, argb(0xFF22351F), 2,
            t.text[TextRole::labelMedium].withSize(13).withColor(argb(0xFFE3C76E)),
            t.text[TextRole::labelMedium].withSize(13).withColor(argb(0xFFFFFFFF))};
  t.tabBar = {at(0xFFF3ECD4, 0.2), 10, argb(0xFFF3ECD4), at(0xFFF3ECD4, 0.7)};
  t.listTile = {10, argb(0xFF0C150E), argb(0xFFE3C76E), argb(0xFFE6CB72), argb(0xFFE3C76E), argb(0xFF0E2611)};
  t.expansionTile = {argb(0xFF0C150E), argb(0xFF0C150E), 16, 8, argb(0xFFE6CB72), argb(0xFFE3C76E),
                     argb(0xFFE6CB72), argb(0xFFE3C76E), 20};
  // As the light input decoration; only the label colours and the border sides change.
  t.inputDecoration = buildLight().inputDecoration;
  const TextStyle lightLabel = t.inputDecoration.label;
  t.inputDecoration.label = lightLabel.withColor(argb(0xFFD8BC5E));
  t.inputDecoration.floatingLabel = lightLabel.withColor(argb(0xFFD8BC5E));
  t.inputDecoration.hint = t.inputDecoration.hint.withColor(argb(0xFFE6CB72));
  t.inputDecoration.enabledBorder = argb(0xFFD8BC5E);
  t.inputDecoration.focusedBorder = argb(0xFFD8BC5E);
  t.navigationRail = {argb(0xFF0E2611), argb(0xFFF3ECD4), argb(0xFFE3C76E), at(0xFFF3ECD4, 0.15)};
  t.bottomNavigationBar = {argb(0xFF0E2611), argb(0xFFF3ECD4), argb(0xFFE3C76E), std::nullopt};
  t.setExtension(AppAccents{argb(0xFFE3C76E), argb(0x2EE3C76E), argb(0xFF0E2611)});
  return t;
}

QColor lerpColor(const QColor& a, const QColor& b, double t) {
  auto mix = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

}  // namespace

AppAccents AppAccents::lerp(const AppAccents& other, double t) const {
  return {lerpColor(accent, other.accent, t), lerpColor(accentSoft, other.accentSoft, t),
          lerpColor(onAccent, other.onAccent, t)};
}

const ui::Theme& AppThemes::lightTheme() {
  static const ui::Theme theme = buildLight();
  return theme;
}

const ui::Theme& AppThemes::darkTheme() {
  static const ui::Theme theme = buildDark();
  return theme;
}

const ui::Theme& themeFor(ThemeMode mode, bool systemIsDark) {
  switch (mode) {
    case ThemeMode::light: return AppThemes::lightTheme();
    case ThemeMode::dark: return AppThemes::darkTheme();
    case ThemeMode::system: break;
  }
  return systemIsDark ? AppThemes::darkTheme() : AppThemes::lightTheme();
}

}  // namespace grv

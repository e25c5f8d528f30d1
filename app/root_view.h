#pragma once
// The themed root view: an app bar with the light/dark switch above the router's pages, the tour's
// spotlight host around them (when the tour state is registered) and the overlay host (snack
// bars, dialogs, sheets) over them.
#include <QWidget>
#include <string>

#include "app/theme.h"
#include "platform/result/result.h"
#include "platform/router/router.h"

namespace grv {

// GROVANTHEL_THEME=light|dark|system (system when unset or unknown).
ThemeMode themeModeFromEnvironment();
// Whether the desktop's palette is dark.
bool systemPrefersDark();
// Applies the theme for `mode` to the application (fonts registered first).
void applyAppTheme(ThemeMode mode);

class RootView : public QWidget {
 public:
  // Shows `router`'s pages; starts the router at "/" when its stack is empty. The theme is
  // applied before any of its widgets exists, so the first frame has the theme's fonts and sizes.
  RootView(Router& router, ThemeMode mode, QWidget* parent = nullptr);
  ThemeMode themeMode() const { return mode_; }
  void setThemeMode(ThemeMode mode);
  // Switches between light and dark (from system: to the opposite of what is shown).
  void toggleTheme();

 private:
  ThemeMode mode_;
};

// Builds the root widget with the app's theme applied.
QWidget* buildRootView(Router& router, ThemeMode mode = themeModeFromEnvironment());

// Finds the asset folder and loads the translations of the current language; the error says
// what is missing and where it was looked for.
Result<void, std::string> loadAppAssets();
// What the window shows in place of the app when it cannot start: the reason in plain words
// (the translations may be what is missing, so these texts are fixed English).
QWidget* buildStartupErrorView(const std::string& reason);

}  // namespace grv

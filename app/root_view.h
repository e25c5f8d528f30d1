#pragma once
// The root view: what the window shows once the start-up is done. From the outside in:
//
//   RootView            the restart wrapper: requestAppRestart() discards everything below and
//                       builds it anew (the start-up is not run again); it also keeps the theme
//                       in step with the desktop's colour scheme (GROVANTHEL_THEME=light|dark
//                       overrides it) and cross-fades theme changes over 200 ms.
//   CrashSwitch         shows GlobalCrashScreen in place of everything below while the error
//                       handler's crash value is set.
//   LocalisationScope   the language: setLanguage(code) saves "locale", loads the texts off the
//                       UI loop and builds the app again (MyApp::build).
//   SettingsScope       one AppSettings per view tree.
//   MyApp               the app-wide state holders (AppScope), the reconnect refresh, the
//                       AppInitializer and the page wrapper around the router's pages.
//   PageWrapper         pointer events anywhere in the window tell the usage timer; the
//                       onboarding overlay; the overlay host "root.overlay"; the router's host.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/core/app_restart.h"
#include "app/app_initializer.h"
#include "app/1_presentation/core/app_theme.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/result/result.h"
#include "platform/router/router.h"

class QLabel;
class QStackedLayout;

namespace grv {

class AppScope;
class AppSettings;
class GlobalErrorHandler;
class Preferences;
class Scheduler;
class ServiceLocator;
class UsageTimerService;
namespace ui {
enum class DesktopScheme;
class DesktopColorScheme;
}  // namespace ui

// GROVANTHEL_THEME=light|dark|system (system when unset or unknown).
ThemeMode themeModeFromEnvironment();

// Loads the texts of a language into translations(); the error text when it cannot.
using LanguageLoader = std::function<Task<std::optional<std::string>>(std::string code)>;
// Reads and parses the language's files off the loop (loadTranslationsInBackground).
LanguageLoader assetLanguageLoader();

struct RootViewOptions {
  ServiceLocator* locator = nullptr;                  // none: sl()
  Scheduler* scheduler = nullptr;                     // none: scheduler()
  UsageTimerService* usageTimer = nullptr;            // told about pointer events (none: nobody)
  std::shared_ptr<GlobalErrorHandler> errorHandler;   // none: the locator's, when registered
  std::shared_ptr<Preferences> preferences;           // where "locale" is saved (none: appPreferences())
  ValueNotifier<ui::DesktopScheme>* colorScheme = nullptr;  // none: the desktop's, over D-Bus
  std::optional<ThemeMode> themeOverride;             // none: GROVANTHEL_THEME
  LanguageLoader loadLanguage;                        // none: assetLanguageLoader()
  AppInitializer::Options initializer;                // the global init's asset loader and steps
};

class LocalisationScope;
class MyApp;

class RootView : public QWidget {
 public:
  // Shows `router`'s pages; opens "/" when its stack is empty. The theme is applied before any
  // of its widgets exists, so the first frame has the theme's fonts and sizes.
  RootView(Router& router, RootViewOptions options = {}, QWidget* parent = nullptr);
  ~RootView() override;

  // The root view now shown (none before the start-up built it).
  static RootView* current();

  // Discards the tree below and builds it anew: new state holders, a new global init, the
  // router's stack replaced by "/". The old tree is deleted on a later turn (the request may come
  // from one of its buttons).
  void restart();
  int generation() const { return generation_; }

  LocalisationScope* localisation() const;
  MyApp* app() const;
  // The crash screen now shown, else none.
  QWidget* crashScreen() const;

  // Whether the dark theme is shown.
  bool showsDarkTheme() const { return dark_; }
  // The old look fading out after a theme change (none when no fade runs).
  QLabel* themeFade() const { return fade_; }

  // Opens a platform link: the route it matches, else "/" after a line naming the link's path.
  Result<bool, RouteError> openLink(const std::string& link);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildTree();
  void followColorScheme(ui::DesktopScheme scheme);
  void applyTheme(bool dark, bool animate);

  Router& router_;
  RootViewOptions options_;
  ServiceLocator& locator_;
  Scheduler& scheduler_;
  std::unique_ptr<ui::DesktopColorScheme> desktopScheme_;
  ValueNotifier<ui::DesktopScheme>* colorScheme_ = nullptr;
  Subscription schemeChanges_;
  bool dark_ = false;
  ui::DesktopScheme lastScheme_{};
  QLabel* fade_ = nullptr;
  TimerHandle fadeTimer_;
  QWidget* tree_ = nullptr;
  int generation_ = 0;
};


// The crash switch: the tree below, or the crash screen while `handler`'s crash value is set.
class CrashSwitch : public QWidget {
 public:
  CrashSwitch(QWidget* content, std::shared_ptr<GlobalErrorHandler> handler, Scheduler& scheduler,
              QWidget* parent = nullptr);
  QWidget* content() const { return content_; }
  QWidget* crashScreen() const { return crashScreen_; }

 private:
  void showCrash(bool crashed);

  QWidget* content_;
  std::shared_ptr<GlobalErrorHandler> handler_;
  Scheduler& scheduler_;
  QStackedLayout* stack_ = nullptr;
  QWidget* crashScreen_ = nullptr;
  Subscription crashes_;
};

// The language of the tree below it; it owns the settings scope with the app.
class LocalisationScope : public QWidget {
 public:
  LocalisationScope(std::function<MyApp*(AppSettings&)> buildApp, std::shared_ptr<Preferences> preferences,
                    LanguageLoader loader, QWidget* parent = nullptr);
  ~LocalisationScope() override;

  // The language shown ("en", ...).
  std::string language() const;
  // Saves `code` as "locale", loads its texts off the UI loop and builds the app again; answers
  // whether it did. An unsupported code or texts that cannot be loaded change nothing (logged);
  // of several quick changes, the last one wins.
  Task<bool> setLanguage(std::string code);

  AppSettings& appSettings() const { return *settings_; }
  MyApp* app() const { return app_; }

 private:
  std::shared_ptr<Preferences> preferences_;
  LanguageLoader loader_;
  std::unique_ptr<AppSettings> settings_;  // the settings scope: disposed with this scope
  MyApp* app_ = nullptr;
  int changes_ = 0;
  std::string applied_;  // the language of the last change that was applied (at first: the start language)
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The app: its state holders, the asset loader, the reconnect refresh, the global init and
// the page wrapper around the router's pages. build() runs at creation and at every language
// change.
class MyApp : public QWidget {
 public:
  MyApp(Router& router, ServiceLocator& locator, Scheduler& scheduler, AppSettings& settings,
        UsageTimerService* usageTimer, AppInitializer::Options initializer, QWidget* parent = nullptr);
  ~MyApp() override;

  void build();
  AppScope& scope() const { return *scope_; }
  AppInitializer* initializer() const { return initializer_; }

 private:
  ServiceLocator& locator_;
  std::unique_ptr<AppScope> scope_;
  AppInitializer* initializer_ = nullptr;
};

// Builds the root widget with the app's theme applied; the start-up shows it.
QWidget* buildRootView(Router& router, RootViewOptions options = {});

// Opens `link` on `router`: its route when one matches, else "/" after a log line that names the
// link's path as having no target.
Result<bool, RouteError> openPlatformLink(Router& router, const std::string& link);

// What the window shows in place of the app when it cannot start: the reason in plain words
// (the translations may be what is missing, so these texts are fixed English).
QWidget* buildStartupErrorView(const std::string& reason);

}  // namespace grv

#include "app/root_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/2_application/garden/active_garden_bloc_holder.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "app/core/typography/typography.h"
#include "platform/di/service_locator.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

ThemeMode themeModeFromEnvironment() {
  const QString value = qEnvironmentVariable("GROVANTHEL_THEME").trimmed().toLower();
  if (value == "light") return ThemeMode::light;
  if (value == "dark") return ThemeMode::dark;
  return ThemeMode::system;
}

bool systemPrefersDark() {
  const QPalette palette = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void applyAppTheme(ThemeMode mode) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  registerAppFontFamilies();
  ui::applyTheme(*app, themeFor(mode, systemPrefersDark()));
}

namespace {
// Applies the theme before the root view itself exists: widgets take the application's font when
// they are made, so the first frame already has the theme's fonts and sizes.
QWidget* themedParent(ThemeMode mode, QWidget* parent) {
  applyAppTheme(mode);
  return parent;
}
}  // namespace

RootView::RootView(Router& router, ThemeMode mode, QWidget* parent)
    : QWidget(themedParent(mode, parent)), mode_(mode) {
  setObjectName("root.view");
  if (!translations().has("tAPP_TITLE")) {
    if (auto loaded = loadAppAssets(); !loaded) logger().error("The texts of the app could not be loaded", loaded.error());
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* appBar = new QWidget(this);
  appBar->setProperty("role", "appBar");
  appBar->setAttribute(Qt::WA_StyledBackground, true);
  auto* barLayout = new QHBoxLayout(appBar);
  barLayout->setContentsMargins(16, 8, 16, 8);
  auto* title = new QLabel(qtr("tAPP_TITLE"), appBar);
  title->setProperty("textRole", "headlineSmall");
  barLayout->addWidget(title);
  barLayout->addStretch(1);
  auto* toggle = new QPushButton(qtr("tTHEME_TOGGLE"), appBar);
  toggle->setProperty("variant", "text");
  ui::setSemanticsId(toggle, "root.theme-toggle", true);
  connect(toggle, &QPushButton::clicked, this, [this] { toggleTheme(); });
  barLayout->addWidget(toggle);
  layout->addWidget(appBar);

  // The tour's spotlight lies over the pages while it runs.
  QWidget* pages = router.host();
  if (sl().isRegistered<OnboardingCubit>()) {
    if (!sl().isRegistered<OnboardingTargetRegistry>()) {
      sl().registerSingleton<OnboardingTargetRegistry>(std::make_shared<OnboardingTargetRegistry>());
    }
    auto users = sl().isRegistered<UserCubit>() ? sl().get<UserCubit>() : nullptr;
    pages = new OnboardingOverlayHost(pages, sl().get<OnboardingCubit>(), sl().get<OnboardingTargetRegistry>(), users,
                                      scheduler());
    pages->setObjectName("root.onboarding");
  }
  // The garden state holder of the view tree, which the demo-plant intents act on.
  if (sl().isRegistered<GardenBloc>() && sl().isRegistered<ActiveGardenBlocHolder>())
    sl().get<ActiveGardenBlocHolder>()->setGardenBloc(sl().get<GardenBloc>());
  auto* overlay = new ui::OverlayHost(pages, scheduler(), this);
  overlay->setObjectName("root.overlay");
  layout->addWidget(overlay, 1);

  if (router.depth() == 0) (void)router.replaceAllByPath("/");
}

void RootView::setThemeMode(ThemeMode mode) {
  mode_ = mode;
  applyAppTheme(mode_);
}

void RootView::toggleTheme() {
  const bool showingDark = themeFor(mode_, systemPrefersDark()).colors.dark;
  setThemeMode(showingDark ? ThemeMode::light : ThemeMode::dark);
}

QWidget* buildRootView(Router& router, ThemeMode mode) {
  return new RootView(router, mode);
}

Result<void, std::string> loadAppAssets() {
  return translations().loadFromAssets(translations().language());
}

QWidget* buildStartupErrorView(const std::string& reason) {
  auto* view = new QWidget();
  view->setObjectName("app.startup-error");
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(32, 32, 32, 32);
  auto* title = new QLabel(QStringLiteral("Grovanthel cannot start"), view);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.4);
  title->setFont(bold);
  ui::setSemanticsId(title, "startup-error.title", false);
  auto* detail = new QLabel(QString::fromStdString("The application's files are missing or damaged: " + reason +
                                                   ".\nReinstall the program, or set GROVANTHEL_ASSET_DIR to its "
                                                   "assets folder."),
                            view);
  detail->setWordWrap(true);
  detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ui::setSemanticsId(detail, "startup-error.detail", false);
  title->setAlignment(Qt::AlignCenter);
  detail->setAlignment(Qt::AlignCenter);
  layout->addStretch(1);
  layout->addWidget(title);
  layout->addWidget(detail);
  layout->addStretch(1);
  return view;
}

}  // namespace grv

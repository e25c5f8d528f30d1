#include "app/1_presentation/widgets/drop_menu.h"

#include "app/1_presentation/widgets/menu_rows.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>

#include "app/1_presentation/core/connectivity/require_online.h"
#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/core/update_checker.h"
#include "app/1_presentation/core/widgets/avatar.h"
#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/2_application/badge/menu_badge_cubits.h"
#include "app/2_application/core/await_completion.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/3_domain/entities/user_rank.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

const QColor kMenuRed(0xF4, 0x43, 0x36);
const QColor kMenuRedAccent(0xFF, 0x52, 0x52);

// The subscriptions a menu holds while it is open.
class MenuSubscriptions : public QObject {
 public:
  using QObject::QObject;
  ~MenuSubscriptions() override {
    for (auto& s : subscriptions) s.cancel();
  }
  std::vector<Subscription> subscriptions;
};

void addMenuDivider(QMenu* menu) {
  auto* action = new QWidgetAction(menu);
  auto* divider = new QWidget;
  divider->setFixedHeight(16);
  divider->setMinimumWidth(1);  // a menu leaves out a widget whose size hint has no width
  auto* layout = new QVBoxLayout(divider);
  layout->setContentsMargins(0, 7, 0, 7);
  auto* line = new QWidget(divider);
  line->setObjectName("menu.divider");
  line->setFixedHeight(1);
  line->setAttribute(Qt::WA_StyledBackground, true);
  line->setStyleSheet("background: rgba(0, 0, 0, 0.12);");
  layout->addWidget(line);
  action->setDefaultWidget(divider);
  menu->addAction(action);
}

enum class MenuChipKind { unread, count };

// A count chip after a row's label: hidden below 1, "99+" from 100.
QLabel* addMenuCountChip(MenuRow* row, MenuChipKind kind) {
  auto* chip = new QLabel(row);
  chip->setObjectName("menu.chip");
  chip->setAlignment(Qt::AlignCenter);
  QFont font = chip->font();
  font.setBold(true);
  font.setPixelSize(kind == MenuChipKind::unread ? 10 : 11);
  chip->setFont(font);
  if (kind == MenuChipKind::unread) {
    chip->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 1px 6px;")
                            .arg(kMenuRed.name()));
    chip->setMinimumSize(16, 16);
  } else {
    chip->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 0px 5px;")
                            .arg(kMenuRedAccent.name()));
    chip->setMinimumSize(18, 16);
  }
  chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* layout = static_cast<QHBoxLayout*>(row->layout());
  layout->insertWidget(layout->count() - 1, chip, 0, Qt::AlignVCenter);  // before the stretch, 8 px after the label
  chip->hide();
  return chip;
}

void setMenuChipCount(QLabel* chip, int count) {
  const QString text = countChipText(count);
  chip->setText(text);
  chip->setVisible(!text.isEmpty());
}

// Keeps `chip` at the holder's count while the menu is open.
template <class Holder, class Read>
void followMenuCount(MenuSubscriptions* subs, QLabel* chip, const std::shared_ptr<Holder>& holder, Read read) {
  if (!holder) return;
  setMenuChipCount(chip, read(holder->state()));
  QPointer<QLabel> target(chip);
  subs->subscriptions.push_back(holder->stream().listen([target, read](const auto& state) {
    if (target) setMenuChipCount(target, read(state));
  }));
}

void pushMenuRoute(Router* router, PageRouteInfo route, Router::PopCallback onPopped = {}) {
  if (!router) return;
  if (auto pushed = router->push(std::move(route), std::move(onPopped)); !pushed)
    logger().error("The menu could not open its page", pushed.error().message);
}

QWidget* menuSnackbarHost(QWidget* context) { return ui::OverlayHost::of(context); }

void showMenuSnackbar(QWidget* context, const QString& text) {
  if (auto* host = ui::OverlayHost::of(context)) host->showSnackbar(text);
}

}  // namespace

const char* menuEntryName(Menu entry) {
  switch (entry) {
    case Menu::messages: return "messages";
    case Menu::profile: return "profile";
    case Menu::achievements: return "achievements";
    case Menu::showroom: return "showroom";
    case Menu::course: return "course";
    case Menu::knowledge: return "knowledge";
    case Menu::help: return "help";
    case Menu::storage: return "storage";
    case Menu::wallet: return "wallet";
    case Menu::affiliate: return "affiliate";
    case Menu::update: return "update";
    case Menu::uiSimple: return "uiSimple";
    case Menu::uiProfessional: return "uiProfessional";
    case Menu::guestLogout: return "guestLogout";
  }
  return "";
}

const char* menuEntryName(MenuGarden entry) {
  switch (entry) {
    case MenuGarden::add: return "ADD";
    case MenuGarden::futureMode: return "FUTUREMODE";
    case MenuGarden::syncNow: return "syncNow";
    case MenuGarden::uiSimple: return "uiSimple";
    case MenuGarden::uiExpert: return "uiExpert";
  }
  return "";
}

// ---- DropMenu ----

DropMenu::DropMenu(bool showMessages, AppBarDeps deps, QWidget* parent)
    : QWidget(parent), showMessages_(showMessages), deps_(resolveAppBarDeps(std::move(deps))) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = new QToolButton(this);
  button_->setAutoRaise(true);
  button_->setFixedSize(44, 44);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet("QToolButton { background: transparent; border: none; }");
  ui::setSemanticsLabel(button_, "topbar.profile-menu", qtr("tPROFILE"));
  button_->setToolTip(qtr("tPROFILE"));
  layout->addWidget(button_);
  dot_ = new QLabel(button_);
  dot_->setObjectName("topbar.profile-menu.dot");
  dot_->setFixedSize(12, 12);
  dot_->setStyleSheet(QStringLiteral("background: %1; border: 1.5px solid white; border-radius: 6px;").arg(kMenuRedAccent.name()));
  auto* shadow = new QGraphicsDropShadowEffect(dot_);
  QColor glow = kMenuRedAccent;
  glow.setAlphaF(0.6);
  shadow->setColor(glow);
  shadow->setBlurRadius(3);
  shadow->setOffset(0, 0);
  dot_->setGraphicsEffect(shadow);
  dot_->setAttribute(Qt::WA_TransparentForMouseEvents);
  dot_->hide();
  connect(button_, &QToolButton::clicked, this, [this] { openMenu(); });

  QPointer<DropMenu> self(this);
  if (deps_.users)
    subscriptions_.push_back(deps_.users->stream().listen([self](const UserState&) {
      if (self) self->rebuildButton();
    }));
  if (deps_.settings)
    subscriptions_.push_back(deps_.settings->addListener([self](UiMode) {
      if (self) self->rebuildButton();
    }));
  if (deps_.achievements)
    subscriptions_.push_back(deps_.achievements->stream().listen([self](const int&) {
      if (self) self->updateDot();
    }));
  if (deps_.locator && deps_.locator->isRegistered<OnboardingTargetRegistry>())
    deps_.locator->get<OnboardingTargetRegistry>()->registerTarget(OnboardingTargetId::profileDropdown, button_);
  rebuildButton();
}

DropMenu::~DropMenu() {
  for (auto& s : subscriptions_) s.cancel();
  if (deps_.locator && deps_.locator->isRegistered<OnboardingTargetRegistry>())
    deps_.locator->get<OnboardingTargetRegistry>()->unregisterTarget(OnboardingTargetId::profileDropdown, button_);
}

void DropMenu::rebuildButton() {
  // A user not loaded yet reads as an empty address and rank 0.
  const std::optional<CustomUser> user = deps_.users ? deps_.users->state().user : std::nullopt;
  const std::int64_t rank = user ? user->ring_rank_index.value_or(user->rank_index) : 0;
  const QString url = user && user->avatar_url ? QString::fromStdString(*user->avatar_url) : QString();
  AvatarOptions options;
  options.levelRingColor = QColor::fromRgba(getUserRankColor(rank));
  options.levelRingWidth = 2;
  options.levelRingGlow = rank == 16;
  if (avatar_) avatar_->deleteLater();
  avatar_ = buildAvatar(url, 32, options, button_);
  avatar_->setObjectName("topbar.profile-menu.avatar");
  avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
  avatar_->move((button_->width() - avatar_->width()) / 2, (button_->height() - avatar_->height()) / 2);
  avatar_->show();
  updateDot();
}

void DropMenu::updateDot() {
  const bool show = deps_.achievements && deps_.achievements->state() >= 1;
  if (avatar_) dot_->move(avatar_->geometry().right() + 2 - dot_->width() + 1, avatar_->geometry().top() - 2);
  dot_->setVisible(show);
  dot_->raise();
}

QMenu* DropMenu::buildMenu() {
  QMenu* menu = newDropMenu(this, "menu.user");
  auto* subs = new MenuSubscriptions(menu);
  QPointer<DropMenu> self(this);
  auto choose = [self](Menu entry) {
    return [self, entry] {
      if (self) self->select(entry);
    };
  };
  auto row = [&](Menu entry, const char* icon, QString label, const char* id) {
    MenuRowSpec spec;
    spec.icon = QString::fromUtf8(icon);
    spec.label = std::move(label);
    spec.semanticsId = QString::fromLatin1(id);
    spec.entry = menuEntryName(entry);
    return addMenuRow(menu, spec, choose(entry));
  };

  if (showMessages_) {
    MenuRow* messages = row(Menu::messages, "✉", qtr("tMESSAGES"), "menu.messages");
    followMenuCount(subs, addMenuCountChip(messages, MenuChipKind::unread), deps_.badges,
                [](const BadgeState& s) { return s.messages; });
  }
  row(Menu::profile, "👤", qtr("tPROFILE"), "menu.profile");
  MenuRow* achievements = row(Menu::achievements, "🏆", qtr("tACHIEVEMENTS"), "menu.achievements");
  followMenuCount(subs, addMenuCountChip(achievements, MenuChipKind::count), deps_.achievements, [](int n) { return n; });
  const std::optional<CustomUser> user = deps_.users ? deps_.users->state().user : std::nullopt;
  if (user && user->role == "admin") row(Menu::showroom, "🌳", qtr("tSHOWROOM_TITLE"), "menu.showroom");
  row(Menu::course, "⛵", qtr("tCOURSE_MENU"), "menu.course");
  row(Menu::knowledge, "🎓", qtr("tKNOWLEDGE_HUB"), "menu.knowledge");
  row(Menu::help, "❓", qtr("tHELP_AND_SETTINGS"), "menu.help");
  row(Menu::storage, "💾", qtr("tSTORAGE_SETTINGS"), "menu.storage");
  const std::int64_t balance = user ? user->quibets : 0;
  row(Menu::wallet, "👛", qtr("tWALLET") + QStringLiteral("  (") + QString::number(balance) + QString::fromUtf8(" ₱)"),
      "menu.wallet");
  MenuRow* affiliate = row(Menu::affiliate, "🤝", qtr("tAFFILIATE_TITLE"), "menu.affiliate");
  followMenuCount(subs, addMenuCountChip(affiliate, MenuChipKind::count), deps_.affiliate, [](int n) { return n; });
  if (deps_.updates) row(Menu::update, "⟳", qtr("tUPDATES"), "menu.updates");
  addMenuDivider(menu);
  row(Menu::uiSimple, "①", qtr("tUI_COMMUNITY_GARDEN"), "");
  row(Menu::uiProfessional, "②", qtr("tUI_LISTE"), "");
  if (deps_.isGuest && deps_.isGuest()) {
    addMenuDivider(menu);
    MenuRowSpec spec;
    spec.icon = QString::fromUtf8("⏻");
    spec.label = qtr("tGUEST_LOGOUT_MENU");
    spec.entry = menuEntryName(Menu::guestLogout);
    spec.color = kMenuRed;
    addMenuRow(menu, spec, choose(Menu::guestLogout));
  }
  return menu;
}

QMenu* DropMenu::openMenu() {
  QMenu* menu = buildMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(button_->mapToGlobal(QPoint(button_->width() - menu->sizeHint().width(), button_->height())));
  return menu;
}

void DropMenu::select(Menu entry) {
  Router* router = deps_.router;
  switch (entry) {
    case Menu::profile: return pushMenuRoute(router, ProfileRoute());
    case Menu::achievements: return pushMenuRoute(router, AchievementsRoute());
    case Menu::showroom: return pushMenuRoute(router, ShowroomRoute());
    case Menu::help: return pushMenuRoute(router, HelpRoute());
    case Menu::knowledge: return pushMenuRoute(router, LearnRoute());
    case Menu::course: return pushMenuRoute(router, CourseRoute());
    case Menu::messages:
      pushMenuRoute(router, MessagesRoute());
      if (deps_.badges) deps_.badges->clearMessages();
      return;
    case Menu::wallet: return pushMenuRoute(router, GameWalletRoute());
    case Menu::affiliate: {
      // The badge is read again once the page has been closed, not when it opens.
      auto affiliate = deps_.affiliate;
      return pushMenuRoute(router, AffiliateRoute(), [affiliate](const std::optional<Json>&) {
        if (affiliate && !affiliate->isClosed()) spawn(affiliate->refresh());
      });
    }
    case Menu::update:
      if (deps_.updates) spawn(deps_.updates->checkForUpdates(this));
      return;
    case Menu::storage: return pushMenuRoute(router, StorageSettingsRoute());
    case Menu::uiSimple:
      if (deps_.settings) deps_.settings->setUiMode(UiMode::simple);
      return;
    case Menu::uiProfessional:
      if (deps_.settings) deps_.settings->setUiMode(UiMode::professional);
      return;
    case Menu::guestLogout:
      if (deps_.confirmAndDeleteGuest) spawn(deps_.confirmAndDeleteGuest(this));
      return;
  }
}

// ---- DropMenuGarden ----

DropMenuGarden::DropMenuGarden(AppBarDeps deps, QWidget* parent)
    : QWidget(parent), deps_(resolveAppBarDeps(std::move(deps))) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = new QToolButton(this);
  button_->setAutoRaise(true);
  button_->setText(QString::fromUtf8("⋮"));
  button_->setFont(ui::scaledFont(button_->font(), 1.5));
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet("QToolButton { background: transparent; border: none; }");
  ui::setSemanticsId(button_, "gardens.menu");
  layout->addWidget(button_);
  connect(button_, &QToolButton::clicked, this, [this] { openMenu(); });
  QPointer<DropMenuGarden> self(this);
  if (deps_.settings)
    subscriptions_.push_back(deps_.settings->addListener([self](UiMode) {
      if (self) self->rebuild();
    }));
  if (deps_.futureMode) futureModeListener_ = deps_.futureMode->addListener([self] {
    if (self) self->rebuild();
  });
  rebuild();
}

DropMenuGarden::~DropMenuGarden() {
  for (auto& s : subscriptions_) s.cancel();
  if (deps_.futureMode && futureModeListener_) deps_.futureMode->removeListener(futureModeListener_);
}

void DropMenuGarden::rebuild() { userLoaded_ = deps_.users && deps_.users->state().user.has_value(); }

QMenu* DropMenuGarden::buildMenu() {
  QMenu* menu = newDropMenu(this, "gardens.menu.popup");
  QPointer<DropMenuGarden> self(this);
  auto row = [&](MenuGarden entry, const char* icon, const char* key) {
    MenuRowSpec spec;
    spec.icon = QString::fromUtf8(icon);
    spec.label = qtr(key);
    spec.entry = menuEntryName(entry);
    spec.textRole = "bodyMedium";
    addMenuRow(menu, spec, [self, entry] {
      if (self) self->select(entry);
    });
  };
  row(MenuGarden::add, "⊕", "tADDNEWGARDEN");
  row(MenuGarden::futureMode, "⏳", "tFUTURE_MODE");
  row(MenuGarden::syncNow, "⟳", "tSYNC_NOW");
  addMenuDivider(menu);
  row(MenuGarden::uiSimple, "①", "tUI_COMMUNITY_GARDEN");
  row(MenuGarden::uiExpert, "③", "tUI_LISTE");
  return menu;
}

QMenu* DropMenuGarden::openMenu() {
  QMenu* menu = buildMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(button_->mapToGlobal(QPoint(button_->width() - menu->sizeHint().width(), button_->height())));
  return menu;
}

void DropMenuGarden::select(MenuGarden entry) {
  if (!requireOnlineOrShowSnackbar(this, qtr("tNO_INTERNET_CONNECTION_GARDEN"), deps_.connectivity)) return;
  switch (entry) {
    case MenuGarden::add:
      if (!userLoaded_) return showMenuSnackbar(this, qtr("tERROR_USER_NOT_READY"));
      if (deps_.openAddGardenModal) return deps_.openAddGardenModal(this);
      logger().warning("Garden menu: no quick create dialog is available");
      return;
    case MenuGarden::futureMode: {
      if (!deps_.futureMode) return;
      const bool next = !deps_.futureMode->isFutureMode();
      logger().info(std::string("Toggling future mode: ") + (next ? "true" : "false"));
      deps_.futureMode->toggleFutureMode(next);
      return;
    }
    case MenuGarden::syncNow: {
      // The outcome goes to the host of this moment, also when the page has changed meanwhile.
      QPointer<QWidget> host = menuSnackbarHost(this);
      showMenuSnackbar(this, qtr("tSYNC_STARTED"));
      auto gardens = deps_.gardens;
      spawnFn([host, gardens]() -> Task<void> {
        bool failed = !gardens;
        if (gardens) {
          std::function<void(Completion<std::exception_ptr>)> start = [gardens](Completion<std::exception_ptr> done) {
            gardens->triggerManualSync(std::move(done));
          };
          const CompletionError error = co_await awaitErrorCompletion(std::move(start));
          failed = static_cast<bool>(error);
        }
        if (auto* overlay = static_cast<ui::OverlayHost*>(host.data())) overlay->showSnackbar(qtr(failed ? "tSYNC_FAILED" : "tSYNC_DONE"));
      });
      return;
    }
    case MenuGarden::uiSimple:
      if (deps_.settings) deps_.settings->setUiMode(UiMode::simple);
      return;
    case MenuGarden::uiExpert:
      if (deps_.settings) deps_.settings->setUiMode(UiMode::expert);
      return;
  }
}

}  // namespace grv

#include "app/1_presentation/garden/widgets/garden_popup_menu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/core/widgets/offline_prepare_dialog.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/open_garden_map.h"
#include "app/1_presentation/garden/sharing/garden_share_helper.h"
#include "app/1_presentation/garden/utils/garden_planning_visibility_service.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/edit_garden_dialog.h"
#include "app/1_presentation/garden/widgets/garden_visibility_dialog.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/widgets/menu_rows.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/3_domain/repositories/garden_public_repositories.h"
#include "app/core/analytics_bridge.h"
#include "app/core/services/public_site.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

struct GardenMenuRowLook {
  GardenMenuEntry entry;
  const char* icon;
  const char* label;
};

constexpr GardenMenuRowLook kGardenMenuLooks[] = {
    {GardenMenuEntry::addPlant, "＋", "tADD_PLANTS"},
    {GardenMenuEntry::edit, "✎", "tEDITGARDEN"},
    {GardenMenuEntry::visibility, "👁", "tGARDEN_VISIBILITY"},
    {GardenMenuEntry::share, "⤴", "tSHAREGARDEN"},
    {GardenMenuEntry::share3d, "⬡", "tSHARE_3D_LINK"},
    {GardenMenuEntry::shareCopy, "⧉", "tGARDEN_SHARE_ACTION"},
    {GardenMenuEntry::planningGuide, "☑", "tSHOW_GARDEN_PLANNING"},
    {GardenMenuEntry::viewPlan, "📐", "tPLANGARDENMAP"},
    {GardenMenuEntry::play, "▶", "tPLAYGARDEN"},
    {GardenMenuEntry::plan, "📐", "tPLANGARDEN"},
    {GardenMenuEntry::planMap, "📐", "tPLANGARDENMAP"},
    {GardenMenuEntry::exportPage, "⬇", "tEXPORT_GARDEN"},
    {GardenMenuEntry::dashboardPage, "▦", "tOPEN_DASHBOARD"},
    {GardenMenuEntry::futureMode, "⌛", "tFUTUREMODE_OFF"},
    {GardenMenuEntry::prepareOffline, "☁", "tPREPARE_OFFLINE"},
    {GardenMenuEntry::remove, "🗑", "tREMOVETHISGARDEN"},
};

const GardenMenuRowLook& gardenMenuLook(GardenMenuEntry entry) {
  for (const auto& look : kGardenMenuLooks)
    if (look.entry == entry) return look;
  return kGardenMenuLooks[0];
}

// The named colours of the entries.
QColor gardenMenuColor(GardenMenuEntry entry, const ui::ColorScheme& colors) {
  const QColor tertiary = colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
  switch (entry) {
    case GardenMenuEntry::addPlant: return QColor(0x4C, 0xAF, 0x50);  // green
    case GardenMenuEntry::edit:
    case GardenMenuEntry::visibility: return colors.secondary;
    case GardenMenuEntry::share:
    case GardenMenuEntry::share3d: return QColor(0x21, 0x96, 0xF3);  // blue
    case GardenMenuEntry::shareCopy:
    case GardenMenuEntry::prepareOffline: return QColor(0x00, 0x96, 0x88);  // teal
    case GardenMenuEntry::planningGuide: return QColor(0x3F, 0x51, 0xB5);  // indigo
    case GardenMenuEntry::viewPlan:
    case GardenMenuEntry::play:
    case GardenMenuEntry::plan:
    case GardenMenuEntry::planMap: return tertiary;
    case GardenMenuEntry::exportPage: return QColor(0xFF, 0x8F, 0x00);     // amber 800
    case GardenMenuEntry::dashboardPage: return QColor(0xFF, 0xD6, 0x00);  // yellow accent 700
    case GardenMenuEntry::futureMode: return colors.onSurface;
    case GardenMenuEntry::remove: return colors.error;
  }
  return colors.onSurface;
}

double menuChannelLuminance(double channel) {
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double menuRelativeLuminance(const QColor& c) {
  return 0.2126 * menuChannelLuminance(c.redF()) + 0.7152 * menuChannelLuminance(c.greenF()) +
         0.0722 * menuChannelLuminance(c.blueF());
}

void pushGardenMenuRoute(Router& router, PageRouteInfo route) {
  if (auto pushed = router.push(std::move(route)); !pushed)
    logger().error("The garden menu could not open its page", pushed.error().message);
}

}  // namespace

const char* gardenMenuValue(GardenMenuEntry entry) {
  switch (entry) {
    case GardenMenuEntry::addPlant: return "_ADD_PLANT";
    case GardenMenuEntry::edit: return "_EDIT";
    case GardenMenuEntry::visibility: return "_VISIBILITY";
    case GardenMenuEntry::share: return "_SHARE";
    case GardenMenuEntry::share3d: return "_SHARE_3D";
    case GardenMenuEntry::shareCopy: return "_SHARE_COPY";
    case GardenMenuEntry::planningGuide: return "_GARDENPLAN-MODUL";
    case GardenMenuEntry::viewPlan: return "_VIEWPLAN";
    case GardenMenuEntry::play: return "_PLAY";
    case GardenMenuEntry::plan: return "_PLAN";
    case GardenMenuEntry::planMap: return "_PLANMAP";
    case GardenMenuEntry::exportPage: return "_EXPORTPAGE";
    case GardenMenuEntry::dashboardPage: return "_DASHBOARDPAGE";
    case GardenMenuEntry::futureMode: return "_FUTUREMODE";
    case GardenMenuEntry::prepareOffline: return "_PREPARE_OFFLINE";
    case GardenMenuEntry::remove: return "_DELETE";
  }
  return "";
}

std::vector<GardenMenuEntry> gardenMenuEntries(std::optional<int> unlockLevel, bool planningGuideVisible, bool isAdmin) {
  const auto unlocked = [&](int level) { return !unlockLevel || *unlockLevel >= level; };
  using E = GardenMenuEntry;
  std::vector<E> entries;
  if (unlocked(5)) entries.push_back(E::addPlant);
  entries.push_back(E::edit);
  if (unlocked(7)) entries.push_back(E::visibility);
  if (unlocked(8)) entries.insert(entries.end(), {E::share, E::share3d, E::shareCopy});
  if (!planningGuideVisible) entries.push_back(E::planningGuide);
  if (unlocked(2)) entries.push_back(E::viewPlan);
  if (isAdmin) entries.insert(entries.end(), {E::play, E::plan, E::planMap});
  if (unlocked(8)) entries.insert(entries.end(), {E::exportPage, E::dashboardPage, E::futureMode});
  if (unlocked(3)) entries.push_back(E::prepareOffline);
  entries.push_back(E::remove);
  return entries;
}

double menuContrastRatio(const QColor& a, const QColor& b) {
  const double la = menuRelativeLuminance(a);
  const double lb = menuRelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableMenuColor(const QColor& colour, const QColor& surface, const QColor& onSurface) {
  return menuContrastRatio(colour, surface) >= 3.0 ? colour : onSurface;
}

GardenMenuDeps resolveGardenMenuDeps(GardenMenuDeps deps) {
  ServiceLocator* locator = &sl();
  if (AppScope* scope = AppScope::current()) {
    locator = &scope->locator();
    if (!deps.users) deps.users = scope->userCubit();
    if (!deps.futureMode) deps.futureMode = scope->futureModeProvider();
    if (!deps.gardens) deps.gardens = scope->gardenBloc();
  }
  if (!deps.shares && locator->isRegistered<GardenShareRepository>()) deps.shares = locator->get<GardenShareRepository>();
  if (!deps.editGarden) deps.editGarden = [](QWidget* context, Garden garden) { return showEditGardenDialog(context, std::move(garden)); };
  if (!deps.editVisibility) deps.editVisibility = [](QWidget* context, Garden garden) { return showGardenVisibilityDialog(context, std::move(garden)); };
  if (!deps.shareGarden) deps.shareGarden = GardenShareHelper::shareGarden;
  if (!deps.prepareOffline)
    deps.prepareOffline = [](QWidget* context, std::string gardenId) { return showOfflinePrepareDialog(context, std::move(gardenId)); };
  return deps;
}

// ---- GardenPopupMenu ----

GardenPopupMenu::GardenPopupMenu(Garden garden, bool planningGuideVisible, std::optional<int> unlockLevel,
                                 GardenMenuDeps deps, QWidget* parent)
    : QWidget(parent),
      garden_(std::move(garden)),
      planningGuideVisible_(planningGuideVisible),
      unlockLevel_(unlockLevel),
      deps_(resolveGardenMenuDeps(std::move(deps))) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = new QToolButton(this);
  button_->setAutoRaise(true);
  button_->setText(QString::fromUtf8("⋮"));
  button_->setFont(ui::scaledFont(button_->font(), 1.5));
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet("QToolButton { background: transparent; border: none; }");
  ui::setSemanticsLabel(button_, "garden.menu", qtr("tGARDEN_MENU"));
  button_->setToolTip(qtr("tGARDEN_MENU"));
  layout->addWidget(button_);
  connect(button_, &QToolButton::clicked, this, [this] { openMenu(); });
  followFutureMode();
}

GardenPopupMenu::~GardenPopupMenu() {
  if (deps_.futureMode && futureModeListener_) deps_.futureMode->removeListener(futureModeListener_);
}

void GardenPopupMenu::followFutureMode() {
  if (!deps_.futureMode) return;
  QPointer<GardenPopupMenu> self(this);
  futureModeListener_ = deps_.futureMode->addListener([self] {
    if (!self || !self->futureLabel_ || !self->deps_.futureMode) return;
    self->futureLabel_->setText(qtr(self->deps_.futureMode->isFutureMode() ? "tFUTUREMODE_ON" : "tFUTUREMODE_OFF"));
  });
}

bool GardenPopupMenu::isAdmin() const {
  if (!deps_.users) return false;
  const auto& user = deps_.users->state().user;
  return user && user->role == "admin";
}

Router& GardenPopupMenu::router() { return deps_.router ? *deps_.router : routerOf(this); }

QMenu* GardenPopupMenu::buildMenu() {
  QMenu* menu = newDropMenu(this, "garden.menu.popup");
  const ui::ColorScheme& colors = ui::currentTheme().colors;
  const bool futureOn = deps_.futureMode && deps_.futureMode->isFutureMode();
  QPointer<GardenPopupMenu> self(this);
  for (GardenMenuEntry entry : gardenMenuEntries(unlockLevel_, planningGuideVisible_, isAdmin())) {
    const GardenMenuRowLook& look = gardenMenuLook(entry);
    MenuRowSpec spec;
    spec.icon = QString::fromUtf8(look.icon);
    const char* label = entry == GardenMenuEntry::futureMode && futureOn ? "tFUTUREMODE_ON" : look.label;
    spec.label = qtr(label);
    spec.entry = gardenMenuValue(entry);
    spec.semanticsId = QStringLiteral("garden.menu.") + QString::fromLatin1(gardenMenuValue(entry));
    spec.textRole = "bodyMedium";
    spec.color = readableMenuColor(gardenMenuColor(entry, colors), colors.surface, colors.onSurface);
    MenuRow* row = addMenuRow(menu, spec, [self, entry] {
      if (self) self->select(entry);
    });
    if (entry == GardenMenuEntry::futureMode) futureLabel_ = row->findChild<QLabel*>("menu.row-label");
  }
  return menu;
}

QMenu* GardenPopupMenu::openMenu() {
  QMenu* menu = buildMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(button_->mapToGlobal(QPoint(button_->width() - menu->sizeHint().width(), button_->height())));
  return menu;
}

void GardenPopupMenu::select(GardenMenuEntry entry) {
  QPointer<GardenPopupMenu> self(this);
  const Garden garden = garden_;
  const GardenMenuDeps deps = deps_;
  const auto shared = std::make_shared<const Garden>(garden_);
  switch (entry) {
    case GardenMenuEntry::addPlant: return pushGardenMenuRoute(router(), AddPlantsRoute(shared));
    case GardenMenuEntry::edit:
    case GardenMenuEntry::visibility: {
      const bool visibility = entry == GardenMenuEntry::visibility;
      spawnFn([self, garden, deps, visibility]() -> Task<void> {
        const auto& open = visibility ? deps.editVisibility : deps.editGarden;
        std::optional<Garden> edited = co_await open(self.data(), garden);
        trackEvent(visibility ? "garden_visibility_dialog-opened" : "edit_garden_dialog-opened");
        if (!edited || !self || !deps.gardens) co_return;
        deps.gardens->add(EditGardenEvent{std::move(*edited), false});
      });
      return;
    }
    case GardenMenuEntry::share:
      trackEvent("share_garden_initiated");
      spawnFn([self, garden, deps]() -> Task<void> { co_await deps.shareGarden(self.data(), garden); });
      return;
    case GardenMenuEntry::shareCopy: {
      trackEvent("share_garden_copy_link_initiated", Json{{"source", "garden_menu"}});
      QPointer<QWidget> context(this);
      auto shares = deps.shares;
      spawnFn([context, garden, shares]() -> Task<void> { co_await shareGardenAsCopy(context, garden, shares); });
      return;
    }
    case GardenMenuEntry::share3d:
      trackEvent("share_garden_3d_link_initiated", Json{{"source", "garden_menu"}});
      // The 3D view of gardens is not part of the app yet.
      if (auto* host = ui::OverlayHost::of(this)) host->showSnackbar(qtr("tSHARE_3D_UNAVAILABLE"));
      return;
    case GardenMenuEntry::planningGuide:
      spawn(GardenPlanningVisibilityService::showAgain());
      return;
    case GardenMenuEntry::viewPlan:
      spawn(openGardenMapOrDraw(this, garden));
      return;
    case GardenMenuEntry::play:
      if (isAdmin()) pushGardenMenuRoute(router(), GardenSimulationRoute(shared));
      return;
    case GardenMenuEntry::plan:
      if (isAdmin()) pushGardenMenuRoute(router(), GardenPlanningRoute(shared));
      return;
    case GardenMenuEntry::planMap:
      if (isAdmin()) pushGardenMenuRoute(router(), GardenPlanningMapRoute(shared));
      return;
    case GardenMenuEntry::exportPage: return pushGardenMenuRoute(router(), GardenExportRoute(shared));
    case GardenMenuEntry::dashboardPage:
      return pushGardenMenuRoute(router(), GardenDetailDashboardRoute(garden.id.value_or(0)));
    case GardenMenuEntry::futureMode:
      if (deps.futureMode) deps.futureMode->toggleFutureMode(!deps.futureMode->isFutureMode());
      return;
    case GardenMenuEntry::prepareOffline:
      if (!garden.id) return;
      spawnFn([self, deps, id = std::to_string(*garden.id)]() -> Task<void> { co_await deps.prepareOffline(self.data(), id); });
      return;
    case GardenMenuEntry::remove: {
      GardenMenuDeps withRouter = deps;
      withRouter.router = &router();
      openRemoveGardenModal(garden, this, std::move(withRouter));
      trackEvent("!DELETING_GARDEN-MODAL-opened");
      return;
    }
  }
}

QWidget* createGardenPopupMenu(const Garden& garden, bool planningGuideVisible, std::optional<int> unlockLevel,
                               QWidget* parent) {
  if (garden.isContestGarden()) return nullptr;
  return new GardenPopupMenu(garden, planningGuideVisible, unlockLevel, {}, parent);
}

void openRemoveGardenModal(Garden garden, QWidget* context, GardenMenuDeps deps) {
  deps = resolveGardenMenuDeps(std::move(deps));
  Router* router = deps.router ? deps.router : &routerOf(context);
  DialogSpec spec;
  spec.id = "garden.delete-dialog";
  spec.title = qtr("tREMOVESELECTEDGARDEN", {{"gardenName", garden.name}});
  spec.text = qtr("tSURE");
  spec.actions = {DialogAction{"garden.delete-dialog.cancel", qtr("tCANCEL"), DialogAction::Style::filled, 0},
                  DialogAction{"garden.delete-dialog.delete", qtr("tDELETE"), DialogAction::Style::text, 1}};
  OpenDialog dialog = openDialog(context, std::move(spec));
  QPushButton* confirm = dialog.takeOverButton("garden.delete-dialog.delete");
  if (!dialog.panel || !confirm) {
    logger().warning("The delete confirmation of a garden could not open: no overlay host");
    return;
  }
  const std::optional<std::int64_t> gardenId = garden.id;
  QObject::connect(confirm, &QPushButton::clicked, dialog.panel,
                   [close = dialog.close, gardens = deps.gardens, gardenId, router] {
                     if (gardens && gardenId) gardens->add(RemoveGardenEvent{*gardenId});
                     trackEvent("!GARDEN_DELETED");
                     close(1);
                     if (auto replaced = router->replaceAll(GardenRoutes()); !replaced)
                       logger().error("The gardens area could not open after a removal", replaced.error().message);
                   });
}

Task<void> shareGardenAsCopy(QPointer<QWidget> context, Garden garden, std::shared_ptr<GardenShareRepository> shares) {
  if (!garden.id || !context) co_return;
  QPointer<ui::OverlayHost> host = ui::OverlayHost::of(context);
  std::optional<DBFailure> failure;
  std::string link;
  if (!shares) {
    logger().error("Garden share link: no share store is registered");
    failure = DBFailure::unexpected();
  } else {
    using Created = Result<std::string, DBFailure>;
    const std::int64_t gardenId = *garden.id;
    std::function<void(Completion<Created>)> create = [shares, gardenId](Completion<Created> done) {
      shares->create(gardenId, std::move(done));
    };
    Created token = co_await awaitCallback(std::move(create));
    if (!context) co_return;
    if (token) link = PublicSite::address() + "/g/" + *token;
    else failure = token.error();
  }
  if (failure) {
    if (host) FriendlyError::show(host, qtr("tGARDEN_SHARE_FAILED"), std::nullopt, FriendlyError::hintFor(*failure));
    co_return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(link));
  // A desktop has no share sheet of the system: the link stays on the clipboard.
  logger().info("Garden share link on the clipboard for \"" + garden.name + "\"");
  if (host) host->showSnackbar(qtr("tGARDEN_SHARE_CREATED"));
}

}  // namespace grv

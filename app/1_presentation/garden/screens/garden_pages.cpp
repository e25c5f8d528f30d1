#include "app/1_presentation/garden/screens/garden_pages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/1_presentation/core/connectivity/require_online.h"
#include "app/1_presentation/core/navigation/responsive_main_scaffold.h"
#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/core/navigation/section_destinations.h"
#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/core/widgets/busy_ring.h"
#include "app/1_presentation/garden/widgets/app_bottom_bar_garden.h"
#include "app/1_presentation/garden/widgets/business_garden_card.h"
#include "app/1_presentation/garden/widgets/create_garden_modal.h"
#include "app/1_presentation/garden/widgets/future_mode_controls.h"
#include "app/1_presentation/garden/widgets/garden_list_item.h"
#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/widgets/app_bar_message_actions.h"
#include "app/1_presentation/widgets/drop_menu.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "platform/async/scheduler.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// The fields of a garden that the overview shows.
bool overviewGardenDiffers(const Garden& a, const Garden& b) {
  return a.id != b.id || a.name != b.name || a.gardenPlants.size() != b.gardenPlants.size() ||
         a.gardenType != b.gardenType || a.coverImageUrl != b.coverImageUrl || a.hardinessZone != b.hardinessZone ||
         a.isActive != b.isActive || a.countryCode != b.countryCode || a.postalCode != b.postalCode ||
         a.unlockedAwards.size() != b.unlockedAwards.size();
}

std::optional<std::int64_t> overviewSelectedId(const GardenListLoaded& list) {
  if (!list.selectedGarden) return std::nullopt;
  return list.selectedGarden->id;
}

void fillGardenPagesDeps(GardenPagesDeps& deps) {
  AppScope* scope = AppScope::current();
  if (!scope) return;
  if (!deps.gardens) deps.gardens = scope->gardenBloc();
  if (!deps.settings) deps.settings = scope->appSettings();
  if (!deps.users) deps.users = scope->userCubit();
  if (!deps.futureMode) deps.futureMode = scope->futureModeProvider();
  if (!deps.connectivity) deps.connectivity = scope->connectivityCubit();
}

// Registers the control as the onboarding tour's create-garden target while it lives.
void registerOverviewCreateTarget(QWidget* control) {
  if (!sl().isRegistered<OnboardingTargetRegistry>()) return;
  std::weak_ptr<OnboardingTargetRegistry> registry = sl().get<OnboardingTargetRegistry>();
  registry.lock()->registerTarget(OnboardingTargetId::createGardenButton, control);
  QObject::connect(control, &QObject::destroyed, [registry, control] {
    if (auto r = registry.lock()) r->unregisterTarget(OnboardingTargetId::createGardenButton, control);
  });
}

// Calls `onResize` with the new width whenever the widget is resized.
class OverviewWidthWatcher : public QWidget {
 public:
  explicit OverviewWidthWatcher(std::function<void(int)> onResize, QWidget* parent = nullptr)
      : QWidget(parent), onResize_(std::move(onResize)) {}

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (onResize_) onResize_(width());
  }

 private:
  std::function<void(int)> onResize_;
};

QWidget* overviewAppBar(const AppBarDeps& deps) {
  auto* bar = new QWidget();
  bar->setObjectName(QStringLiteral("gardens.appBar"));
  bar->setProperty("role", QStringLiteral("appBar"));
  bar->setAttribute(Qt::WA_StyledBackground, true);
  const auto& style = ui::currentTheme().appBar;
  bar->setStyleSheet(QStringLiteral("#gardens\\.appBar { background: %1; } #gardens\\.appBar QLabel { color: %2; }")
                         .arg(ui::cssColor(style.background), ui::cssColor(style.foreground)));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 6, 8, 6);
  auto* title = new QLabel(qtr("tMYGARDENS"), bar);
  title->setAlignment(Qt::AlignCenter);
  QFont font = title->font();
  font.setPixelSize(25);
  title->setFont(font);
  ui::setSemanticsLabel(title, QStringLiteral("gardens.title"), title->text(), false);
  row->addStretch(1);
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(new AppBarMessageActions({new DropMenuGarden(deps)}, deps, bar));
  return bar;
}

}  // namespace

bool overviewBuildWhen(const GardenState& previous, const GardenState& current) {
  if (std::holds_alternative<GardenCreatedSuccessfully>(current)) return false;
  const auto* before = std::get_if<GardenListLoaded>(&previous);
  const auto* now = std::get_if<GardenListLoaded>(&current);
  if (previous.index() != current.index() || !before || !now) return true;
  if (before->gardens.size() != now->gardens.size()) return true;
  for (std::size_t i = 0; i < now->gardens.size(); ++i) {
    if (overviewGardenDiffers(before->gardens[i], now->gardens[i])) return true;
  }
  if (overviewSelectedId(*before) != overviewSelectedId(*now)) return true;
  const bool sameExpansion = before->expandedGardenIds.size() == now->expandedGardenIds.size() &&
                             std::all_of(now->expandedGardenIds.begin(), now->expandedGardenIds.end(),
                                         [&](std::int64_t id) { return before->expandedGardenIds.contains(id); });
  // States are values here: the filtered-plants map of a state carried over is an equal one.
  const bool sameSearch = &before->searchFilteredGardenPlants == &now->searchFilteredGardenPlants ||
                          before->searchFilteredGardenPlants == now->searchFilteredGardenPlants;
  return !(sameExpansion && sameSearch);
}

GardenPages::GardenPages(GardenPagesDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
  fillGardenPagesDeps(deps_);
  ui::setSemanticsId(this, QStringLiteral("gardens.page"), false);
  stack_ = new QStackedLayout(this);

  // The bare page while a garden stream (re)starts.
  loading_ = new QWidget(this);
  auto* center = new QVBoxLayout(loading_);
  auto* ring = new BusyRing(scheduler(), 40, ui::currentTheme().colors.primary, 4, loading_);
  ui::setSemanticsLabel(ring, QStringLiteral("gardens.loading"), qtr("tLOADING"), false);
  center->addWidget(ring, 0, Qt::AlignCenter);
  stack_->addWidget(loading_);

  body_ = new OverviewWidthWatcher([this](int width) {
    if (layoutFor(width) != layout_) rebuild();
  });
  bodyColumn_ = new QVBoxLayout(body_);
  bodyColumn_->setContentsMargins(0, 0, 0, 0);
  bodyColumn_->setSpacing(0);
  bodyColumn_->addWidget(createFutureModeToolbar(body_));

  MainScaffoldOptions options;
  options.mainIndex = 2;
  options.body = body_;
  options.appBar = overviewAppBar(deps_.appBar);
  options.sectionDestinations = gardenSectionDestinations();
  options.sectionIndex = 0;
  options.sectionBottomBar = createAppBottomBarGarden(1, nullptr);
  frame_ = new ResponsiveMainScaffold(std::move(options), this);
  stack_->addWidget(frame_);

  if (deps_.settings) modes_ = deps_.settings->addListener([this](UiMode) { rebuild(); });
  if (deps_.futureMode) {
    QPointer<GardenPages> self(this);
    futureListener_ = deps_.futureMode->addListener([self] {
      if (self) self->rebuild();
    });
  }
  if (deps_.gardens) {
    previous_ = deps_.gardens->state();
    shown_ = LastGardenList::resolve(previous_);
    QPointer<GardenPages> self(this);
    states_ = deps_.gardens->stream().listen([self](const GardenState& state) {
      if (self) self->onState(state);
    });
  }
  rebuild();
}

GardenPages::~GardenPages() {
  states_.cancel();
  modes_.cancel();
  if (deps_.futureMode && futureListener_) deps_.futureMode->removeListener(futureListener_);
}

bool GardenPages::showsLoading() const { return stack_->currentWidget() == loading_; }

void GardenPages::onState(const GardenState& state) {
  showMessages(state);
  shown_ = LastGardenList::resolve(state);
  const bool build = overviewBuildWhen(previous_, state);
  previous_ = state;
  if (build) rebuild();
}

void GardenPages::showMessages(const GardenState& state) {
  if (std::holds_alternative<GardenListLoaded>(state)) {
    failureShown_ = false;
    return;
  }
  const auto* failed = std::get_if<GardenFailure>(&state);
  if (!failed || failureShown_) return;
  failureShown_ = true;
  const PageRouteInfo* top = routerOf(this).current();
  if (top && top->name == "AddPlantsRoute") return;  // nothing visible over the plant search
  auto* host = ui::OverlayHost::of(this);
  if (!host) return;
  const char* key = failed->failure.is(DBFailure::Kind::NoInternetFailure)  ? "tNO_INTERNET_CACHED"
                    : failed->failure.is(DBFailure::Kind::UnexpectedFailure) ? "tUNEXPECTED_ERROR"
                                                                              : "tGENERIC_ERROR";
  ui::SnackbarLook look;
  look.background = QColor(0xFF, 0x98, 0x00);
  look.foreground = QColor(Qt::black);
  std::weak_ptr<GardenBloc> gardens = deps_.gardens;
  // With its action the message stays until it is dismissed or used.
  host->showSnackbarWithAction(
      qtr(key), qtr("tRETRY"),
      [gardens] {
        if (auto bloc = gardens.lock()) bloc->add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
      },
      Duration::max(), look);
}

GardenPages::Layout GardenPages::layoutFor(int width) const {
  Layout layout;
  layout.twoColumns = width >= kTwoColumnWidth;
  const int rowWidth = layout.twoColumns ? (width - 12) / 2 : width;
  layout.cardPanels = rowWidth >= kCardWithPanelWidth;
  return layout;
}

void GardenPages::rebuild() {
  if (std::holds_alternative<NewGardenLoading>(previous_)) {
    stack_->setCurrentWidget(loading_);
    return;
  }
  stack_->setCurrentWidget(frame_);
  ++builds_;
  layout_ = layoutFor(body_->width());
  if (content_) {
    // Out of the tree at once (searches no longer find it), deleted on a later turn.
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
    content_ = nullptr;
  }
  const bool empty = !shown_ || shown_->gardens.empty() || std::holds_alternative<GardenListEmpty>(previous_);
  builtItems_ = 0;
  listLeft_ = listRight_ = listSingle_ = nullptr;
  scroll_ = nullptr;
  content_ = empty ? buildEmptyView() : buildList(shown_->gardens);
  bodyColumn_->addWidget(content_, 1);
}

QWidget* GardenPages::buildEmptyView() {
  auto* view = new QWidget(body_);
  ui::setSemanticsId(view, QStringLiteral("gardens.empty"), false);
  auto* column = new QVBoxLayout(view);
  column->addStretch(1);
  auto* title = new QLabel(qtr("tNO_GARDENS"), view);
  title->setStyleSheet(QStringLiteral("font-size: 18pt;"));
  auto* info = new QLabel(qtr("tNO_GARDENS_INFO"), view);
  info->setStyleSheet(QStringLiteral("font-size: 14pt;"));
  info->setWordWrap(true);
  for (QLabel* label : {title, info}) {
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
  }
  column->addSpacing(12);
  column->addWidget(addGardenButton(false, view), 0, Qt::AlignCenter);
  column->addWidget(redeemInviteButton(view), 0, Qt::AlignCenter);
  column->addStretch(1);
  return view;
}

QWidget* GardenPages::buildList(const std::vector<Garden>& gardens) {
  scroll_ = new QScrollArea(body_);
  ui::setSemanticsId(scroll_, QStringLiteral("gardens.list"), false);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget();
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(8, 8, 8, 8);
  if (layout_.twoColumns) {
    auto* columns = new QHBoxLayout();
    columns->setSpacing(12);
    listLeft_ = new QVBoxLayout();
    listRight_ = new QVBoxLayout();
    listLeft_->addStretch(1);
    listRight_->addStretch(1);
    columns->addLayout(listLeft_, 1);
    columns->addLayout(listRight_, 1);
    column->addLayout(columns);
  } else {
    listSingle_ = column;
  }
  column->addWidget(buildFooter(gardens));
  column->addStretch(1);
  scroll_->setWidget(inner);
  appendItems(kItemBatch);
  QScrollBar* bar = scroll_->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, scroll_, [this] { appendWhileNearTheEnd(); });
  connect(bar, &QScrollBar::rangeChanged, scroll_, [this] { appendWhileNearTheEnd(); });
  return scroll_;
}

void GardenPages::appendItems(int count) {
  if (!shown_) return;
  const auto& gardens = shown_->gardens;
  const int end = std::min(static_cast<int>(gardens.size()), builtItems_ + count);
  for (int i = builtItems_; i < end; ++i) {
    QWidget* item = buildItem(gardens[static_cast<std::size_t>(i)], *shown_);
    if (layout_.twoColumns) {
      // Garden i goes left when i is even, right when odd, 4 px above and below.
      QVBoxLayout* side = i % 2 == 0 ? listLeft_ : listRight_;
      item->setProperty("overviewColumn", i % 2);
      item->setContentsMargins(0, 4, 0, 4);
      side->insertWidget(side->count() - 1, item);
    } else {
      item->setProperty("overviewColumn", 0);
      listSingle_->insertWidget(i, item);
    }
  }
  builtItems_ = std::max(builtItems_, end);
}

void GardenPages::appendWhileNearTheEnd() {
  if (!scroll_ || !shown_ || builtItems_ >= static_cast<int>(shown_->gardens.size())) return;
  const QScrollBar* bar = scroll_->verticalScrollBar();
  if (bar->value() >= bar->maximum() - scroll_->viewport()->height()) appendItems(kItemBatch);
}

QWidget* GardenPages::buildItem(const Garden& garden, const GardenListLoaded& list) {
  const bool simple = !deps_.settings || deps_.settings->uiMode() == UiMode::simple;
  if (!simple) {
    const bool expanded = garden.id && list.expandedGardenIds.contains(*garden.id);
    const bool future = deps_.futureMode && deps_.futureMode->isFutureMode();
    const int years = deps_.futureMode ? deps_.futureMode->yearsAhead() : 0;
    return new GardenListItem(garden, expanded, future, years, deps_.gardens);
  }
  auto* row = new QWidget();
  row->setObjectName(QStringLiteral("gardens.row.%1").arg(garden.id.value_or(0)));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  line->addWidget(new BusinessGardenCard(garden, row), 0, Qt::AlignTop);
  if (layout_.cardPanels) {
    line->addWidget(makeGardenPanelPlaceholder(QStringLiteral("GardenSelfSufficiencyPanel"), row), 1);
  } else {
    line->addStretch(1);
  }
  return row;
}

QWidget* GardenPages::buildFooter(const std::vector<Garden>& gardens) {
  auto* footer = new QWidget();
  footer->setObjectName(QStringLiteral("gardens.footer"));
  auto* column = new QVBoxLayout(footer);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(addGardenButton(true, footer));
  buttons->addWidget(redeemInviteButton(footer));
  buttons->addStretch(1);
  column->addLayout(buttons);
  auto* divider = new QFrame(footer);
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);
  std::size_t plants = 0;
  std::size_t counted = 0;
  for (const auto& g : gardens) {
    plants += g.gardenPlants.size();
    if (!g.isGameGarden()) ++counted;
  }
  auto* totals = new QLabel(qtr("tTOTAL_GARDENS") + QStringLiteral(": ") + QString::number(counted) +
                                QStringLiteral("   |   ") + qtr("tTOTAL_PLANTS") + QStringLiteral(": ") +
                                QString::number(plants),
                            footer);
  ui::setSemanticsLabel(totals, QStringLiteral("gardens.totals"), totals->text(), false);
  column->addWidget(totals);
  return footer;
}

QWidget* GardenPages::addGardenButton(bool footer, QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("+ ") + qtr("tADDNEW_GARDEN"), parent);
  ui::setSemanticsLabel(button, QStringLiteral("gardens.create"), qtr("tADDNEW_GARDEN"));
  button->setProperty("addGardenFrom", footer ? QStringLiteral("footer") : QStringLiteral("empty"));
  registerOverviewCreateTarget(button);
  connect(button, &QPushButton::clicked, this, [this, footer] { onAddGarden(footer); });
  return button;
}

QWidget* GardenPages::redeemInviteButton(QWidget* parent) {
  auto* button = new QPushButton(qtr("tREDEEM_INVITE"), parent);
  button->setProperty("variant", QStringLiteral("text"));
  ui::setSemanticsLabel(button, QStringLiteral("gardens.redeemInvite"), button->text());
  connect(button, &QPushButton::clicked, this, [this] { static_cast<void>(routerOf(this).push(RedeemInviteRoute())); });
  return button;
}

void GardenPages::onAddGarden(bool footer) {
  if (!requireOnlineOrShowSnackbar(this, qtr("tNO_INTERNET_CONNECTION_GARDEN"), deps_.connectivity)) return;
  if (footer && (!deps_.users || !deps_.users->state().user)) {
    if (auto* host = ui::OverlayHost::of(this)) host->showSnackbar(qtr("tERROR_USER_NOT_READY"));
    return;
  }
  if (deps_.openAddGardenModal) return deps_.openAddGardenModal(this);
  spawn(CreateGardenModal::openAddGardenModal(this));
}

}  // namespace grv

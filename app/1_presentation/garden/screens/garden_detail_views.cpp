// The garden detail page's widgets: frame, app bar, photo header, tab bar and the four tabs.
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QDateTime>
#include <QLocale>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/images/safe_image.h"
#include "app/1_presentation/core/navigation/app_bottom_bar_garden_profile.h"
#include "app/1_presentation/core/navigation/page_frames.h"
#include "app/1_presentation/core/navigation/responsive_main_scaffold.h"
#include "app/1_presentation/core/navigation/section_destinations.h"
#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/core/widgets/busy_ring.h"
#include "app/1_presentation/core/widgets/custom_icon_button.h"
#include "app/1_presentation/garden/beds/plants_tab_mode.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/open_garden_map.h"
#include "app/1_presentation/garden/garden_plants_table.h"
#include "app/1_presentation/garden/screens/garden_detail_page.h"
#include "app/1_presentation/garden/screens/garden_detail_rules.h"
#include "app/1_presentation/garden/screens/garden_header_photos.h"
#include "app/1_presentation/garden/utils/garden_planning_visibility_service.h"
#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/1_presentation/garden/widgets/events/recent_garden_events_widget.h"
#include "app/1_presentation/garden/widgets/future_mode_controls.h"
#include "app/1_presentation/garden/widgets/garden_planning_step_guide_widget.h"
#include "app/1_presentation/garden/widgets/garden_popup_menu.h"
#include "app/1_presentation/garden/widgets/roadmap/garden_roadmap_view.h"
#include "app/1_presentation/garden/widgets/season/season_start_picker.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/widgets/app_bar_message_actions.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/3_domain/services/season_phases.h"
#include "app/core/user_preferences.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr int kDetailHeaderHeight = 250;
constexpr int kDetailTwoColumnWidth = 900;

// A labelled stand-in for a panel whose view comes with later work.
QWidget* detailPanelPlaceholder(const QString& name, QWidget* parent = nullptr) {
  auto* label = new QLabel(name, parent);
  label->setObjectName(QStringLiteral("garden.placeholder.") + name);
  label->setFrameShape(QFrame::StyledPanel);
  label->setAlignment(Qt::AlignCenter);
  label->setMinimumHeight(48);
  return label;
}

QLabel* detailText(const std::string& key, int pixelSize = 14, bool bold = false) {
  auto* label = new QLabel(qtr(key));
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

QPushButton* detailButton(const QString& id, const std::string& key, std::function<void()> onClick) {
  auto* button = new QPushButton(qtr(key));
  ui::setSemanticsLabel(button, id, button->text());
  QObject::connect(button, &QPushButton::clicked, button, [onClick = std::move(onClick)] { onClick(); });
  return button;
}

// A section whose title line folds its body in and out.
QWidget* detailExpansionTile(const QString& id, const std::string& titleKey, QWidget* body, bool expanded,
                             std::function<void(bool)> onChanged = {}, int titleSize = 18) {
  auto* tile = new QWidget;
  tile->setObjectName(id);
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(0, 0, 0, 0);
  auto* title = new QToolButton;
  title->setText(qtr(titleKey));
  title->setCheckable(true);
  title->setChecked(expanded);
  title->setToolButtonStyle(Qt::ToolButtonTextOnly);
  title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont font = title->font();
  font.setPixelSize(titleSize);
  font.setBold(true);
  title->setFont(font);
  ui::setSemanticsLabel(title, id + QStringLiteral(".title"), title->text());
  column->addWidget(title);
  column->addWidget(body);
  body->setVisible(expanded);
  QObject::connect(title, &QToolButton::toggled, tile, [body, onChanged = std::move(onChanged)](bool open) {
    body->setVisible(open);
    if (onChanged) onChanged(open);
  });
  return tile;
}

QWidget* detailColumnOf(const std::vector<QWidget*>& items) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  for (QWidget* item : items) column->addWidget(item);
  column->addStretch(1);
  return box;
}

QWidget* detailScroll(QWidget* content, const QString& id) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(id);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  return scroll;
}

QString detailTabId(GardenTabId tab) {
  switch (tab) {
    case GardenTabId::dashboard: return QStringLiteral("garden.tab.dashboard");
    case GardenTabId::plants: return QStringLiteral("garden.tab.plants");
    case GardenTabId::notes: return QStringLiteral("garden.tab.notes");
    case GardenTabId::tasks: return QStringLiteral("garden.tab.tasks");
  }
  return {};
}

QColor detailSeasonColor(int phase) {
  static const QColor kColors[] = {QColor(0x21, 0x96, 0xF3), QColor(0x00, 0xD4, 0x9F), QColor(0x4C, 0xAF, 0x50),
                                   QColor(0x93, 0xC3, 0x4A), QColor(0xD6, 0x47, 0x47), QColor(0xF4, 0x43, 0x36),
                                   QColor(0xFF, 0x57, 0x22), QColor(0xFF, 0xC9, 0x40), QColor(0xFF, 0xEB, 0x3B),
                                   QColor(0xCC, 0xA5, 0x66)};
  if (phase < 0 || phase > 9) return QColor(0x9E, 0x9E, 0x9E);
  return kColors[phase];
}

}  // namespace

void GardenDetailPage::openTab(int index) {
  if (index < 0 || index >= static_cast<int>(visibleTabs_.size())) return;
  tabIndex_ = index;
  if (tabStack_) tabStack_->setCurrentIndex(index);
  for (std::size_t i = 0; i < visibleTabs_.size(); ++i)
    if (auto* button = qobject_cast<QPushButton*>(ui::findBySemanticsId(this, detailTabId(visibleTabs_[i]))))
      button->setChecked(static_cast<int>(i) == index);
}

void GardenDetailPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = width() >= kDetailTwoColumnWidth;
  if (wide != builtWide_) rebuild();
}

void GardenDetailPage::rebuild() {
  if (closing_) return;
  ++bodyBuilds_;
  builtWide_ = width() >= kDetailTwoColumnWidth;
  calendarSection_ = nullptr;
  roadmapSection_ = nullptr;
  dashboardScroll_ = nullptr;
  tabStack_ = nullptr;
  if (shown_) {
    // Out of the page at once (a search finds only what is shown), deleted on a later turn (a
    // click on one of its controls may be running).
    shown_->hide();
    shown_->setParent(nullptr);
    shown_->deleteLater();
    shown_ = nullptr;
  }
  const std::optional<Garden> garden = currentGarden();
  if (!garden) {
    // Until the garden comes: a progress ring in the page's frame, so navigation works meanwhile.
    auto* waiting = new QWidget;
    auto* column = new QVBoxLayout(waiting);
    column->addStretch(1);
    column->addWidget(new BusyRing(scheduler_, 36, palette().highlight().color(), 3, waiting), 0, Qt::AlignCenter);
    column->addStretch(1);
    MainScaffoldOptions options;
    options.mainIndex = 2;
    options.body = waiting;
    FrameSubject subject;
    subject.gardenId = gardenId_;
    if (auto plan = pageFramePlan("GardenDetailPage", subject)) {
      options.mainIndex = plan->mainIndex;
      options.sectionDestinations = std::move(plan->section);
      options.sectionIndex = plan->sectionIndex;
    }
    Garden named;
    named.id = gardenId_;
    options.sectionBottomBar = new AppBottomBarGardenProfile(named, isOwningGarden_);
    auto* frame = new ResponsiveMainScaffold(std::move(options), this);
    frame->setObjectName(QStringLiteral("garden.detail.waiting"));
    shown_ = frame;
  } else {
    shown_ = buildFramed(*garden);
    shown_->setParent(this);
  }
  column_->addWidget(shown_);
  shown_->show();
}

QWidget* GardenDetailPage::buildFramed(const Garden& garden) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (garden.isContestGarden()) column->addWidget(detailPanelPlaceholder(QStringLiteral("ContestBudgetBar")));
  if (QWidget* header = buildHeader(garden)) column->addWidget(header);
  column->addWidget(buildTabBar());
  tabStack_ = new QStackedWidget;
  tabStack_->setObjectName(QStringLiteral("garden.tabs.view"));
  for (GardenTabId tab : visibleTabs_) tabStack_->addWidget(buildTab(tab, garden));
  if (tabIndex_ >= static_cast<int>(visibleTabs_.size())) tabIndex_ = 0;
  tabStack_->setCurrentIndex(tabIndex_);
  column->addWidget(tabStack_, 1);

  MainScaffoldOptions options;
  options.mainIndex = 2;
  options.body = body;
  options.appBar = buildAppBar(garden);
  if (garden.id) {
    options.sectionDestinations = gardenItemSectionDestinations(garden);
    options.sectionIndex = 0;
    options.sectionBottomBar = new AppBottomBarGardenProfile(garden, isOwningGarden_);
  }
  auto* frame = new ResponsiveMainScaffold(std::move(options));
  frame->setObjectName(QStringLiteral("garden.detail.frame"));
  return frame;
}

QWidget* GardenDetailPage::buildAppBar(const Garden& garden) {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 8, 4);
  auto* title = new QLabel(QString::fromStdString(garden.name));
  title->setObjectName(QStringLiteral("garden.title"));
  QFont font = title->font();
  font.setFamily(QStringLiteral("Merriweather"));
  font.setPixelSize(25);
  title->setFont(font);
  title->setAlignment(Qt::AlignCenter);
  row->addWidget(title, 1);
  std::vector<QWidget*> actions;
  const std::optional<int> level = GardenDetailRules::gatedLevel(roadmapState_, isSingleGarden());
  if (!garden.isContestGarden())
    if (QWidget* menu = createGardenPopupMenu(garden, planningVisible_, level, nullptr)) actions.push_back(menu);
  row->addWidget(new AppBarMessageActions(std::move(actions)));
  return bar;
}

std::vector<const Note*> GardenDetailPage::gardenNotes(bool withTask) const {
  std::vector<const Note*> notes;
  const std::vector<Note>* all = nullptr;
  std::visit([&all](const auto& state) { all = &state.notes; }, noteState_);
  const std::string id = std::to_string(gardenId_);
  if (all)
    for (const Note& note : *all)
      if (note.gardenId == id && note.task.has_value() == withTask) notes.push_back(&note);
  return notes;
}

std::vector<std::string> GardenDetailPage::headerPhotoUrls() const {
  std::vector<std::string> urls;
  const auto* loaded = std::get_if<NotesLoadSuccess>(&noteState_);
  if (!loaded) return urls;
  const std::string id = std::to_string(gardenId_);
  for (const Note& note : loaded->notes)
    if (note.gardenId == id)
      for (const NotePhoto& photo : note.photos) urls.push_back(storageImageAddress("note-photo/" + photo.photoPath));
  return urls;
}

QWidget* GardenDetailPage::buildHeader(const Garden& garden) {
  if (!std::holds_alternative<NotesLoadSuccess>(noteState_)) return nullptr;
  const std::vector<std::string> urls = headerPhotoUrls();
  const std::optional<int> level = GardenDetailRules::gatedLevel(roadmapState_, isSingleGarden());
  const GardenHeaderButtons buttons = GardenDetailRules::headerButtons(level);
  auto shared = std::make_shared<const Garden>(garden);

  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("garden.header"));
  header->setFixedHeight(kDetailHeaderHeight);
  auto* grid = new QGridLayout(header);
  grid->setContentsMargins(0, 0, 0, 0);
  // The note photos while online, else the garden type's photo; a photo that cannot be shown gives
  // way to the type's photo, and that to the logo.
  const bool online = deps_.isOnline && deps_.isOnline();
  std::optional<std::string> typePhoto;
  if (auto path = gardenTypePhotoPath(garden.gardenType)) typePhoto = path->toStdString();
  std::vector<std::optional<std::string>> photos;
  if (online)
    for (const std::string& url : urls) photos.emplace_back(url);
  if (photos.empty()) photos.push_back(typePhoto);
  SafeImageOptions imageOptions;
  imageOptions.fallbackPath = online && !urls.empty() && typePhoto ? *typePhoto : "assets/logos/Grovanthel_logo-solo2.png";
  imageOptions.height = kDetailHeaderHeight;
  imageOptions.fit = BoxFit::cover;
  grid->addWidget(new GardenHeaderPhotoCarousel(std::move(photos), imageOptions, scheduler_), 0, 0);

  auto* overlay = new QWidget;
  auto* rows = new QVBoxLayout(overlay);
  rows->setContentsMargins(10, 10, 10, 10);
  auto* top = new QHBoxLayout;
  auto* bottom = new QHBoxLayout;
  const auto named = [](QWidget* w, const char* id) {
    w->setObjectName(QString::fromLatin1(id));
    return w;
  };
  if (buttons.futureToggle) top->addWidget(named(createFutureModeToggleButton(nullptr), "garden.header.future"));
  top->addStretch(1);
  if (!urls.empty()) {
    top->addWidget(named(new CustomIconButton(glyphIcon(QStringLiteral(u"\u25A6")), QStringLiteral("tGALLERY"), [this, urls, shared] {
                           static_cast<void>(router().push(GalleryRoute(urls, 0, shared)));
                         }, QStringLiteral("garden.gallery")),
                         "garden.header.gallery"));
  }
  if (isOwningGarden_) {
    // Adding photos comes with the photo manager; until then the button opens its page.
    top->addWidget(named(new CustomIconButton(glyphIcon(QStringLiteral(u"\u2295")), QStringLiteral("tADD_PHOTOS"), [this, shared] {
                           static_cast<void>(router().push(GardenPhotoManagerRoute(shared)));
                         }),
                         "garden.header.addPhoto"));
  }
  rows->addLayout(top);
  rows->addStretch(1);
  if (roadmapState_.loaded && !roadmapState_.retired) {
    std::weak_ptr<Life> life = life_;
    auto* badgeRow = new QHBoxLayout;
    badgeRow->addStretch(1);
    badgeRow->addWidget(createGardenLevelBadge(roadmapState_, [this, life] {
      if (!life.expired()) spawn(scrollTo(Section::roadmap));
    }, nullptr));
    rows->addLayout(badgeRow);
  }
  if (buttons.swipe)
    bottom->addWidget(named(new CustomIconButton(glyphIcon(QStringLiteral(u"\u21C6")), QStringLiteral("tSWIPE_PLANTS"), [this, shared] {
                              static_cast<void>(router().push(PlantSwipeRoute(shared)));
                            }, QStringLiteral("garden.swipe")),
                            "garden.header.swipe"));
  bottom->addStretch(1);
  if (buttons.map) {
    std::weak_ptr<Life> life = life_;
    bottom->addWidget(named(new CustomIconButton(glyphIcon(QStringLiteral(u"\u2316")), QStringLiteral("tMAP"), [this, life, garden] {
                              spawnFn([this, life, garden]() -> Task<void> {
                                co_await openGardenMapOrDraw(this, garden, isOwningGarden_);
                                if (life.expired()) co_return;
                                co_await loadGardenLayers();
                              });
                            }),
                            "garden.header.map"));
  }
  if (buttons.exportButton)
    bottom->addWidget(named(new CustomIconButton(glyphIcon(QStringLiteral(u"\u2913")), QStringLiteral("tEXPORT"), [this, shared] {
                              static_cast<void>(router().push(GardenExportRoute(shared)));
                            }, QStringLiteral("garden.export")),
                            "garden.header.export"));
  rows->addLayout(bottom);
  grid->addWidget(overlay, 0, 0);

  if (width() < kDetailTwoColumnWidth) return header;
  auto* wide = new QWidget;
  auto* row = new QHBoxLayout(wide);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(header, 3);
  row->addWidget(detailPanelPlaceholder(QStringLiteral("GardenHeaderSidePanel")), 2);
  return wide;
}

QWidget* GardenDetailPage::buildTabBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("garden.tabs"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 8, 4);
  const std::optional<Garden> garden = currentGarden();
  for (std::size_t i = 0; i < visibleTabs_.size(); ++i) {
    const GardenTabId tab = visibleTabs_[i];
    std::string key;
    switch (tab) {
      case GardenTabId::dashboard: key = "tDASHBOARD"; break;
      case GardenTabId::plants:
        key = plantsTabTitle(bedsMode_ ? PlantsTabMode::beds : PlantsTabMode::plants, garden.value_or(Garden{}));
        break;
      case GardenTabId::notes: key = "tNOTES"; break;
      case GardenTabId::tasks: key = "tTASKS"; break;
    }
    auto* button = new QPushButton(qtr(key));
    button->setCheckable(true);
    button->setChecked(static_cast<int>(i) == tabIndex_);
    ui::setSemanticsLabel(button, detailTabId(tab), button->text());
    const int index = static_cast<int>(i);
    QObject::connect(button, &QPushButton::clicked, this, [this, index] { openTab(index); });
    row->addWidget(button, 1);
  }
  return bar;
}

QWidget* GardenDetailPage::buildTab(GardenTabId tab, const Garden& garden) {
  switch (tab) {
    case GardenTabId::dashboard: return buildDashboard(garden);
    case GardenTabId::plants: return buildPlantsTab(garden);
    case GardenTabId::notes: return buildNotesTab(garden, false);
    case GardenTabId::tasks: return buildNotesTab(garden, true);
  }
  return new QWidget;
}

QWidget* GardenDetailPage::buildPlantsTab(const Garden& garden) {
  std::vector<QWidget*> items;
  std::weak_ptr<Life> life = life_;
  const std::int64_t id = gardenId_;
  items.push_back(createPlantsTabModeSwitch(bedsMode_ ? PlantsTabMode::beds : PlantsTabMode::plants, garden,
                                            [this, life, id](PlantsTabMode mode) {
                                              if (life.expired()) return;
                                              bedsMode_ = mode == PlantsTabMode::beds;
                                              spawn(PlantsTabModeStore::write(static_cast<int>(id), mode));
                                              rebuild();
                                            },
                                            nullptr));
  if (bedsMode_) {
    items.push_back(detailPanelPlaceholder(QStringLiteral("BedsOverview")));
  } else {
    items.push_back(detailPanelPlaceholder(QStringLiteral("AddPlantActions")));
    items.push_back(createGardenFutureToggle(garden, [](const Garden&) {
      return detailPanelPlaceholder(QStringLiteral("GardenPlantsByTypeWidget"));
    }, nullptr));
    if (garden.gardenPlants.empty()) {
      QLabel* none = detailText("tNOPLANTSINGARDEN", 16);
      none->setObjectName(QStringLiteral("garden.plants.none"));
      none->setAlignment(Qt::AlignCenter);
      items.push_back(none);
    } else {
      items.push_back(detailExpansionTile(QStringLiteral("garden.plants.overview"), "tPLANTS_OVERVIEW",
                                          createGardenFutureToggle(garden, [](const Garden&) {
                                            return detailPanelPlaceholder(QStringLiteral("GardenPlantList"));
                                          }, nullptr),
                                          false));
    }
    if (garden.isContestGarden()) items.push_back(detailPanelPlaceholder(QStringLiteral("ContestForecastBars")));
    if (isOwningGarden_ && !garden.isContestGarden())
      items.push_back(detailButton(QStringLiteral("garden.plants.egoPlan"), "tEGO_PLAN_BUTTON", [] {
        logger().debug("The walking plan comes with the garden map");
      }));
    items.push_back(detailPanelPlaceholder(QStringLiteral("PlantsCarouselSwitchTile")));
    items.push_back(detailPanelPlaceholder(QStringLiteral("GardenAnimalsTable")));
    items.push_back(GardenPlantsTable(garden).build());
    if (deps_.appSettings && deps_.appSettings->uiMode() == UiMode::professional) {
      items.push_back(detailExpansionTile(QStringLiteral("garden.plants.gallery"), "tGALLERY",
                                          detailPanelPlaceholder(QStringLiteral("GardenPlantListGridPhotos")), false));
      items.push_back(detailExpansionTile(QStringLiteral("garden.plants.plan"), "tVIEWPLAN",
                                          detailPanelPlaceholder(QStringLiteral("GardenMapPage")), false));
    }
  }
  return detailScroll(detailColumnOf(items), QStringLiteral("garden.plants"));
}

QWidget* GardenDetailPage::buildNotesTab(const Garden& garden, bool tasks) {
  const std::vector<const Note*> notes = gardenNotes(tasks);
  const auto* loaded = std::get_if<NotesLoadSuccess>(&noteState_);
  const bool waiting = notes.empty() && (std::holds_alternative<NoteInitial>(noteState_) ||
                                         std::holds_alternative<NoteLoading>(noteState_) || (loaded && loaded->fromCache));
  const QString id = tasks ? QStringLiteral("garden.tasks") : QStringLiteral("garden.notes");
  std::vector<QWidget*> items;
  if (waiting) {
    items.push_back(new BusyRing(scheduler_, 36, palette().highlight().color(), 3));
    return detailScroll(detailColumnOf(items), id);
  }
  if (tasks) items.push_back(detailPanelPlaceholder(QStringLiteral("GardenSeasonTasksSection")));
  auto args = std::make_shared<NoteEditRouteArgs>();
  args->initialGardenId = std::to_string(gardenId_);
  args->gardenname = garden.name;
  items.push_back(detailButton(id + QStringLiteral(".add"), tasks ? "tADD_TASK" : "tADD_NOTE",
                               [this, args] { static_cast<void>(router().push(NoteEditRoute(*args))); }));
  auto* list = detailPanelPlaceholder(tasks ? QStringLiteral("GardenTasksWidget") : QStringLiteral("GardenNotesWidget"));
  list->setProperty("count", static_cast<int>(notes.size()));
  items.push_back(list);
  return detailScroll(detailColumnOf(items), id);
}

QWidget* GardenDetailPage::buildDashboard(const Garden& garden) {
  const bool single = isSingleGarden();
  const GardenRoadmapState& roadmap = roadmapState_;
  const auto unlocked = [&](GardenQuest q) { return GardenDetailRules::unlocked(roadmap, q, single); };
  std::weak_ptr<Life> life = life_;

  std::vector<QWidget*> left;
  if ((roadmap.retired || isStaff()) && planningVisible_) {
    auto* guide = new QWidget;
    auto* column = new QVBoxLayout(guide);
    auto* hideRow = new QHBoxLayout;
    hideRow->setContentsMargins(16, 0, 16, 0);
    hideRow->addWidget(detailText("tHIDE_GARDEN_PLANNING"), 1);
    auto* hide = new QCheckBox;
    ui::setSemanticsLabel(hide, QStringLiteral("garden.dashboard.hidePlanning"), qtr("tHIDE_GARDEN_PLANNING"));
    QObject::connect(hide, &QCheckBox::toggled, this, [this, life, hide](bool) {
      hide->setChecked(false);
      spawnFn([this, life]() -> Task<void> {
        co_await GardenPlanningVisibilityService::hide();
        if (life.expired()) co_return;
        planningVisible_ = false;
        rebuild();
      });
    });
    hideRow->addWidget(hide);
    column->addLayout(hideRow);
    column->addWidget(createGardenPlanningStepGuideWidget(
        [this, life](std::string stepId) -> Task<void> {
          if (life.expired()) co_return;
          co_await runPlanningStep(std::move(stepId));
        },
        nullptr));
    left.push_back(detailExpansionTile(QStringLiteral("garden.dashboard.planning"), "tGARDENPLANNING", guide, true));
  }
  const bool hasVisionQuest = std::find(roadmap.order.begin(), roadmap.order.end(), GardenQuest::vision) != roadmap.order.end();
  if (!hasVisionQuest || unlocked(GardenQuest::vision))
    left.push_back(detailExpansionTile(QStringLiteral("garden.dashboard.vision"), "tVISIONBOARD",
                                       detailPanelPlaceholder(QStringLiteral("GardenPlanningTileSwitcher")), false));
  {
    auto* summary = new QWidget;
    auto* column = new QVBoxLayout(summary);
    column->addWidget(detailText("tGARDENPLANTS_BY_TYPE"));
    column->addWidget(detailPanelPlaceholder(QStringLiteral("GardenPlantsByTypeWidget")));
    column->addWidget(detailText("tSUM_RATINGS"));
    column->addWidget(detailPanelPlaceholder(QStringLiteral("RatingRow")));
    auto* row = new QHBoxLayout;
    auto* visual = new QVBoxLayout;
    visual->addWidget(detailPanelPlaceholder(QStringLiteral("GardenSummaryVisual")));
    visual->addWidget(detailButton(QStringLiteral("garden.dashboard.edit"), "tEDITGARDEN", [this, life] {
      if (!life.expired()) spawn(editGarden());
    }));
    row->addLayout(visual, 3);
    auto* figures = detailPanelPlaceholder(QStringLiteral("GardenSummary"));
    figures->setProperty("layersLoading", layersLoading_);
    row->addWidget(figures, 2);
    column->addLayout(row);
    column->addWidget(detailExpansionTile(QStringLiteral("garden.dashboard.position"), "tPOSITION",
                                          detailPanelPlaceholder(QStringLiteral("GardenPositionTile")), false));
    if (garden.center()) {
      column->addWidget(detailPanelPlaceholder(QStringLiteral("LocationSummary")));
      column->addWidget(detailPanelPlaceholder(QStringLiteral("WindRoseCard")));
    }
    left.push_back(detailExpansionTile(QStringLiteral("garden.dashboard.summary"), "tSUMMARY", summary, true));
  }

  std::vector<QWidget*> right;
  if (unlocked(GardenQuest::plants)) {
    auto* calendar = new QWidget;
    auto* column = new QVBoxLayout(calendar);
    const int phase = getSeasonPhaseForGarden(garden);
    auto* season = detailButton(QStringLiteral("garden.dashboard.season"), "tCURRENTSEASON", [this, life, garden] {
      spawnFn([this, life, garden]() -> Task<void> {
        const std::optional<Garden> changed = co_await showSeasonStartPickerDialog(this, garden);
        if (!changed || life.expired()) co_return;
        logger().debug("Dialog returned updated garden: " + std::to_string(changed->id.value_or(0)) + " - " + changed->name);
        if (deps_.gardenBloc) deps_.gardenBloc->add(EditGardenEvent{*changed, false});
      });
    });
    season->setText(qtr("tCURRENTSEASON") + QStringLiteral(": ") + qtr(getSeasonPhaseKey(phase)));
    season->setStyleSheet(QStringLiteral("QPushButton { border: 4px solid %1; border-radius: 8px; padding: 6px; }")
                              .arg(detailSeasonColor(phase).name()));
    column->addWidget(season);
    column->addWidget(detailPanelPlaceholder(QStringLiteral("GardenCalendarWidget")));
    column->addWidget(detailPanelPlaceholder(QStringLiteral("BlossomColorBarFromGardenPlants")));
    column->addWidget(detailPanelPlaceholder(QStringLiteral("YearCalendarEntryRow")));
    column->addWidget(createRecentGardenEventsWidget(static_cast<int>(gardenId_), 10, false, nullptr));
    QWidget* tile = detailExpansionTile(QStringLiteral("garden.dashboard.calendar"), "tCALENDAR", calendar,
                                        gardenCalendarExpanded(), [this, life](bool open) {
                                          gardenCalendarExpanded() = open;
                                          if (open && !life.expired()) markPanelExplored("calendar");
                                        });
    calendarSection_ = tile;
    right.push_back(tile);

    auto* food = new QWidget;
    auto* foodColumn = new QVBoxLayout(food);
    for (const char* name : {"GardenSelfSufficiencyFood", "YieldProjectionPanel", "SelfSufficiencyHeading",
                             "GardenSelfSufficiency", "GardenFirewoodPanel", "TimeMoneyLoader"}) {
      const QString panel = QString::fromLatin1(name);
      foodColumn->addWidget(createGardenFutureToggle(garden, [panel](const Garden&) {
        return detailPanelPlaceholder(panel);
      }, nullptr));
    }
    right.push_back(detailExpansionTile(QStringLiteral("garden.dashboard.selfsuff"), "tSELF_SUFFICIENCY", food, false,
                                        [this, life](bool open) {
                                          if (open && !life.expired()) markPanelExplored("selfsuff");
                                        }));
  }
  if (!garden.isContestGarden()) {
    if (unlocked(GardenQuest::explore)) {
      auto* awards = detailPanelPlaceholder(QStringLiteral("GardenAwardsProgressSection"));
      right.push_back(awards);
      right.push_back(detailPanelPlaceholder(QStringLiteral("ShowAwardsButton")));
    }
    QString created;
    if (garden.creationDate) {
      const QString iso = QString::fromStdString(garden.creationDate->toLocal().toIso8601String());
      const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
      created = at.isValid() ? QLocale().toString(at, QLocale::ShortFormat) : iso;
    }
    auto* createdRow = new QLabel(qtr("tCREATED_AT") + QStringLiteral(" : ") + created);
    createdRow->setObjectName(QStringLiteral("garden.dashboard.created"));
    right.push_back(createdRow);
  }
  if (!single && !garden.isContestGarden()) {
    const bool isMain = UserPreferences::instance().isInitialized() &&
                        UserPreferences::instance().getMainGardenId() == std::to_string(gardenId_);
    right.push_back(detailButton(QStringLiteral("garden.dashboard.mainGarden"),
                                 isMain ? "tRemoveMainGarden" : "tMakeMainGarden",
                                 [this, life, isMain] {
                                   if (!life.expired()) toggleMainGarden(!isMain);
                                 }));
  }

  std::vector<QWidget*> items;
  if (!garden.isContestGarden() && !garden.gardenPlants.empty())
    items.push_back(detailPanelPlaceholder(QStringLiteral("GardenScorePanel")));
  if (garden.isContestGarden()) items.push_back(detailPanelPlaceholder(QStringLiteral("ContestScorePanel")));
  if (!garden.gardenPlants.empty()) items.push_back(detailPanelPlaceholder(QStringLiteral("GardenBiodiversityPanel")));
  auto* lists = new QWidget;
  lists->setObjectName(QStringLiteral("garden.dashboard.lists"));
  const bool twoColumns = width() >= kDetailTwoColumnWidth;
  lists->setProperty("twoColumns", twoColumns);
  QBoxLayout* listLayout = twoColumns ? static_cast<QBoxLayout*>(new QHBoxLayout(lists)) : new QVBoxLayout(lists);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(detailColumnOf(left), 1);
  listLayout->addWidget(detailColumnOf(right), 1);
  items.push_back(lists);
  if (!garden.isContestGarden() && roadmap.loaded && !roadmap.retired) {
    GardenRoadmapViewCallbacks callbacks;
    callbacks.onQuestTap = [this, life](GardenQuest quest) {
      if (!life.expired()) spawn(runQuest(quest));
    };
    callbacks.onLearnMore = [this, life] {
      if (!life.expired()) static_cast<void>(router().push(LearnRoute()));
    };
    callbacks.onRetire = [this, life] {
      if (!life.expired() && deps_.roadmap) spawn(deps_.roadmap->retire());
    };
    callbacks.onSkip = [this, life] {
      if (!life.expired()) spawn(skipRoadmap());
    };
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("garden.dashboard.roadmap"));
    auto* column = new QVBoxLayout(section);
    column->addWidget(createGardenRoadmapView(roadmap, garden.gardenType, std::move(callbacks), deps_.rewardAmount, single,
                                              nullptr));
    roadmapSection_ = section;
    items.push_back(section);
  }
  auto* scroll = detailScroll(detailColumnOf(items), QStringLiteral("garden.dashboard"));
  dashboardScroll_ = static_cast<QScrollArea*>(scroll);
  return scroll;
}

}  // namespace grv

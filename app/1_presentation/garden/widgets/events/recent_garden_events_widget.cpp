#include "app/1_presentation/garden/widgets/events/recent_garden_events_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "app/1_presentation/core/images/safe_image.h"
#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/core/widgets/busy_ring.h"
#include "app/1_presentation/core/widgets/custom_expandable_header.h"
#include "app/1_presentation/core/widgets/tappable.h"
#include "app/1_presentation/plants/plant_image_widget.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/result/result_cubit.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/recent_garden_event.h"
#include "app/3_domain/usecases/get_plant_by_id.h"
#include "app/4_infrastructure/repositories/recent_garden_events_repository.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr int kEventTileWidth = 110;
constexpr int kEventTileHeight = 85;

constexpr std::array<std::pair<const char*, RecentEventType>, 8> kRecentEventTypes{{
    {"blossom_start", {"blossom", "tBlossomStart"}},
    {"blossom_end", {"blossom", "tBlossomEnd"}},
    {"fruit_start", {"fruit", "tFruitStart"}},
    {"fruit_end", {"fruit", "tFruitEnd"}},
    {"cuttings", {"plantcare", "tCuttings"}},
    {"pruning", {"plantcare", "tPruning"}},
    {"layering", {"plantcare", "tLayering"}},
    {"grafting", {"plantcare", "tGrafting"}},
}};

// The picture of a plant for an event: its blossom or fruit photo for those events, else its
// main picture.
PlantImageOptions recentEventPicture(const Plant& plant, const std::string& eventType) {
  PlantImageOptions options;
  options.width = kEventTileWidth;
  options.height = kEventTileHeight;
  options.fit = BoxFit::cover;
  auto firstOf = [](const std::vector<std::string>& urls, const std::optional<std::string>& single) {
    if (!urls.empty() && !urls.front().empty()) return std::optional<std::string>(urls.front());
    if (single && !single->empty()) return single;
    return std::optional<std::string>();
  };
  std::optional<std::string> special;
  if (eventType.find("blossom") != std::string::npos) {
    special = firstOf(plant.image_blossom_feminine_url, plant.image_blossom_feminine);
    if (!special) special = firstOf(plant.image_blossom_masculine_url, plant.image_blossom_masculine);
    if (special) options.slot = "blossom";
  } else if (eventType.find("fruit") != std::string::npos) {
    special = firstOf(plant.image_fruit_url, plant.image_fruit);
    if (special) options.slot = "fruit";
  }
  options.imageUrl = special;
  return options;
}

QLabel* recentEventLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

struct RecentGardenEventsWidget::Loaded {
  std::vector<RecentGardenEvent> events;
  std::vector<std::pair<std::int64_t, Plant>> plants;  // in the order first named
  const Plant* plant(std::optional<std::int64_t> id) const {
    if (!id) return nullptr;
    for (const auto& [plantId, plant] : plants)
      if (plantId == *id) return &plant;
    return nullptr;
  }
};

const RecentEventType* recentEventTypeOf(const std::string& eventType) {
  for (const auto& [type, entry] : kRecentEventTypes)
    if (eventType == type) return &entry;
  return nullptr;
}

RecentGardenEventsWidget::Deps RecentGardenEventsWidget::appDeps() {
  Deps deps;
  if (sl().isRegistered<RecentGardenEventsRepository>()) deps.events = sl().get<RecentGardenEventsRepository>();
  if (sl().isRegistered<GetPlantById>()) deps.plants = sl().get<GetPlantById>();
  if (AppScope* scope = AppScope::current()) deps.results = scope->resultCubit();
  return deps;
}

QWidget* createRecentGardenEventsWidget(int gardenId, int maxEvents, bool publicEvents, QWidget* parent) {
  return new RecentGardenEventsWidget(RecentGardenEventsWidget::appDeps(), gardenId, maxEvents, publicEvents, parent);
}

RecentGardenEventsWidget::RecentGardenEventsWidget(Deps deps, std::int64_t gardenId, int maxEvents, bool publicEvents,
                                                   QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)) {
  setObjectName("recentEvents");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Scheduler& clock = deps_.scheduler ? *deps_.scheduler : scheduler();
  spinner_ = new BusyRing(clock, 32, ui::currentTheme().colors.primary, 3, this);
  spinner_->setObjectName("recentEvents.loading");
  layout->addWidget(spinner_, 0, Qt::AlignCenter);
  load(gardenId, maxEvents, publicEvents);
}

RecentGardenEventsWidget::~RecentGardenEventsWidget() = default;

int RecentGardenEventsWidget::eventCount() const { return loaded_ ? static_cast<int>(loaded_->events.size()) : 0; }

std::vector<std::int64_t> RecentGardenEventsWidget::loadedPlantIds() const {
  std::vector<std::int64_t> ids;
  if (loaded_)
    for (const auto& entry : loaded_->plants) ids.push_back(entry.first);
  return ids;
}

void RecentGardenEventsWidget::load(std::int64_t gardenId, int maxEvents, bool publicEvents) {
  QPointer<RecentGardenEventsWidget> self(this);
  std::shared_ptr<RecentGardenEventsRepository> events = deps_.events;
  std::shared_ptr<GetPlantById> plants = deps_.plants;
  spawnFn([self, events, plants, gardenId, maxEvents, publicEvents]() -> Task<void> {
    auto loaded = std::make_shared<Loaded>();
    if (events) {
      if (publicEvents)
        loaded->events = co_await events->loadRecentEventsForPublicGarden(gardenId, maxEvents);
      else
        loaded->events = co_await events->loadRecentEventsForPrivateGarden(gardenId, maxEvents);
    } else {
      logger().debug("Recent garden events: no repository registered");
    }
    for (const RecentGardenEvent& event : loaded->events) {
      if (!self) co_return;
      if (!event.plantId || loaded->plant(event.plantId) || !plants) continue;
      const std::int64_t id = *event.plantId;
      std::function<void(Completion<Result<Plant, DBFailure>>)> call = [plants, id](auto done) {
        plants->call(id, std::move(done));
      };
      Result<Plant, DBFailure> plant = co_await awaitCallback(std::move(call));
      if (plant)
        loaded->plants.emplace_back(id, std::move(*plant));
      else
        logger().info("Plant load failed " + std::to_string(id));
    }
    if (!self) co_return;
    self->present(std::move(loaded));
  });
}

void RecentGardenEventsWidget::present(std::shared_ptr<Loaded> loaded) {
  loaded_ = std::move(loaded);
  loading_ = false;
  delete spinner_;
  spinner_ = nullptr;
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  if (loaded_->events.empty()) {
    auto* empty = recentEventLabel(qtr("NO_RECENT_EVENTS"), this);
    empty->setAlignment(Qt::AlignCenter);
    ui::setSemanticsLabel(empty, "recentEvents.empty", empty->text(), false);
    layout->addWidget(empty);
    return;
  }
  auto* header = new QWidget;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(8);
  headerRow->addWidget(recentEventLabel(QString::fromUtf8("\xF0\x9F\x95\x93"), header));  // the timeline's clock
  auto* title = recentEventLabel(qtr("tRecentGardenActivity"), header);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  ui::setSemanticsLabel(title, "recentEvents.title", title->text(), false);
  headerRow->addWidget(title, 1);
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(12);
  for (const RecentGardenEvent& event : loaded_->events) rows->addWidget(buildRow(event, body));
  ExpandableHeaderOptions options;
  options.duration = std::chrono::milliseconds(200);
  Scheduler& clock = deps_.scheduler ? *deps_.scheduler : scheduler();
  auto* section = new CustomExpandableHeader(header, body, options, clock, this);
  section->setObjectName("recentEvents.section");
  layout->addWidget(section);
}

QWidget* RecentGardenEventsWidget::buildTile(const RecentGardenEvent& event, QWidget* parent) {
  const Plant* plant = loaded_->plant(event.plantId);
  if (!plant) {
    auto* tile = new QFrame(parent);
    tile->setObjectName("recentEvents.unknownTile");
    tile->setFixedSize(kEventTileWidth, kEventTileHeight);
    tile->setStyleSheet("QFrame { background: #e0e0e0; border-radius: 14px; }");
    return tile;
  }
  auto* image = new PlantImageWidget(*plant, recentEventPicture(*plant, event.eventType));
  image->setFixedSize(kEventTileWidth, kEventTileHeight);
  const std::int64_t plantId = plant->id;
  QPointer<RecentGardenEventsWidget> self(this);
  QWidget* tile = tappable(image, QStringLiteral("recentEvents.tile.%1").arg(event.id), [self, plantId] {
    if (self) self->openPlant(plantId);
  });
  tile->setParent(parent);
  tile->setFixedSize(kEventTileWidth, kEventTileHeight);
  return tile;
}

QWidget* RecentGardenEventsWidget::buildRow(const RecentGardenEvent& event, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName("recentEvents.row");
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  line->addWidget(buildTile(event, row), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  const RecentEventType* type = recentEventTypeOf(event.eventType);
  if (type) head->addWidget(assetOrEmpty(std::string("assets/images/") + type->icon + ".png", 18, 18, row));
  auto* typeLabel = recentEventLabel(type ? qtr(type->key) : QString::fromStdString(event.eventType), row);
  typeLabel->setObjectName("recentEvents.type");
  head->addWidget(typeLabel);
  const DateTime local = event.eventDate.toLocal();
  auto* date = recentEventLabel(QStringLiteral("%1.%2.%3")
                                    .arg(local.day(), 2, 10, QLatin1Char('0'))
                                    .arg(local.month(), 2, 10, QLatin1Char('0'))
                                    .arg(local.year(), 4, 10, QLatin1Char('0')),
                                row);
  date->setObjectName("recentEvents.date");
  date->setStyleSheet("color: " + ui::cssColor(ui::currentTheme().colors.onSurfaceVariant) + ";");
  head->addWidget(date);
  head->addStretch(1);
  text->addLayout(head);
  const Plant* plant = loaded_->plant(event.plantId);
  auto* name = recentEventLabel(plant ? QString::fromStdString(plant->name_common) : qtr("tUnknownPlant"), row);
  name->setObjectName("recentEvents.plant");
  text->addWidget(name);
  if (event.note && !event.note->empty()) {
    auto* note = recentEventLabel(QString::fromStdString(*event.note), row);
    note->setObjectName("recentEvents.note");
    note->setWordWrap(true);
    note->setMaximumHeight(note->fontMetrics().lineSpacing() * 3 + 2);  // at most three lines
    text->addWidget(note);
  }
  if (event.gpNick && !event.gpNick->empty()) {
    auto* nick = recentEventLabel(QString::fromStdString(*event.gpNick), row);
    nick->setObjectName("recentEvents.nickname");
    QFont italic = nick->font();
    italic.setItalic(true);
    nick->setFont(italic);
    nick->setStyleSheet("color: " + ui::cssColor(ui::currentTheme().colors.onSurfaceVariant) + ";");
    text->addWidget(nick);
  }
  text->addStretch(1);
  line->addLayout(text, 1);
  return row;
}

void RecentGardenEventsWidget::openPlant(std::int64_t plantId) {
  if (!loaded_) return;
  const Plant* tapped = loaded_->plant(plantId);
  if (!tapped) return;
  std::vector<std::shared_ptr<const Plant>> plants;
  std::int64_t index = 0;
  for (const auto& [id, plant] : loaded_->plants) {
    if (id == plantId) index = static_cast<std::int64_t>(plants.size());
    plants.push_back(std::make_shared<const Plant>(plant));
  }
  if (deps_.results) deps_.results->selectPlant(*tapped);
  Router& router = deps_.router ? *deps_.router : routerOf(this);
  DetailsRouteWithRouteView route(std::move(plants), index, false);
  const PageRouteInfo* current = router.current();
  auto opened = current && current->name == "DetailsRoute" ? router.replace(std::move(route)) : router.push(std::move(route));
  if (!opened) logger().error("Plant pages could not be opened", opened.error().message);
}

}  // namespace grv

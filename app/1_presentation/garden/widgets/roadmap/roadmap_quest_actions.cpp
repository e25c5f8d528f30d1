#include "app/1_presentation/garden/widgets/roadmap/roadmap_quest_actions.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <vector>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/open_garden_map.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_tiles.h"
#include "app/1_presentation/garden/widgets/roadmap/garden_quest_ui.h"
#include "app/1_presentation/garden/widgets/roadmap/roadmap_painting.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr const char* kPublishDeclined = "__decline__";
// The public levels offered, in this order; none is marked.
std::vector<std::string> publishOptions() { return {"public1_view", "public2_vision", "public3_events", "public4_geodata"}; }

// ---- sheets ----

struct RoadmapSheet {
  QPointer<ui::OverlayHost> host;
  QPointer<QFrame> panel;
  Completer<std::optional<std::string>> answer;

  void close(std::optional<std::string> value) {
    if (host && panel && host->isTopModal(panel)) host->closeModal(panel);
    answer.complete(std::move(value));
  }
};

// A bottom sheet with a drag handle; `build` fills it and may close it with an answer. None
// opens without a host (the answer is then none at once).
std::shared_ptr<RoadmapSheet> openRoadmapSheet(QWidget* context, const QString& id, const QString& label,
                                               const std::function<void(QFrame*, QVBoxLayout*, std::shared_ptr<RoadmapSheet>)>& build) {
  auto sheet = std::make_shared<RoadmapSheet>();
  sheet->host = context ? ui::OverlayHost::of(context) : nullptr;
  if (!sheet->host) {
    sheet->answer.complete(std::nullopt);
    return sheet;
  }
  auto* panel = new QFrame;
  panel->setProperty("role", "sheet");
  ui::setSemanticsLabel(panel, id, label, false);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(20, 12, 20, 20);
  layout->setSpacing(0);
  auto* handle = new QFrame(panel);
  handle->setFixedSize(36, 4);
  handle->setStyleSheet("background: rgba(128, 128, 128, 0.5); border-radius: 2px;");
  layout->addWidget(handle, 0, Qt::AlignHCenter);
  layout->addSpacing(14);
  sheet->panel = panel;
  build(panel, layout, sheet);
  std::weak_ptr<RoadmapSheet> weak = sheet;
  QObject::connect(panel, &QObject::destroyed, [weak] {
    if (auto s = weak.lock()) s->answer.complete(std::nullopt);
  });
  ui::ModalOptions modal;
  modal.bottomSheet = true;
  modal.maxWidth = 640;
  modal.semanticsId = id;
  sheet->host->openModal(panel, modal, [weak] {
    if (auto s = weak.lock()) s->answer.complete(std::nullopt);
  });
  return sheet;
}

QLabel* roadmapSheetLabel(const QString& text, QWidget* parent, const QString& css) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setStyleSheet(css);
  return label;
}

QPushButton* roadmapSheetButton(const QString& id, const QString& text, QWidget* parent, std::shared_ptr<RoadmapSheet> sheet,
                                std::optional<std::string> answer) {
  auto* button = new QPushButton(text, parent);
  ui::setSemanticsLabel(button, id, text);
  button->setMinimumHeight(44);
  std::weak_ptr<RoadmapSheet> weak = sheet;
  QObject::connect(button, &QPushButton::clicked, button, [weak, answer] {
    if (auto s = weak.lock()) s->close(answer);
  });
  return button;
}

// A disc with a symbol, as the level-up and intro sheets show it.
class RoadmapDisc : public QWidget {
 public:
  RoadmapDisc(int size, QColor color, QString glyph, QWidget* parent)
      : QWidget(parent), color_(color), glyph_(std::move(glyph)) {
    setFixedSize(size, size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::withOpacity(color_, 0.15));
    p.drawEllipse(QRectF(rect()));
    const double icon = width() / 2.0;
    paintRoadmapGlyph(p, QRectF((width() - icon) / 2.0, (height() - icon) / 2.0, icon, icon), color_, glyph_);
  }

 private:
  QColor color_;
  QString glyph_;
};

class RoadmapOpenPadlock : public QWidget {
 public:
  RoadmapOpenPadlock(QColor color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(18, 18); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRoadmapPadlock(p, QRectF(rect()), color_, true);
  }

 private:
  QColor color_;
};

// ---- quest steps ----

// Pushes the route on the router and waits until it is popped (its result) or the context goes.
Task<std::optional<Json>> pushRoadmapRoute(QWidget* context, Router* router, PageRouteInfo route) {
  Completer<std::optional<Json>> popped;
  Router& shown = router ? *router : routerOf(context);
  const auto pushed = shown.push(std::move(route), [popped](const std::optional<Json>& result) mutable { popped.complete(result); });
  if (!pushed || !*pushed) {
    if (!pushed) logger().error("Roadmap: a page could not be opened: " + pushed.error().message);
    co_return std::nullopt;
  }
  if (context)
    QObject::connect(context, &QObject::destroyed, [popped]() mutable { popped.complete(std::nullopt); });
  co_return co_await popped.future();
}

// The shared question: "skip", "draw" or none when dismissed.
Task<std::optional<std::string>> askSkipOrDraw(QWidget* context, QString id, std::string bodyKey, std::string drawKey,
                                               std::string skipKey, std::string titleKey) {
  DialogSpec spec;
  spec.id = id;
  spec.title = qtr(titleKey);
  spec.text = qtr(bodyKey);
  spec.actions = {DialogAction{id + ".skip", qtr(skipKey), DialogAction::Style::text, 1},
                  DialogAction{id + ".draw", qtr(drawKey), DialogAction::Style::filled, 2}};
  const int answer = co_await showChoiceDialog(context, std::move(spec));
  if (answer == 1) co_return std::string("skip");
  if (answer == 2) co_return std::string("draw");
  co_return std::nullopt;
}

struct MapQuestQuestion {
  const char* id;
  const char* titleKey;
  const char* bodyKey;
  const char* skipKey;
  const char* drawKey;
  const char* skipFlag;
};

const MapQuestQuestion* mapQuestQuestion(GardenQuest quest) {
  static const MapQuestQuestion house{"roadmap.ask.house", "tGQUEST_HOUSE_ASK_TITLE", "tGQUEST_HOUSE_ASK_BODY", "tGQUEST_HOUSE_ASK_NONE", "tGQUEST_HOUSE_ASK_DRAW", "house_skipped"};
  static const MapQuestQuestion entry{"roadmap.ask.entry", "tGQUEST_ENTRY_ASK_TITLE", "tGQUEST_ENTRY_ASK_BODY", "tGQUEST_ENTRY_ASK_NONE", "tGQUEST_ENTRY_ASK_PLACE", "entry_skipped"};
  static const MapQuestQuestion paths{"roadmap.ask.paths", "tGQUEST_PATHS_ASK_TITLE", "tGQUEST_PATHS_ASK_BODY", "tGQUEST_PATHS_ASK_NONE", "tGQUEST_PATHS_ASK_DRAW", "paths_skipped"};
  switch (quest) {
    case GardenQuest::house: return &house;
    case GardenQuest::entry: return &entry;
    case GardenQuest::paths: return &paths;
    default: return nullptr;
  }
}

bool mayAskFirst(const GardenRoadmapState& state, GardenQuest quest) {
  switch (quest) {
    case GardenQuest::house: return state.canSkipHouse;
    case GardenQuest::entry: return state.canSkipEntry;
    case GardenQuest::paths: return state.canSkipPaths;
    default: return false;
  }
}

Task<void> runMapQuest(QWidget* context, GardenQuest quest, std::shared_ptr<GardenRoadmapCubit> cubit, Garden garden) {
  QPointer<QWidget> page = context;
  const MapQuestQuestion* question = mapQuestQuestion(quest);
  if (!question || !cubit || !mayAskFirst(cubit->state(), quest)) {
    co_await openGardenMapOrDraw(context, std::move(garden));
    co_return;
  }
  const auto answer =
      co_await askSkipOrDraw(context, question->id, question->bodyKey, question->drawKey, question->skipKey, question->titleKey);
  if (answer == "skip") {
    co_await cubit->setFlag(question->skipFlag);
  } else if (answer == "draw" && page) {
    co_await openGardenMapOrDraw(page, std::move(garden));
  }
}

Task<void> showPublishSheet(QWidget* context, std::shared_ptr<GardenRoadmapCubit> cubit, Garden garden, RoadmapQuestDeps deps) {
  auto sheet = openRoadmapSheet(context, "roadmap.publish-sheet", qtr("tGQUEST_PUBLISH_SHEET_TITLE"),
                                [](QFrame* panel, QVBoxLayout* layout, std::shared_ptr<RoadmapSheet> s) {
                                  const auto& colors = ui::currentTheme().colors;
                                  layout->addWidget(roadmapSheetLabel(qtr("tGQUEST_PUBLISH_SHEET_TITLE"), panel, "font-size: 20px;"));
                                  layout->addSpacing(4);
                                  layout->addWidget(roadmapSheetLabel(qtr("tGQUEST_PUBLISH_SHEET_BODY"), panel,
                                                                      "color: " + ui::cssColor(colors.onSurfaceVariant) + ";"));
                                  layout->addSpacing(16);
                                  auto* scroll = new QScrollArea(panel);
                                  scroll->setWidgetResizable(true);
                                  scroll->setFrameShape(QFrame::NoFrame);
                                  scroll->setStyleSheet("QScrollArea { background: transparent; }");
                                  std::weak_ptr<RoadmapSheet> weak = s;
                                  auto* tiles = new GardenVisibilityTiles(publishOptions(), std::string(), [weak](const std::string& option) {
                                    if (auto open = weak.lock()) open->close(option);
                                  });
                                  scroll->setWidget(tiles);
                                  layout->addWidget(scroll);
                                  layout->addSpacing(4);
                                  auto* later = roadmapSheetButton("roadmap.publish-sheet.later", qtr("tGQUEST_PUBLISH_LATER"), panel, s,
                                                                   std::string(kPublishDeclined));
                                  later->setProperty("variant", "text");
                                  layout->addWidget(later, 0, Qt::AlignRight);
                                });
  const std::optional<std::string> answer = co_await sheet->answer.future();
  if (!answer) co_return;
  if (*answer == kPublishDeclined) {
    if (cubit) co_await cubit->setFlag("publish_declined");
    co_return;
  }
  GardenPatch patch;
  patch.publicVisibility = *answer;
  Garden published = garden.copyWith(patch);
  if (deps.saveGarden) {
    deps.saveGarden(std::move(published));
    co_return;
  }
  AppScope* scope = AppScope::current();
  if (!scope || !scope->gardenBloc()) {
    logger().error("Roadmap: the garden could not be published: no garden state holder");
    co_return;
  }
  EditGardenEvent edit;
  edit.garden = std::move(published);
  edit.overrideSimulation = false;
  scope->gardenBloc()->add(std::move(edit));
}

std::string roadmapToday() {
  const DateTime now = DateTime::now().toLocal();
  const QDate date(now.year(), now.month(), now.day());
  QString format = translations().locale().dateFormat(QLocale::ShortFormat);
  if (!format.contains("yyyy")) format.replace("yy", "yyyy");
  return translations().locale().toString(date, format).toStdString();
}

}  // namespace

Task<void> runGardenQuestAction(QWidget* context, GardenQuest quest, std::shared_ptr<GardenRoadmapCubit> cubit, Garden garden,
                                std::optional<std::string> userId) {
  RoadmapQuestDeps deps;
  co_await runGardenQuestAction(context, quest, std::move(cubit), std::move(garden), std::move(userId), std::move(deps));
}

Task<void> runGardenQuestAction(QWidget* context, GardenQuest quest, std::shared_ptr<GardenRoadmapCubit> cubit, Garden garden,
                                std::optional<std::string> userId, RoadmapQuestDeps deps) {
  switch (quest) {
    case GardenQuest::vision: {
      if (!userId || userId->empty() || !garden.id) co_return;
      VisionWizardRoute route(*garden.id, *userId);
      (void)co_await pushRoadmapRoute(context, deps.router, std::move(route));
      if (cubit) co_await cubit->reloadFlags();
      co_return;
    }
    case GardenQuest::realityCheck: {
      NoteEditRouteArgs args;
      if (garden.id) args.initialGardenId = std::to_string(*garden.id);
      args.gardenname = garden.name;
      args.initialTitle = tr("tGQUEST_REALITY_NOTE_TITLE", {{"date", roadmapToday()}});
      args.initialContent = tr("tGQUEST_REALITY_NOTE_TEMPLATE", {{"type", gardenTypeDativeMy(garden.gardenType)}});
      NoteEditRoute route(std::move(args));
      const std::optional<Json> saved = co_await pushRoadmapRoute(context, deps.router, std::move(route));
      if (saved && saved->is_boolean() && saved->get<bool>() && cubit) co_await cubit->setFlag("reality_check");
      co_return;
    }
    case GardenQuest::house:
    case GardenQuest::entry:
    case GardenQuest::paths:
      co_await runMapQuest(context, quest, std::move(cubit), std::move(garden));
      co_return;
    case GardenQuest::plants: {
      AddPlantsRoute route(std::make_shared<const Garden>(std::move(garden)));
      (void)co_await pushRoadmapRoute(context, deps.router, std::move(route));
      co_return;
    }
    case GardenQuest::explore:
      co_return;  // the page scrolls to its calendar itself
    case GardenQuest::publish:
      co_await showPublishSheet(context, std::move(cubit), std::move(garden), std::move(deps));
      co_return;
  }
}

Task<bool> showRoadmapSkipDialog(QWidget* context, int rewardAmount) {
  DialogSpec spec;
  spec.id = "roadmap.skip-dialog";
  spec.title = qtr("tGQUEST_SKIP_TITLE");
  spec.text = qtr("tGQUEST_SKIP_BODY", {{"quibets", std::to_string(rewardAmount)}});
  spec.dismissAnswer = 0;
  spec.actions = {DialogAction{"roadmap.skip-dialog.yes", qtr("tGQUEST_SKIP_YES"), DialogAction::Style::text, 1},
                  DialogAction{"roadmap.skip-dialog.no", qtr("tGQUEST_SKIP_NO"), DialogAction::Style::filled, 0}};
  const int answer = co_await showChoiceDialog(context, std::move(spec));
  co_return answer == 1;
}

Task<void> showGardenLevelUpSheet(QWidget* context, int level, GardenQuest quest) {
  const GardenQuestUi u = gardenQuestUi(quest);
  const QString title = qtr("tGQUEST_LEVELUP_TITLE", {{"level", std::to_string(level)}});
  auto sheet = openRoadmapSheet(context, "roadmap.levelup-sheet", title, [&](QFrame* panel, QVBoxLayout* layout, std::shared_ptr<RoadmapSheet> s) {
    layout->addWidget(new RoadmapDisc(76, u.accent, u.symbol, panel), 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto* heading = roadmapSheetLabel(title, panel, "font-size: 22px; font-weight: bold;");
    heading->setAlignment(Qt::AlignCenter);
    ui::setSemanticsLabel(heading, "roadmap.levelup-sheet.title", heading->text(), false);
    layout->addWidget(heading);
    layout->addSpacing(8);
    auto* reward = new QFrame(panel);
    reward->setStyleSheet("QFrame { background: " + ui::cssColor(ui::withOpacity(u.accent, 0.1)) + "; border-radius: 12px; }");
    auto* rewardRow = new QHBoxLayout(reward);
    rewardRow->setContentsMargins(14, 10, 14, 10);
    rewardRow->setSpacing(8);
    rewardRow->addWidget(new RoadmapOpenPadlock(u.accent, reward));
    auto* rewardText = roadmapSheetLabel(qtr(u.rewardKey), reward, "font-size: 14px; background: transparent; color: " + ui::cssColor(u.accent) + ";");
    ui::setSemanticsLabel(rewardText, "roadmap.levelup-sheet.reward", rewardText->text(), false);
    rewardRow->addWidget(rewardText, 1);
    layout->addWidget(reward, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(roadmapSheetButton("roadmap.levelup-sheet.continue", qtr("tGQUEST_LEVELUP_CONTINUE"), panel, s, std::nullopt));
  });
  (void)co_await sheet->answer.future();
}

Task<void> showRoadmapIntroSheet(QWidget* context, GardenRoadmapState state) {
  const QString title = qtr("tGQUEST_INTRO_TITLE");
  const int level = state.level();
  const int total = static_cast<int>(state.order.size());
  auto sheet = openRoadmapSheet(context, "roadmap.intro-sheet", title, [&](QFrame* panel, QVBoxLayout* layout, std::shared_ptr<RoadmapSheet> s) {
    const auto& colors = ui::currentTheme().colors;
    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    head->addWidget(new RoadmapDisc(52, roadmapAmber(), QStringLiteral("\u2317"), panel));  // a map
    head->addWidget(roadmapSheetLabel(title, panel, "font-size: 20px; font-weight: bold;"), 1);
    layout->addLayout(head);
    layout->addSpacing(14);
    layout->addWidget(roadmapSheetLabel(qtr("tGQUEST_INTRO_BODY"), panel, "color: " + ui::cssColor(colors.onSurfaceVariant) + ";"));
    layout->addSpacing(16);
    auto* status = new QFrame(panel);
    status->setStyleSheet("QFrame { background: " + ui::cssColor(ui::withOpacity(colors.primary, 0.08)) + "; border-radius: 12px; }");
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(12, 12, 12, 12);
    statusRow->setSpacing(10);
    statusRow->addWidget(roadmapSheetLabel(QStringLiteral("\u2691"), status, "font-size: 20px; background: transparent; color: " + ui::cssColor(colors.primary) + ";"));
    auto* statusText = roadmapSheetLabel(qtr("tGQUEST_INTRO_STATUS", {{"level", std::to_string(level)}, {"total", std::to_string(total)}}), status,
                                         "font-weight: 600; background: transparent; color: " + ui::cssColor(colors.primary) + ";");
    ui::setSemanticsLabel(statusText, "roadmap.intro-sheet.status", statusText->text(), false);
    statusRow->addWidget(statusText, 1);
    layout->addWidget(status);
    layout->addSpacing(20);
    layout->addWidget(roadmapSheetButton("roadmap.intro-sheet.confirm", qtr("tGQUEST_INTRO_CONFIRM"), panel, s, std::nullopt));
  });
  (void)co_await sheet->answer.future();
}

}  // namespace grv

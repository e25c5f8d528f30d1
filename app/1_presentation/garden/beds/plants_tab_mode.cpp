#include "app/1_presentation/garden/beds/plants_tab_mode.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <memory>

#include "app/core/app_preferences.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

bool plantsTabIsFieldsGarden(const Garden& garden) { return garden.gardenType == GardenType::agroforest; }

const char* plantsTabModeName(PlantsTabMode mode) { return mode == PlantsTabMode::beds ? "beds" : "plants"; }

}  // namespace

std::string PlantsTabModeStore::key(int gardenId) { return "plants_tab_mode_" + std::to_string(gardenId); }

Task<PlantsTabMode> PlantsTabModeStore::read(int gardenId) {
  try {
    const auto stored = appPreferences()->getString(key(gardenId));
    co_return stored && *stored == "beds" ? PlantsTabMode::beds : PlantsTabMode::plants;
  } catch (...) {
    logger().error("The plants tab mode could not be read", describeException(std::current_exception()));
  }
  co_return PlantsTabMode::plants;
}

Task<void> PlantsTabModeStore::write(int gardenId, PlantsTabMode mode) {
  try {
    const auto stored = appPreferences()->setString(key(gardenId), plantsTabModeName(mode));
    if (!stored) logger().error("The plants tab mode could not be stored: " + stored.error().message);
  } catch (...) {
    logger().error("The plants tab mode could not be stored", describeException(std::current_exception()));
  }
  co_return;
}

std::string plantsTabTitle(PlantsTabMode mode, const Garden& garden) {
  if (mode == PlantsTabMode::plants) return "tPLANTS";
  return plantsTabIsFieldsGarden(garden) ? "tBED_TAB_FIELDS" : "tBED_TAB_BEDS";
}

QWidget* createPlantsTabModeSwitch(PlantsTabMode mode, const Garden& garden, std::function<void(PlantsTabMode)> onChanged,
                                   QWidget* parent) {
  auto* box = new QWidget(parent);
  ui::setSemanticsId(box, "garden.plants-tab-mode", false);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* group = new QButtonGroup(box);
  group->setExclusive(true);
  auto changed = std::make_shared<std::function<void(PlantsTabMode)>>(std::move(onChanged));
  struct Segment {
    PlantsTabMode mode;
    const char* id;
    QString glyph;
  };
  const Segment segments[] = {
      {PlantsTabMode::plants, "garden.plants-tab-mode.plants", QStringLiteral("\u2740")},                       // flower
      {PlantsTabMode::beds, "garden.plants-tab-mode.beds", plantsTabIsFieldsGarden(garden) ? QStringLiteral("\u26DF") : QStringLiteral("\u2261")},  // tractor, bands
  };
  for (const Segment& s : segments) {
    const QString label = qtr(plantsTabTitle(s.mode, garden));
    auto* button = new QPushButton(s.glyph + "  " + label, box);
    button->setCheckable(true);
    button->setChecked(s.mode == mode);
    button->setMinimumHeight(40);
    button->setProperty("variant", "segment");
    button->setStyleSheet(
        "QPushButton { border: 1px solid palette(mid); padding: 6px 12px; }"
        "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); }");
    ui::setSemanticsLabel(button, s.id, label);
    group->addButton(button);
    row->addWidget(button, 1);
    const PlantsTabMode chosen = s.mode;
    QObject::connect(button, &QPushButton::clicked, box, [changed, chosen] {
      if (*changed) (*changed)(chosen);
    });
  }
  return box;
}

}  // namespace grv

#include "app/1_presentation/core/navigation/app_bottom_bar_garden_profile.h"

#include <QHBoxLayout>
#include <memory>

#include "app/1_presentation/core/navigation/main_destination.h"
#include "app/1_presentation/core/navigation/nav_item_button.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/open_garden_map.h"
#include "app/1_presentation/routes/router_gr.h"
#include "platform/router/router.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr int kGardenProfileSelected = 2;  // the garden itself

MainDestination gardenProfileEntry(std::string labelKey, std::optional<std::string> semanticsId, NavSymbol symbol,
                                   std::function<void(QWidget*)> onTap) {
  MainDestination d;
  d.labelKey = std::move(labelKey);
  d.semanticsId = std::move(semanticsId);
  d.icon = navGlyph(symbol, true);  // the same icon selected or not
  d.onTap = std::move(onTap);
  return d;
}

}  // namespace

AppBottomBarGardenProfile::AppBottomBarGardenProfile(Garden garden, bool isOwningGarden, QWidget* parent)
    : QWidget(parent), garden_(std::move(garden)), isOwningGarden_(isOwningGarden) {
  setObjectName(QStringLiteral("garden.profileBar"));
  const auto& style = ui::currentTheme().appBar;
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("#garden\\.profileBar { background: %1; }").arg(ui::cssColor(style.background)));
  auto shared = std::make_shared<const Garden>(garden_);
  const std::vector<MainDestination> entries{
      gardenProfileEntry("tSTART", std::nullopt, NavSymbol::home,
                         [](QWidget* c) { static_cast<void>(routerOf(c).replaceAll(HomeRoute())); }),
      gardenProfileEntry("tGARDENS", std::nullopt, NavSymbol::nature,
                         [](QWidget* c) { static_cast<void>(routerOf(c).replaceAll(GardenRoutes())); }),
      gardenProfileEntry("tMYGARDEN", std::nullopt, NavSymbol::yard, nullptr),  // the page itself: nothing
      gardenProfileEntry("tGP_LIST", "garden.nav.plant-list", NavSymbol::localFlorist,
                         [shared](QWidget* c) { static_cast<void>(routerOf(c).push(PlantEditRoute(shared))); }),
      gardenProfileEntry("tMAP", "garden.nav.map", NavSymbol::locationOn,
                         [shared, owning = isOwningGarden_](QWidget* c) { spawn(openGardenMapOrDraw(c, *shared, owning)); }),
  };
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool selected = static_cast<int>(i) == kGardenProfileSelected;
    auto* item = new NavItemButton(entries[i], selected, NavItemButton::Shape::bar,
                                   selected ? QColor(Qt::white) : style.foreground, std::nullopt, this);
    item->setProperty("navGroup", QStringLiteral("gardenProfile"));
    item->setProperty("navIndex", static_cast<int>(i));
    row->addWidget(item, 1);
  }
}

}  // namespace grv

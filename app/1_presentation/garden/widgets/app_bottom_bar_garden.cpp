#include "app/1_presentation/garden/widgets/app_bottom_bar_garden.h"

#include <QHBoxLayout>
#include <QWidget>
#include <vector>

#include "app/1_presentation/core/navigation/main_destination.h"
#include "app/1_presentation/core/navigation/nav_item_button.h"
#include "app/1_presentation/routes/router_gr.h"
#include "platform/router/router.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

MainDestination gardenBarEntry(std::string labelKey, std::optional<std::string> semanticsId, NavSymbol symbol,
                               std::function<void(QWidget*)> onTap) {
  MainDestination d;
  d.labelKey = std::move(labelKey);
  d.semanticsId = std::move(semanticsId);
  d.icon = navGlyph(symbol, false);
  d.selectedIcon = navGlyph(symbol, true);
  d.onTap = std::move(onTap);
  return d;
}

}  // namespace

QWidget* createAppBottomBarGarden(int selectedIndex, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("garden.bottomBar"));
  const auto& style = ui::currentTheme().appBar;
  bar->setAttribute(Qt::WA_StyledBackground, true);
  bar->setStyleSheet(QStringLiteral("#garden\\.bottomBar { background: %1; }").arg(ui::cssColor(style.background)));
  const std::vector<MainDestination> entries{
      gardenBarEntry("tSTART", std::nullopt, NavSymbol::home,
                     [](QWidget* c) { static_cast<void>(routerOf(c).replaceAll(HomeRoute())); }),
      gardenBarEntry("tGARDENS", std::nullopt, NavSymbol::nature,
                     [](QWidget* c) { static_cast<void>(routerOf(c).replaceAll(GardenRoutes())); }),
      gardenBarEntry("tNOTES", "gardens.nav.notes", NavSymbol::noteAlt,
                     [](QWidget* c) { static_cast<void>(routerOf(c).replace(NotesListRoute())); }),
      gardenBarEntry("tTASKS", "gardens.nav.tasks", NavSymbol::taskAlt,
                     [](QWidget* c) { static_cast<void>(routerOf(c).replace(TasksListRoute())); }),
      gardenBarEntry("tCLIENTS", "gardens.nav.clients", NavSymbol::peopleAlt,
                     [](QWidget* c) { static_cast<void>(routerOf(c).replace(GardenClientsRoute())); }),
  };
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool selected = static_cast<int>(i) == selectedIndex;
    auto* item = new NavItemButton(entries[i], selected, NavItemButton::Shape::bar,
                                   selected ? QColor(Qt::white) : style.foreground, std::nullopt, bar);
    item->setProperty("navGroup", QStringLiteral("gardenBar"));
    item->setProperty("navIndex", static_cast<int>(i));
    row->addWidget(item, 1);
  }
  return bar;
}

}  // namespace grv

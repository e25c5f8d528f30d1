#include "app/1_presentation/core/navigation/main_destination.h"

#include <QLabel>
#include <QPointer>

#include "app/1_presentation/core/navigation/badge_icon.h"
#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/badge/badge_cubit.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/ui/theme.h"

namespace grv {

QString navGlyph(NavSymbol symbol, bool filled) {
  // Monochrome symbols (outlined, filled), so that the bar's colour applies.
  auto pick = [filled](const char* outlined, const char* solid) { return QString::fromUtf8(filled ? solid : outlined); };
  switch (symbol) {
    case NavSymbol::home: return pick("\u2302", "\u2302");
    case NavSymbol::search: return pick("\u2315", "\u2315");
    case NavSymbol::nature: return pick("\u2667", "\u2663");
    case NavSymbol::publicGlobe: return pick("\u25CE", "\u25C9");
    case NavSymbol::videogame: return pick("\u2662", "\u2666");
    case NavSymbol::noteAlt: return pick("\u270E", "\u270F");
    case NavSymbol::taskAlt: return pick("\u2610", "\u2611");
    case NavSymbol::peopleAlt: return pick("\u2687", "\u2689");
    case NavSymbol::yard: return pick("\u2740", "\u273F");
    case NavSymbol::localFlorist: return pick("\u2698", "\u2698");
    case NavSymbol::stackedBarChart: return pick("\u25A4", "\u25A6");
    case NavSymbol::download: return pick("\u2913", "\u2B07");
    case NavSymbol::locationOn: return pick("\u2316", "\u29BF");
    case NavSymbol::eco: return pick("\u2767", "\u2618");
    case NavSymbol::storefront: return pick("\u2302", "\u2617");
    case NavSymbol::forum: return pick("\u275D", "\u275E");
    case NavSymbol::gpsFixed: return pick("\u2316", "\u2295");
    case NavSymbol::message: return pick("\u2709", "\u2709");
    case NavSymbol::leaderboard: return pick("\u2690", "\u2691");
    case NavSymbol::wallet: return pick("\u25AD", "\u25AC");
    case NavSymbol::person: return pick("\u263A", "\u263B");
  }
  return {};
}

QString destinationLabel(const MainDestination& destination) {
  if (destination.label) return *destination.label;
  return qtr(destination.labelKey);
}

QWidget* makeNavGlyph(const QString& glyph, int pixelSize, QWidget* parent) {
  auto* label = new QLabel(glyph, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(pixelSize + 4, pixelSize + 4);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

void tintNavIcon(QWidget* icon, const QColor& color) {
  if (!icon) return;
  const QString sheet = QStringLiteral("color: %1; background: transparent;").arg(ui::cssColor(color));
  if (auto* label = qobject_cast<QLabel*>(icon)) {
    label->setStyleSheet(sheet);
    return;
  }
  for (auto* label : icon->findChildren<QLabel*>()) {
    if (label->property("ownColor").toBool()) continue;  // a badge chip keeps its white
    label->setStyleSheet(sheet);
  }
}

namespace {

void replaceAllWith(QWidget* context, PageRouteInfo route) { static_cast<void>(routerOf(context).replaceAll(std::move(route))); }

// The gardens icon is the onboarding tour's target for the gardens tab while it is shown.
QWidget* gardensTabIcon(QWidget* /*context*/, bool selected) {
  QWidget* icon = makeNavGlyph(navGlyph(NavSymbol::nature, selected));
  if (sl().isRegistered<OnboardingTargetRegistry>()) {
    std::weak_ptr<OnboardingTargetRegistry> registry = sl().get<OnboardingTargetRegistry>();
    registry.lock()->registerTarget(OnboardingTargetId::gardensTab, icon);
    QObject::connect(icon, &QObject::destroyed, [registry, icon] {
      if (auto r = registry.lock()) r->unregisterTarget(OnboardingTargetId::gardensTab, icon);
    });
  }
  return icon;
}

std::vector<MainDestination> buildMainDestinations() {
  std::vector<MainDestination> list;
  list.push_back({"tSTART", std::nullopt, "nav.home", navGlyph(NavSymbol::home, false), navGlyph(NavSymbol::home, true),
                  nullptr, [](QWidget* c) { replaceAllWith(c, HomeRoute()); }});
  list.push_back({"tSEARCH", std::nullopt, "nav.search", navGlyph(NavSymbol::search, false),
                  navGlyph(NavSymbol::search, true), nullptr, [](QWidget* c) { replaceAllWith(c, SearchRoute()); }});
  list.push_back({"tGARDENS", std::nullopt, "nav.gardens", navGlyph(NavSymbol::nature, false),
                  navGlyph(NavSymbol::nature, true), gardensTabIcon,
                  [](QWidget* c) { replaceAllWith(c, GardenRoutes()); }});
  list.push_back({"tCOMMUNITY", std::nullopt, "nav.community", navGlyph(NavSymbol::publicGlobe, false),
                  navGlyph(NavSymbol::publicGlobe, true),
                  [](QWidget*, bool selected) -> QWidget* {
                    return new BadgeIcon(navGlyph(NavSymbol::publicGlobe, selected),
                                         [](const BadgeState& s) { return s.market; }, nullptr, 11);
                  },
                  [](QWidget* c) { replaceAllWith(c, CommunityRoute()); }});
  list.push_back({"tGAMES", std::nullopt, "nav.games", navGlyph(NavSymbol::videogame, false),
                  navGlyph(NavSymbol::videogame, true), nullptr, [](QWidget* c) { replaceAllWith(c, GameRoute()); }});
  return list;
}

}  // namespace

const std::vector<MainDestination>& mainDestinations() {
  static const std::vector<MainDestination> list = buildMainDestinations();
  return list;
}

}  // namespace grv

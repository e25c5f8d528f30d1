#pragma once
// Navigation entries: the five main destinations of the frame (home, search, gardens, community,
// games) and the record every section table is made of. Icons are glyphs of the symbol fonts,
// drawn in the colour of the bar or rail that shows them.
#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/core/navigation/router_of.h"

class QWidget;

namespace grv {

// The icon glyphs of the navigation: the outlined form when not selected, the filled form when
// selected.
enum class NavSymbol {
  home, search, nature, publicGlobe, videogame, noteAlt, taskAlt, peopleAlt, yard, localFlorist,
  stackedBarChart, download, locationOn, eco, storefront, forum, gpsFixed, message, leaderboard,
  wallet, person
};
QString navGlyph(NavSymbol symbol, bool filled);

using NavIconBuilder = std::function<QWidget*(QWidget* context, bool selected)>;

struct MainDestination {
  std::string labelKey;                   // translation key of the label
  std::optional<QString> label;           // a literal label in place of the key (a garden's name)
  std::optional<std::string> semanticsId; // the UI map's id of the entry's control
  QString icon;                           // glyph when not selected
  std::optional<QString> selectedIcon;    // glyph when selected
  NavIconBuilder iconBuilder;             // builds the icon instead of the glyphs (badges, targets)
  std::function<void(QWidget* context)> onTap;  // none: the entry does nothing
};

// The literal label when there is one, else the translation of the key.
QString destinationLabel(const MainDestination& destination);

// The five main destinations, in the order of the main index (0 home ... 4 games).
const std::vector<MainDestination>& mainDestinations();

// A glyph drawn as an icon of `pixelSize` pixels; its colour comes from the style sheet of the
// item that shows it.
QWidget* makeNavGlyph(const QString& glyph, int pixelSize = 24, QWidget* parent = nullptr);
// Gives an icon (and every label inside it without a colour of its own) the colour `color`.
void tintNavIcon(QWidget* icon, const QColor& color);

}  // namespace grv

#pragma once
// The rows of the app's drop-down menus (the app bars' menus, the garden action menu): each row
// is 48 px high, an icon glyph, 8 px and the label, both in the row's colour (the menus open
// from app bars, whose rule colours every label below them, so each row names its own). A click
// closes the menu and chooses the row. Rows carry the property "menuEntry".
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;
class QMouseEvent;
class QWidgetAction;

namespace grv {

inline constexpr int kMenuRowHeight = 48;

class MenuRow : public QWidget {
 public:
  MenuRow(QMenu* menu, QWidgetAction* action);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QMenu* menu_;
  QPointer<QWidgetAction> action_;
};

struct MenuRowSpec {
  QString icon;            // a glyph
  QString label;           // translated
  QString semanticsId;     // empty: none
  const char* entry = "";  // the row's "menuEntry"
  QString textRole = "headlineSmall";
  std::optional<QColor> color;  // of icon and label (none: the theme's on-surface colour)
};

// A row in `menu` whose choice runs `onChoose`; answers the row (its layout ends in a stretch).
MenuRow* addMenuRow(QMenu* menu, const MenuRowSpec& spec, std::function<void()> onChoose);

// An empty drop-down menu owned by `owner`, named `id`, in the application's font.
QMenu* newDropMenu(QWidget* owner, const char* id);

}  // namespace grv

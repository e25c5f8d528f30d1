#pragma once
// The bar at the top of a pushed page: a back (or close) button and the page's title.
#include <QString>
#include <functional>

class QWidget;

namespace grv {

struct PageBarSpec {
  QString id;                    // semantics id prefix: "<id>.back", "<id>.title"
  QString title;                 // translated; may be empty
  bool closeIcon = false;        // a cross instead of the back arrow
  bool transparent = false;      // no bar colour (over a backdrop)
  bool lightIcon = false;        // a white arrow
  std::function<void()> onBack;  // none: no button
};

QWidget* makePageBar(QWidget* parent, const PageBarSpec& spec);

}  // namespace grv

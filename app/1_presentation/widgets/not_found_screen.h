#pragma once
// NotFoundScreen: the page shown when a requested item does not exist: an app bar titled
// "tERROR", and centred the search-off sign, `message` (already translated, such as
// "tPLANT_NOT_FOUND") and a "tBACK" button that closes the page.
#include <QString>
#include <QWidget>

namespace grv {

class Router;

class NotFoundScreen : public QWidget {
 public:
  // `router`: the one that shows the page (none: appRouter()).
  explicit NotFoundScreen(QString message, Router* router = nullptr, QWidget* parent = nullptr);
};

}  // namespace grv

#pragma once
// The router that shows a view: the one whose page host holds it (a view's taps navigate there).
class QWidget;

namespace grv {

class Router;

// The router whose page host holds `context`; none when it is not inside one.
Router* hostRouterOf(const QWidget* context);
// The router that shows `context`, else the app's router.
Router& routerOf(const QWidget* context);

}  // namespace grv

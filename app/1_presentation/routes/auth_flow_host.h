#pragma once
// RouterAuthFlowHost: a page's AuthFlowHost over the app router: the sign-in flows' destinations
// become route objects, "after the frame" is the next turn of the loop, and the page counts as
// mounted while its widget exists.
#include <QPointer>
#include <functional>
#include <string>

#include "app/2_application/auth/auth_flow.h"
#include "platform/router/route_info.h"

class QWidget;

namespace grv {

class Router;
class Scheduler;

// The route object of a destination.
PageRouteInfo authDestinationRoute(const AuthDestination& destination);

class RouterAuthFlowHost final : public AuthFlowHost {
 public:
  // showSnackBar: how the page shows a transient message; closeTop: how it closes a sheet over it
  // (default: pops the router's top page when there is more than one).
  RouterAuthFlowHost(QWidget* page, Router& router, std::function<void(std::string)> showSnackBar,
                     std::function<void()> closeTop = {}, Scheduler* scheduler = nullptr);

  bool mounted() const override { return !page_.isNull(); }
  void replace(AuthDestination destination) override;
  void replaceAfterFrame(AuthDestination destination) override;
  void replaceAll(AuthDestination destination) override;
  void closeTopRoute() override;
  void showSnackBar(std::string text) override;

 private:
  QPointer<QWidget> page_;
  Router& router_;
  std::function<void(std::string)> snackBar_;
  std::function<void()> closeTop_;
  Scheduler& scheduler_;
};

}  // namespace grv

#pragma once
// The AuthFlowHost of a page: the sign-in flows' destinations become routes of the page's
// router, messages go to the page's overlay host, and "after the frame" is the scheduler's next
// turn. A host whose page is gone is not mounted and does nothing.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/2_application/auth/auth_flow.h"

namespace grv {

class Router;
class Scheduler;
struct PageRouteInfo;

class RouterAuthFlowHost : public AuthFlowHost, public std::enable_shared_from_this<RouterAuthFlowHost> {
 public:
  RouterAuthFlowHost(QWidget* page, Router& router, Scheduler& scheduler);
  static std::shared_ptr<RouterAuthFlowHost> of(QWidget* page, Router& router, Scheduler& scheduler) {
    return std::make_shared<RouterAuthFlowHost>(page, router, scheduler);
  }

  bool mounted() const override;
  void replace(AuthDestination destination) override;
  void replaceAfterFrame(AuthDestination destination) override;
  void replaceAll(AuthDestination destination) override;
  void closeTopRoute() override;
  void showSnackBar(std::string text) override;

  // The route object of a destination.
  static PageRouteInfo routeFor(const AuthDestination& destination);

 private:
  QPointer<QWidget> page_;
  Router& router_;
  Scheduler& scheduler_;
};

}  // namespace grv

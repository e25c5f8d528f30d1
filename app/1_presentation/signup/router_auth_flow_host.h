#pragma once
// The sign-in flows' host for an account page: the app router's RouterAuthFlowHost whose
// messages go to the page's overlay host and whose "close the top route" closes the sheet or
// dialog over the page first.
#include <memory>

#include "app/1_presentation/routes/auth_flow_host.h"

class QWidget;

namespace grv {

class Router;
class Scheduler;

std::shared_ptr<RouterAuthFlowHost> accountFlowHost(QWidget* page, Router& router, Scheduler& scheduler);
// Whether the page is still one of the router's pages (a replaced page is not, even before it
// is deleted); a page that the router does not show counts while it exists.
bool pageStillRouted(const QWidget* page, Router& router);

}  // namespace grv

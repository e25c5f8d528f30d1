#include "app/1_presentation/signup/router_auth_flow_host.h"

#include <QPointer>
#include <QWidget>

#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"

namespace grv {

std::shared_ptr<RouterAuthFlowHost> accountFlowHost(QWidget* page, Router& router, Scheduler& scheduler) {
  QPointer<QWidget> ref = page;
  auto snack = [ref](std::string text) {
    if (!ref) return;
    if (auto* host = ui::OverlayHost::of(ref)) host->showSnackbar(QString::fromStdString(text));
  };
  auto closeTop = [ref, &router] {
    if (ref) {
      if (auto* host = ui::OverlayHost::of(ref)) {
        if (QWidget* top = host->topModal()) {
          host->closeModal(top);
          return;
        }
      }
    }
    if (router.depth() > 1) router.pop();
  };
  return std::make_shared<RouterAuthFlowHost>(page, router, snack, closeTop, &scheduler);
}

bool pageStillRouted(const QWidget* page, Router& router) {
  if (!page) return false;
  // A page that the router does not show (one shown on its own) counts while it exists.
  const QWidget* pages = router.host();
  bool routed = false;
  for (const QWidget* w = page->parentWidget(); w && !routed; w = w->parentWidget()) routed = w == pages;
  return !routed || router.holds(page);
}

}  // namespace grv

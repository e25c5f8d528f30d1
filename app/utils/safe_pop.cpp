#include "app/utils/safe_pop.h"

#include <QDialog>
#include <QWidget>

#include "platform/router/router.h"

namespace grv {

bool popIfCurrent(Router& router, QWidget* context, std::optional<Json> result) {
  if (!context) return false;
  QWidget* host = router.host();
  QDialog* dialog = nullptr;
  QWidget* page = nullptr;
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (!dialog) dialog = qobject_cast<QDialog*>(w);
    if (w->parentWidget() == host) {
      page = w;
      break;
    }
  }
  if (page && page != router.currentPage()) return false;
  if (dialog) {
    dialog->done(result ? QDialog::Accepted : QDialog::Rejected);
    return true;
  }
  return router.pop(std::move(result));
}

}  // namespace grv

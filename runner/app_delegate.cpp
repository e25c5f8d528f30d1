#include "runner/app_delegate.h"

#include <QApplication>

namespace grv {

void setUpApplication(QApplication& app) {
  QApplication::setApplicationName("Grovanthel");
  QApplication::setApplicationDisplayName("Grovanthel");
  QApplication::setOrganizationName("Grovanthel");
  // The program ends when its last window has closed.
  app.setQuitOnLastWindowClosed(true);
}

}  // namespace grv

#include <QApplication>

#include "runner/app_delegate.h"
#include "runner/main_window.h"
#include "runner/single_instance.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  grv::setUpApplication(app);
  // One program per user: a later start hands its link to the running one and ends.
  const QString link = grv::linkFromArguments(QApplication::arguments());
  grv::InstanceClaim instance = grv::claimSingleInstance(grv::singleInstanceName(), link);
  if (instance.handedOver) return 0;
  grv::MainWindow window;
  if (instance.server)
    QObject::connect(instance.server.get(), &grv::SingleInstanceServer::activated, &window, &grv::MainWindow::openLink);
  window.show();
  if (!link.isEmpty()) window.openLink(link);
  return app.exec();
}

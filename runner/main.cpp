#include <QApplication>

#include "runner/app_delegate.h"
#include "runner/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  grv::setUpApplication(app);
  grv::MainWindow window;
  window.show();
  return app.exec();
}

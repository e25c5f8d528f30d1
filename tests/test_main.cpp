// Shared entry of every test executable: a Qt application object so that event-loop code,
// widgets (offscreen) and coroutines on the loop can run inside tests.
#include <QApplication>
#include <gtest/gtest.h>

#include "build_folder_support.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Secrets go to a file in the test's data folder, never to the real key ring.
  qputenv("GROVANTHEL_SECRET_STORE", "file");
  // Run by hand, without CTest's variables: the source tree of the build that made this program.
  grv::testpaths::setSourceFolderWhenUnset();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

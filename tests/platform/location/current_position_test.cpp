// One position from the platform's sources: a log of NMEA sentences gives its fix, a source that
// does not exist gives none, and a source that never answers gives none after the time-out.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "platform/location/current_position.h"
#include "tests/platform/backend/backend_test_support.h"

namespace grv::location {
namespace {

TEST(CurrentPosition, AnNmeaLogGivesItsFix) {
  FakeScheduler time;
  QTemporaryDir dir;
  const std::string path = dir.filePath("track.nmea").toStdString();
  {
    std::ofstream out(path);
    out << "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
           "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
  }
  PositionRequest request;
  request.sourceName = "nmea";
  request.parameters = {{"nmea.source", path}};
  const auto fix = testing::runTask(currentPosition(request, time), &time, 10000);
  ASSERT_TRUE(fix);
  EXPECT_NEAR(fix->latitude, 48.1173, 1e-4);
  EXPECT_NEAR(fix->longitude, 11.516667, 1e-4);
}

TEST(CurrentPosition, NoSuchSourceGivesNone) {
  FakeScheduler time;
  PositionRequest request;
  request.sourceName = "no-such-position-source";
  EXPECT_FALSE(testing::runTask(currentPosition(request, time), &time));
}

TEST(CurrentPosition, ASourceThatNeverAnswersGivesNoneAfterTheTimeOut) {
  FakeScheduler time;
  QTemporaryDir dir;
  const std::string path = dir.filePath("silent.nmea").toStdString();
  std::ofstream(path).close();
  PositionRequest request;
  request.sourceName = "nmea";
  request.parameters = {{"nmea.source", path}};
  request.timeout = std::chrono::seconds(20);
  bool done = false;
  std::optional<PositionFix> fix;
  spawnFn([&]() -> Task<void> {
    fix = co_await currentPosition(request, time);
    done = true;
  });
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
  time.advance(std::chrono::seconds(20));
  for (int i = 0; i < 20 && !done; ++i) {
    QCoreApplication::processEvents();
    time.flush();
  }
  EXPECT_TRUE(done);
  EXPECT_FALSE(fix);
}

}  // namespace
}  // namespace grv::location

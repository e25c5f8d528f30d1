// Making a garden's note photos available offline: one photo at a time, failures counted, a
// cancel taking effect before the next photo, the files never leaving "note_photos".
#include <gtest/gtest.h>

#include <fstream>

#include "offline_prepare_support.h"

namespace grv {
namespace {

using offlinetest::OfflinePrepareDevice;
using offlinetest::offlineReply;
using db::testing::await;
namespace fs = std::filesystem;

TEST(OfflinePrepareService, AGardenWithNothingToFetchSendsOneEmptyProgress) {
  OfflinePrepareDevice device;
  device.addPhoto("kept", device.user->id + "/kept.jpg", offlineReply("AAAA"));
  ASSERT_TRUE(await(device.photos->setLocalPath("kept", "/somewhere/kept.jpg")));
  auto seen = device.listen();
  ASSERT_TRUE(device.spin([&] { return seen->done; }));
  EXPECT_EQ(seen->values, (std::vector<OfflinePrepareProgress>{{0, 0, 0, 0}}));
  EXPECT_TRUE(device.server.received.empty());
}

TEST(OfflinePrepareService, FetchesEachPhotoInTurnCountingAFailureAndGoingOn) {
  using namespace std::chrono_literals;
  OfflinePrepareDevice device;
  const std::string u = device.user->id;
  device.addPhoto("a", u + "/a.jpg", offlineReply("AAAA"));
  device.addPhoto("b", u + "/b.jpg", std::nullopt);  // never answers: the 15 s time-out
  device.addPhoto("c", u + "/c.PNG", offlineReply("CCCCCC"));
  device.addPhoto("d", u + "/d.jpg", testing::LocalServer::reply(404, "gone"));
  device.addPhoto("e", u + "/e", offlineReply("E"), false);  // not in the bucket: no signed address
  auto seen = device.listen();
  ASSERT_TRUE(device.spin([&] { return device.server.received.size() == 2; }));
  device.time.advance(15s);
  ASSERT_TRUE(device.spin([&] { return seen->done; }));
  EXPECT_FALSE(seen->failed);
  const std::vector<OfflinePrepareProgress> expected = {
      {5, 1, 0, 4}, {5, 1, 1, 4}, {5, 2, 1, 10}, {5, 2, 2, 10}, {5, 2, 3, 10}};
  EXPECT_EQ(seen->values, expected);

  const fs::path folder = device.service->folder();
  EXPECT_EQ(device.localPath("a"), (folder / "a.jpg").string());
  EXPECT_EQ(device.localPath("c"), (folder / "c.PNG").string());
  EXPECT_EQ(device.localPath("b"), std::nullopt);
  std::ifstream c(folder / "c.PNG");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(c), {}), "CCCCCC");
  // A second run fetches only what is still missing.
  device.replies[u + "/b.jpg"] = offlineReply("BB");
  auto again = device.listen();
  ASSERT_TRUE(device.spin([&] { return again->done; }));
  EXPECT_EQ(again->values.back(), (OfflinePrepareProgress{3, 1, 2, 2}));
}

TEST(OfflinePrepareService, ACancelDuringTheFirstPhotoKeepsItAndStopsBeforeTheNext) {
  OfflinePrepareDevice device;
  const std::string u = device.user->id;
  for (const char* id : {"p1", "p2", "p3", "p4", "p5"}) device.addPhoto(id, u + "/" + id + ".jpg", offlineReply("12345"));
  auto seen = device.listen();
  ASSERT_TRUE(device.spin([&] { return !device.server.received.empty(); }));
  device.service->cancel();
  ASSERT_TRUE(device.spin([&] { return seen->done; }));
  EXPECT_EQ(seen->values, (std::vector<OfflinePrepareProgress>{{5, 1, 0, 5}}));
  EXPECT_EQ(device.server.received.size(), 1u);
  EXPECT_TRUE(device.localPath("p1").has_value());
}

TEST(OfflinePrepareService, BadIdsAndExtensionsNeverLeaveThePhotoFolder) {
  struct Case {
    const char* id;
    const char* remote;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{{"p1", "u/p1.jpeg", "p1.jpeg"},
                                         {"p1", "u/p1.WebP", "p1.WebP"},
                                         {"p1", "u/p1", "p1.jpg"},
                                         {"p1", "u/p1.toolong", "p1.jpg"},
                                         {"p1", "u/p1./../../x", "p1.jpg"},
                                         {"p1", "u/p1.j/pg", "p1.jpg"},
                                         {"../../etc/x", "u/a.jpg", "etcx.jpg"},
                                         {"..", "u/a.jpg", ""}}) {
    SCOPED_TRACE(std::string(c.id) + " " + c.remote);
    EXPECT_EQ(offlinePhotoFileName(c.id, c.remote), c.name);
  }
  OfflinePrepareDevice device;
  auto seen = device.listen("seven");
  ASSERT_TRUE(device.spin([&] { return seen->done; }));
  EXPECT_TRUE(seen->failed);
  EXPECT_TRUE(seen->values.empty());
}

}  // namespace
}  // namespace grv

// Map snapshots kept per garden: files, manifest, order, and a manifest that cannot be read.
#include "app/4_infrastructure/datasources/map_snapshot_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

#include "app/3_domain/fixed_clock_support.h"
#include "platform/prefs/atomic_file.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

struct SnapshotFixture : ::testing::Test {
  FakeScheduler time;
  testing::FixedClock clock{DateTime::utc(2026, 6, 1, 12)};
  QTemporaryDir dir;
  std::filesystem::path root = dir.path().toStdString();
  MapSnapshotService service{root};

  template <class T>
  T run(Task<T> task) {
    return accounttest::finish<T>(time, std::move(task));
  }
  void run(Task<void> task) { accounttest::finish(time, std::move(task)); }
  Json manifest(std::int64_t gardenId) {
    return parseJson(*readFileIfPresent(root / std::to_string(gardenId) / "manifest.json").value()).value();
  }
  GardenMapSnapshot add(std::int64_t gardenId, const std::string& name, SnapshotSource source = SnapshotSource::map) {
    SnapshotPlace place;
    place.zoom = 18;
    return run(service.add(gardenId, name, QByteArray("png:" + QByteArray::fromStdString(name)), source, {"beds"}, place));
  }
};

TEST_F(SnapshotFixture, SnapshotsAreListedNewestFirstInTheListAndTheManifest) {
  EXPECT_TRUE(run(service.list(7)).empty());
  EXPECT_TRUE(std::filesystem::is_directory(root / "7"));
  EXPECT_FALSE(std::filesystem::exists(root / "7" / "manifest.json"));
  EXPECT_TRUE(run(service.list(std::nullopt)).empty());
  EXPECT_THROW(run(service.add(std::nullopt, "x", QByteArray("p"), SnapshotSource::map, {}, SnapshotPlace{})), std::logic_error);

  const auto first = add(7, "Morning");
  clock.set(DateTime::utc(2026, 6, 1, 13));
  const auto second = add(7, "Noon", SnapshotSource::calendar);
  EXPECT_EQ(second.id, "snap_" + std::to_string(DateTime::utc(2026, 6, 1, 13).millisecondsSinceEpoch()) + "_8");
  const auto listed = run(service.list(7));
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "Noon");
  const Json m = manifest(7);
  EXPECT_EQ(m["snapshots"][0]["name"], "Noon");
  EXPECT_EQ(m["snapshots"][0]["fileName"], second.id + ".png");
  EXPECT_EQ(m["snapshots"][1]["source"], "map");
  EXPECT_EQ(*run(second.loadBytes()), QByteArray("png:Noon")) << "kept in memory";

  // Read anew from the files (another start): the manifest gives the same snapshots.
  MapSnapshotService again(root);
  const auto reread = run(again.list(7));
  ASSERT_EQ(reread.size(), 2u);
  EXPECT_EQ(reread[1].id, first.id);
  EXPECT_EQ(reread[1].zoom, 18.0);
  EXPECT_EQ(*run(reread[1].loadBytes()), QByteArray("png:Morning"));

  run(again.rename(7, first.id, "Dawn"));
  EXPECT_EQ(run(again.list(7))[1].name, "Dawn");
  std::filesystem::remove(first.filePath);
  run(again.remove(7, first.id));
  EXPECT_EQ(run(again.list(7)).size(), 1u);
  EXPECT_THROW(run(again.remove(7, "snap_0_0")), std::logic_error);

  MapSnapshotStore store(&again);
  const auto infos = accounttest::answer<std::vector<GardenSnapshotInfo>>(time, [&](auto done) { store.list(7, std::move(done)); });
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].id, second.id);
  EXPECT_EQ(infos[0].filePath, second.filePath);
}

TEST_F(SnapshotFixture, EntriesReadLenientlyButAnUnreadableManifestIsKeptAside) {
  std::filesystem::create_directories(root / "3");
  const Json good = {{"version", 1},
                     {"snapshots", Json::array({{{"id", "a"}, {"fileName", "a.png"}, {"source", "radar"}, {"centerLat", 52},
                                                 {"takenAt", "2026-05-01T10:00:00.000Z"}}})}};
  ASSERT_TRUE(writeFileAtomically(root / "3" / "manifest.json", toJsonText(good)));
  const auto listed = run(service.list(3));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].source, SnapshotSource::other);
  EXPECT_EQ(listed[0].name, "");
  EXPECT_EQ(listed[0].centerLat, 52.0);
  EXPECT_EQ(listed[0].filePath, (root / "3" / "a.png").string());

  for (const Json& bad : {Json{{"id", "b"}, {"fileName", "b.png"}}, Json{{"id", "c"}, {"fileName", "../../outside.png"}, {"takenAt", "2026-05-01T10:00:00Z"}}}) {
    SCOPED_TRACE(bad.dump());
    MapSnapshotService fresh(root);
    std::filesystem::create_directories(root / "4");
    const Json manifestText = {{"version", 1}, {"snapshots", Json::array({good["snapshots"][0], bad})}};
    ASSERT_TRUE(writeFileAtomically(root / "4" / "manifest.json", toJsonText(manifestText)));
    EXPECT_TRUE(run(fresh.list(4)).empty()) << "one bad entry hides the list";
    (void)run(fresh.add(4, "New", QByteArray("p"), SnapshotSource::map, {}, SnapshotPlace{}));
    EXPECT_EQ(manifest(4)["snapshots"].size(), 1u);
    const auto kept = readFileIfPresent(root / "4" / "manifest.json.corrupt-bak");
    ASSERT_TRUE(kept && *kept) << "the old entries are kept aside";
    EXPECT_EQ(parseJson(**kept), manifestText);
    std::filesystem::remove_all(root / "4");
  }
}

}  // namespace
}  // namespace grv

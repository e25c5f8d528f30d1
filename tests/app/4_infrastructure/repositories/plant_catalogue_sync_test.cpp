#include <gtest/gtest.h>

#include <set>

#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/repositories/plant_catalogue_support.h"

namespace grv {
namespace {

using namespace catalogtest;

// The backend holds Apple, Pear and Hazel, last changed a day before the clock.
void seedRemote(Catalogue& c) {
  const DateTime changed = DateTime::now() - std::chrono::hours(24);
  c.putRemote(plantRow(1, "Pear", "Pyrus communis"), changed);
  c.putRemote(plantRow(2, "apple", "Malus domestica"), changed);
  c.putRemote(plantRow(3, "Hazel", "Corylus avellana"), changed);
}

Result<void, DBFailure> sync(Catalogue& c) { return c.finish(c.repo->updateLocalFromRemoteTask()); }

TEST(PlantCatalogueSync, DecidesBetweenDeltaAndFullPullByLanguageEpochAndMarkAge) {
  struct Case {
    const char* name;
    std::function<void(Catalogue&)> arrange;  // after a first full pull in "en"
    bool fullPull;
  };
  const auto day = std::chrono::hours(24);
  const std::vector<Case> cases = {
      {"fresh copy: delta", [](Catalogue&) {}, false},
      {"epoch 4: full pull although the language matches", [](Catalogue& c) { c.marks->setPlantCacheEpoch(4); }, true},
      {"language switched to de: full pull", [](Catalogue& c) { c.language->updateLangCode("de"); }, true},
      {"no stored language: full pull",
       [](Catalogue& c) { (void)c.prefs->remove(kCachedPlantsLanguageKey); }, true},
      {"mark exactly 90 days old: delta",
       [day](Catalogue& c) {
         c.finish(c.local->insertAll({}, DateTime::now() - day * 90));
       },
       false},
      {"mark 90 days and a microsecond old: full pull",
       [day](Catalogue& c) {
         c.finish(c.local->insertAll({}, DateTime::now() - day * 90 - std::chrono::microseconds(1)));
       },
       true},
      {"mark at the epoch: full pull",
       [](Catalogue& c) { c.finish(c.local->insertAll({}, DateTime::fromMicrosecondsSinceEpoch(0, true))); }, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Catalogue c;
    seedRemote(c);
    ASSERT_TRUE(sync(c));
    ASSERT_EQ(c.fullPulls, 1);
    tc.arrange(c);
    const auto mark = c.finish(c.local->getLastModifiedTimestamp()).value();
    ASSERT_TRUE(sync(c));
    EXPECT_EQ(c.fullPulls, tc.fullPull ? 2 : 1);
    EXPECT_EQ(c.deltas, tc.fullPull ? 0 : 1);
    if (!tc.fullPull) {
      ASSERT_EQ(c.sinces.size(), 1u);
      EXPECT_EQ(c.sinces.back(), (mark - std::chrono::seconds(2)).toUtc().toIso8601String()) << "2 s before the mark, in UTC";
    }
    EXPECT_EQ(c.marks->plantCacheEpoch(), kPlantCacheEpoch);
    EXPECT_EQ(c.marks->cachedPlantsLanguage(), c.language->langCode());
  }
}

TEST(PlantCatalogueSync, FirstStartPullsEverythingSortedAndRecordsLanguageAndEpoch) {
  Catalogue c;
  seedRemote(c);
  testing::ProcessLogCapture log;
  auto all = c.finish(c.repo->getAllTask());
  ASSERT_TRUE(all);
  EXPECT_EQ(namesOf(*all), (std::vector<std::string>{"apple", "Hazel", "Pear"})) << "by lower-cased common name";
  EXPECT_EQ(c.fullPulls, 1);
  EXPECT_EQ(c.marks->cachedPlantsLanguage(), "en");
  EXPECT_EQ(c.marks->plantCacheEpoch(), 5);
  EXPECT_EQ(log.matching(LogLevel::info, "🌿 Plant catalogue filled: 3 plants").size(), 1u);
}

TEST(PlantCatalogueSync, ALanguageSwitchRefetchesOnlineAndKeepsTheOldCopyOffline) {
  Catalogue c;
  seedRemote(c);
  ASSERT_TRUE(sync(c));
  c.language->updateLangCode("de");
  c.connectivity->online = false;
  auto offline = c.finish(c.repo->getAllTask());
  ASSERT_TRUE(offline);
  EXPECT_EQ(namesOf(*offline), (std::vector<std::string>{"apple", "Hazel", "Pear"}));
  c.connectivity->online = true;
  auto online = c.finish(c.repo->getAllTask());
  ASSERT_TRUE(online);
  EXPECT_EQ(namesOf(*online), (std::vector<std::string>{"apple [de]", "Hazel [de]", "Pear [de]"}));
  EXPECT_EQ(c.marks->cachedPlantsLanguage(), "de");
}

TEST(PlantCatalogueSync, CallersInOneLanguageShareOneSync) {
  Catalogue c(/*threaded=*/true);
  seedRemote(c);
  int answers = 0;
  c.repo->updateLocalFromRemote([&](Result<void, DBFailure> r) { answers += r ? 1 : 100; });
  c.repo->updateLocalFromRemote([&](Result<void, DBFailure> r) { answers += r ? 1 : 100; });
  c.finish(c.repo->getAllTask());
  EXPECT_EQ(c.fullPulls, 1) << "one backend round";
  EXPECT_EQ(answers, 2);
}

TEST(PlantCatalogueSync, ARefusalStopsSyncsForThatUserUntilAnotherUserSyncs) {
  Catalogue c;
  seedRemote(c);
  c.refuseReads = true;
  auto refused = sync(c);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().is(DBFailure::Kind::InsufficientPermissionsFailure));
  c.refuseReads = false;
  auto again = sync(c);
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().is(DBFailure::Kind::InsufficientPermissionsFailure));
  EXPECT_EQ(c.fullPulls, 0) << "the refused user's syncs ask nothing";
  c.signIn("bob@example.org");
  EXPECT_TRUE(sync(c));
  c.signIn("alice2@example.org");
  EXPECT_TRUE(sync(c)) << "the denial was cleared";
}

TEST(PlantCatalogueSync, AFailedDeletionFetchWritesNothing) {
  Catalogue c;
  seedRemote(c);
  ASSERT_TRUE(sync(c));
  c.putRemote(plantRow(4, "Walnut", "Juglans regia"), DateTime::now());
  c.deleteRemote(1, DateTime::now());
  c.failDeletedIds = true;
  EXPECT_FALSE(sync(c));
  EXPECT_EQ(namesOf(c.finish(c.local->getAll()).value()), (std::vector<std::string>{"apple", "Hazel", "Pear"}));
  c.failDeletedIds = false;
  ASSERT_TRUE(sync(c));
  EXPECT_EQ(namesOf(c.finish(c.local->getAll()).value()), (std::vector<std::string>{"apple", "Hazel", "Walnut"}));
}

TEST(PlantCatalogueSync, AnEmptyCopyOfflineAnswersByOperation) {
  Catalogue c;
  c.connectivity->online = false;
  auto filtered = c.finish(c.repo->getFilteredTask(SearchFilterPlants::init()));
  ASSERT_FALSE(filtered);
  EXPECT_TRUE(filtered.error().is(DBFailure::Kind::NoInternetFailure));
  auto all = c.finish(c.repo->getAllTask());
  ASSERT_FALSE(all);
  EXPECT_TRUE(all.error().is(DBFailure::Kind::UnexpectedFailure));
  EXPECT_TRUE(c.finish(c.repo->getManyByIdsOfflineTask({1, 2})).empty());
  auto upsert = c.finish(c.repo->upsertTask(plantOf(0, "New", "Nova"), DateTime::now()));
  ASSERT_FALSE(upsert);
  EXPECT_TRUE(upsert.error().is(DBFailure::Kind::UpsertFailure));
}

TEST(PlantCatalogueSync, APullThatFailsMidWriteKeepsTheOldCatalogue) {
  Catalogue c;
  seedRemote(c);
  ASSERT_TRUE(sync(c));
  // The local database refuses one row of the next pull, after others were written.
  ASSERT_TRUE(c.finish(c.database->connection().write(sqlite::noOwner, [](sqlite::Connection& conn) {
    return conn.executeScript(
        "CREATE TRIGGER refuse_boom BEFORE INSERT ON plants WHEN NEW.name_latin = 'Boom' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
  })));
  c.putRemote(plantRow(9, "Zzz", "Boom"), DateTime::now());
  c.marks->setPlantCacheEpoch(4);  // forces a full pull
  testing::ProcessLogCapture log;
  EXPECT_FALSE(sync(c));
  EXPECT_EQ(namesOf(c.finish(c.repo->getAllTask()).value()), (std::vector<std::string>{"apple", "Hazel", "Pear"}));
  EXPECT_EQ(c.marks->plantCacheEpoch(), 4) << "the markers are not written";
  EXPECT_FALSE(log.matching(LogLevel::error, "Replacing the plant catalogue failed").empty());
}

TEST(PlantCatalogueSync, ReadersDuringAFullPullSeeTheOldOrTheNewCatalogueNeverAnEmptyOne) {
  Catalogue c(/*threaded=*/true);
  seedRemote(c);
  ASSERT_TRUE(sync(c));
  for (int id = 10; id < 310; ++id)
    c.putRemote(plantRow(id, "Plant " + std::to_string(id), "Planta " + std::to_string(id)), DateTime::now());
  c.marks->setPlantCacheEpoch(4);  // forces a full pull
  bool pulled = false;
  spawnFn([&c, &pulled]() -> Task<void> {
    auto result = co_await c.repo->updateLocalFromRemoteTask();
    EXPECT_TRUE(result);
    pulled = true;
  });
  std::set<std::int64_t> seen;
  while (!pulled) {
    seen.insert(c.finish(c.local->getRowCount()).value());
    seen.insert(static_cast<std::int64_t>(c.finish(c.local->getAll()).value().size()));
  }
  EXPECT_EQ(c.finish(c.local->getRowCount()).value(), 303);
  for (auto count : seen) EXPECT_TRUE(count == 3 || count == 303) << count;
}

TEST(PlantCatalogueSync, AMalformedBackendRowIsSkippedAndReported) {
  Catalogue c;
  seedRemote(c);
  c.putRemote(plantRow(5, "Broken", "Fractus"), DateTime::now());
  c.tamper = [](Json& row) {
    if (row["id"] == 5) row["harvest_max_kg"] = 5;  // a number where a text belongs
  };
  testing::ProcessLogCapture log;
  ASSERT_TRUE(sync(c));
  EXPECT_EQ(namesOf(c.finish(c.local->getAll()).value()), (std::vector<std::string>{"apple", "Hazel", "Pear"}));
  EXPECT_EQ(log.matching(LogLevel::error, "⚠️ Pflanze übersprungen (id=5, name=Broken)").size(), 1u);
}

TEST(PlantCatalogueSync, RemoteNewerComparesWholeMillisecondsAndAnEmptyCopy) {
  Catalogue c;
  seedRemote(c);
  EXPECT_TRUE(c.finish(c.repo->remoteSourceIsNewerTask()).has_value()) << "an empty copy is always older";
  ASSERT_TRUE(sync(c));
  EXPECT_FALSE(c.finish(c.repo->remoteSourceIsNewerTask()).has_value());
  c.stamp(DateTime::now() + std::chrono::seconds(1));
  EXPECT_TRUE(c.finish(c.repo->remoteSourceIsNewerTask()).has_value());
  c.connectivity->online = false;
  EXPECT_FALSE(c.finish(c.repo->remoteSourceIsNewerTask()).has_value());
}

TEST(PlantCatalogueSync, UpsertWritesTheBackendFirstAndRefusesAnotherPlantsLatinName) {
  Catalogue c;
  seedRemote(c);
  ASSERT_TRUE(sync(c));
  // Alice edits the catalogue: her account has a staff role (the accounts' users table, in the
  // columns the catalogue reads).
  c.backend->declareTable(TableDef("users")
                              .key("id", ColumnType::uuid, ColumnDef::Default::none)
                              .col("role", ColumnType::text)
                              .readableByAll());
  QuerySpec staff;
  staff.table = "users";
  staff.action = QuerySpec::Action::insert;
  staff.values = {{"id", c.backend->auth().currentUser()->id}, {"role", "admin"}};
  c.system(staff);
  Plant pear = c.finish(c.repo->getOneByIDTask(1)).value();
  pear.height = 9.0;
  pear.author = "alice";
  auto stored = c.finish(c.repo->upsertTask(pear, DateTime::now()));
  ASSERT_TRUE(stored) << stored.error().debugLabel();
  EXPECT_EQ(stored->height, 9.0);
  EXPECT_EQ(c.finish(c.local->getOneByID(1)).value().height, 9.0);
  QuerySpec read;
  read.table = "plants";
  read.filters = {Filter::where("id", FilterOp::eq, 1)};
  const Json row = c.system(read).data.at(0);
  EXPECT_EQ(row["metadata"]["user_filled-alice"]["height"], "4.0 → 9.0") << row["metadata"].dump();
  EXPECT_TRUE(row["metadata"]["ai_filled"].is_object());

  Plant thief = pear;
  thief.id = 3;  // Hazel's id, the Pear's Latin name
  auto refused = c.finish(c.repo->upsertTask(thief, DateTime::now()));
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().is(DBFailure::Kind::UpsertFailure));
  read.filters = {Filter::where("id", FilterOp::eq, 3)};
  EXPECT_EQ(c.system(read).data.at(0)["name_latin"], "Corylus avellana") << "nothing overwritten";
}

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/daos/local_db_support.h"

using namespace grv;
using namespace grv::db;
using namespace grv::db::testing;

namespace {

struct LocalTables : ::testing::Test {
  LocalDriftDatabase db{memoryOptions()};
  template <class F>
  auto run(F f) {
    return await(db.connection().write(sqlite::noOwner, std::move(f)));
  }
};

// Writes a record with every field set and reads it back unchanged.
template <class Table>
void expectFullRoundTrip(LocalDriftDatabase& db, Table& table) {
  using R = typename Table::RowType;
  const R original = fullRecord<R>();
  auto back = await(db.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) -> DbResult<std::vector<R>> {
    if (auto id = insert(c, table, original); !id) return fail(id.error());
    return selectRows(c, table);
  }));
  ASSERT_TRUE(back) << table.actualTableName() << ": " << back.error().toString();
  ASSERT_EQ(back->size(), 1u) << table.actualTableName();
  EXPECT_EQ(back->front(), original) << table.actualTableName() << "\n" << back->front().toString() << "\n"
                                     << original.toString();
  EXPECT_EQ(back->front().hashCode(), original.hashCode());
}

}  // namespace

TEST_F(LocalTables, RegistryListsTheFifteenTablesInOrder) {
  std::vector<std::string> names;
  for (auto* t : db.allTables()) names.push_back(t->actualTableName());
  EXPECT_EQ(names, (std::vector<std::string>{"plants", "users", "tables_last_modified", "favorites", "day_plants",
                                             "gardens", "garden_plants", "groups", "groups_of_garden_plants",
                                             "garden_plant_events", "garden_layers", "pending_ops", "notes",
                                             "note_photos", "client_records"}));
  EXPECT_EQ(db.allSchemaEntities(), db.allTables());
  std::vector<std::size_t> counts;
  for (auto* t : db.allTables()) counts.push_back(t->columns().size());
  EXPECT_EQ(counts, (std::vector<std::size_t>{168, 5, 2, 3, 3, 37, 30, 5, 3, 5, 12, 9, 17, 11, 6}));
  EXPECT_EQ(&db.gardens().userId(), &db.gardens().userId());
  EXPECT_EQ(db.gardens().userId().name, "user_id");
}

TEST_F(LocalTables, EveryTableStoresAndReadsBackAFullRow) {
  expectFullRoundTrip(db, db.plants());
  expectFullRoundTrip(db, db.users());
  expectFullRoundTrip(db, db.tablesLastModified());
  expectFullRoundTrip(db, db.favorites());
  expectFullRoundTrip(db, db.dayPlants());
  expectFullRoundTrip(db, db.gardens());
  expectFullRoundTrip(db, db.gardenPlants());
  expectFullRoundTrip(db, db.groups());
  expectFullRoundTrip(db, db.groupsOfGardenPlants());
  expectFullRoundTrip(db, db.gardenPlantEvents());
  expectFullRoundTrip(db, db.gardenLayers());
  expectFullRoundTrip(db, db.pendingOps());
  expectFullRoundTrip(db, db.notes());
  expectFullRoundTrip(db, db.notePhotos());
  expectFullRoundTrip(db, db.clientRecords());
}

TEST_F(LocalTables, SchemaTextFollowsTheDeclarations) {
  EXPECT_EQ(db.favorites().createTableStatement(),
            "CREATE TABLE IF NOT EXISTS \"favorites\" (\"user_id\" TEXT NOT NULL, \"timestamp\" INTEGER NOT NULL, "
            "\"favorite_plants\" TEXT NOT NULL, PRIMARY KEY (\"user_id\"));");
  EXPECT_EQ(db.groupsOfGardenPlants().createTableStatement(),
            "CREATE TABLE IF NOT EXISTS \"groups_of_garden_plants\" (\"gardenplant_id\" INTEGER NOT NULL, "
            "\"group_id\" INTEGER NOT NULL, \"order_index\" INTEGER NOT NULL DEFAULT 0, "
            "PRIMARY KEY (\"gardenplant_id\", \"group_id\"));");
  EXPECT_EQ(db.users().createTableStatement(),
            "CREATE TABLE IF NOT EXISTS \"users\" (\"id\" TEXT NOT NULL, \"first_name\" TEXT NOT NULL, \"last_name\" "
            "TEXT NOT NULL, \"email\" TEXT NOT NULL, \"customer_id\" TEXT NULL);");
  const std::string ops = db.pendingOps().createTableStatement();
  EXPECT_NE(ops.find("\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "), std::string::npos);
  EXPECT_EQ(ops.find("PRIMARY KEY (\""), std::string::npos);
  EXPECT_EQ(db.gardenPlants().isSynced().definition(),
            "\"is_synced\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_synced\" IN (0, 1))");
  EXPECT_EQ(db.gardenPlants().gardenId().definition(), "\"garden_id\" INTEGER NOT NULL REFERENCES gardens (id)");
  EXPECT_EQ(db.gardens().countryCode().definition(), "\"country_code\" TEXT NOT NULL DEFAULT 'DE'");
  const auto bound = std::to_string(DateTime::local(1950, 1, 1).secondsSinceEpoch());
  EXPECT_EQ(db.plants().date().definition(),
            "\"date\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)) CHECK(\"date\" > " +
                bound + ")");
}

TEST_F(LocalTables, AMinimalInsertTakesTheColumnDefaults) {
  auto row = run([&](sqlite::Connection& c) -> DbResult<Garden> {
    auto id = insert(c, db.gardens(), GardensCompanion{.userId = "u1", .name = "Home"});
    if (!id) return fail(id.error());
    auto rows = selectRows(c, db.gardens(), "id = ?", {*id});
    if (!rows) return fail(rows.error());
    return rows->front();
  });
  ASSERT_TRUE(row) << row.error().toString();
  EXPECT_EQ(row->size, 1000);
  EXPECT_EQ(row->countryCode, "DE");
  EXPECT_EQ(row->publicVisibility, "private");
  EXPECT_TRUE(row->showOwner);
  EXPECT_FALSE(row->isPublic);
  EXPECT_EQ(std::tie(row->winterStart0, row->springStart1, row->summerStart4, row->autumnStart7),
            std::make_tuple(std::int64_t{0}, std::int64_t{50}, std::int64_t{140}, std::int64_t{240}));
  EXPECT_TRUE(row->tags.empty());
  EXPECT_EQ(row->gardenType, std::nullopt);
  EXPECT_EQ(row->toColumns().entries.size(), 18u);

  auto plant = run([&](sqlite::Connection& c) -> DbResult<db::GardenPlant> {
    auto id = insert(c, db.gardenPlants(), GardenPlantsCompanion{.gardenId = 404, .plantId = 9});
    if (!id) return fail(id.error());
    auto rows = selectRows(c, db.gardenPlants());
    if (!rows) return fail(rows.error());
    return rows->front();
  });
  ASSERT_TRUE(plant);
  EXPECT_EQ(plant->plantStatus, "planted");
  EXPECT_EQ(plant->copies, 1);
  EXPECT_TRUE(plant->isPlanted && plant->isSynced && !plant->isHedge && !plant->sublayerPossible);

  auto stamp = run([&](sqlite::Connection& c) -> DbResult<std::int64_t> {
    auto op = insert(c, db.pendingOps(),
                     PendingOpsCompanion{.opType = "addGardenPlant", .payloadJson = "{}", .createdAt = DateTime::now()});
    if (!op) return fail(op.error());
    if (auto del = deleteWhere(c, db.pendingOps(), "id = ?", {*op}); !del) return fail(del.error());
    return insert(c, db.pendingOps(),
                  PendingOpsCompanion{.opType = "x", .payloadJson = "{}", .createdAt = DateTime::now()});
  });
  EXPECT_EQ(*stamp, 2) << "a used outbox id is never handed out again";
}

TEST_F(LocalTables, IntegrityCheckReportsMissingAndNullValuesBeforeAnySqlRuns) {
  const NotesCompanion missing{.id = "n1", .title = "t"};
  auto onInsert = db.notes().validateIntegrity(missing, true);
  EXPECT_EQ(onInsert.failures, (std::vector<VerificationResult::Failure>{{"userId", kRequiredMissing},
                                                                         {"createdAt", kRequiredMissing}}));
  EXPECT_TRUE(db.notes().validateIntegrity(missing, false).isValid());

  // Converted columns are never checked; a present NULL in a non-nullable column is.
  EXPECT_TRUE(db.gardens()
                  .validateIntegrity(GardensCompanion{.userId = "u", .name = "n", .gardenType = std::nullopt}, true)
                  .isValid());
  ColumnValues nullName{{{"user_id", std::string("u")}, {"name", sqlite::Null{}}}};
  EXPECT_EQ(db.gardens().validateIntegrity(nullName, true).failures,
            (std::vector<VerificationResult::Failure>{{"name", kNotNullable}}));

  auto r = run([&](sqlite::Connection& c) { return insert(c, db.notes(), missing); });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, DbError::Kind::invalidData);
  EXPECT_EQ(r.error().message.rfind("Sorry, NotesCompanion(", 0), 0u);
  EXPECT_NE(r.error().message.find("cannot be used for that because: \n• userId: " + std::string(kRequiredMissing) +
                                   "\n• createdAt: "),
            std::string::npos);
  auto count = run([](sqlite::Connection& c) { return c.selectOne("SELECT COUNT(*) FROM notes"); });
  EXPECT_EQ((*count)->get<std::int64_t>(0).value(), 0);
}

TEST_F(LocalTables, EngineRefusesWhatTheChecksForbid) {
  auto refused = [&](const std::string& sql) {
    return !run([&](sqlite::Connection& c) { return c.execute(sql); });
  };
  EXPECT_TRUE(refused("INSERT INTO gardens (user_id, name, is_public) VALUES ('u', 'n', 2)"));
  EXPECT_TRUE(refused("INSERT INTO garden_plants (garden_id) VALUES (1)"));
  const auto bound = DateTime::local(1950, 1, 1).secondsSinceEpoch();
  auto plant = fullRecord<PlantsRow>();
  for (auto [date, ok] : {std::pair{bound, false}, std::pair{bound + 1, true}}) {
    plant.id += 1;
    plant.date = DateTime::fromSecondsSinceEpoch(date);
    auto r = run([&](sqlite::Connection& c) { return insert(c, db.plants(), plant); });
    EXPECT_EQ(r.has_value(), ok) << date;
  }
}

TEST(LocalRows, ReadingDecodesByKindAndFailsOnNullInRequiredColumns) {
  LocalDriftDatabase db(memoryOptions());
  auto row = [](std::vector<std::pair<std::string, sqlite::Value>> e) { return sqlite::Row::of(std::move(e)); };
  // Prefix reading as in joined selects.
  auto g = db.groups().map(row({{"g.id", std::int64_t{3}}, {"g.name", std::string("Beds")}, {"g.garden_id", std::int64_t{12}}}),
                           "g");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->toString(), "GroupRow(id: 3, name: Beds, gardenId: 12, type: null, note: null)");
  EXPECT_FALSE(db.groups().map(row({{"id", std::int64_t{3}}})));

  struct Case {
    const char* what;
    sqlite::Value stored;
    std::optional<std::int64_t> copies;  // nullopt: the read fails
  };
  for (const Case& k : {Case{"integer", std::int64_t{4}, 4}, Case{"real truncated", 2.9, 2},
                        Case{"decimal text", std::string("-12"), -12}, Case{"text", std::string("x"), std::nullopt},
                        Case{"NULL", sqlite::Null{}, std::nullopt}}) {
    auto gp = db.gardenPlants().map(row({{"id", std::int64_t{-3}},
                                         {"garden_id", std::int64_t{1}},
                                         {"plant_id", std::int64_t{2}},
                                         {"sublayer_possible", std::int64_t{0}},
                                         {"is_planted", std::int64_t{5}},
                                         {"is_hedge", std::int64_t{0}},
                                         {"copies", k.stored},
                                         {"plant_status", std::string("idea")},
                                         {"is_synced", std::int64_t{1}}}));
    EXPECT_EQ(gp.has_value(), k.copies.has_value()) << k.what;
    if (gp && k.copies) {
      EXPECT_EQ(gp->copies, *k.copies) << k.what;
      EXPECT_EQ(gp->id, -3);
      EXPECT_TRUE(gp->isPlanted) << "any stored value but 0 is true";
    }
  }
  auto date = db.gardenPlantEvents().map(row({{"id", std::int64_t{1}},
                                              {"gardenplant_id", std::int64_t{1}},
                                              {"type", std::string("t")},
                                              {"event_date", std::int64_t{9'000'000'000'000}}}));
  EXPECT_EQ(date.error().kind, DbError::Kind::decode);
}

TEST(LocalRows, DateTimesKeepWholeSecondsAndReadBackInLocalTime) {
  const auto stored = [](DateTime t) { return std::get<std::int64_t>(values::encode(t)); };
  EXPECT_EQ(stored(DateTime::utc(2024, 1, 1)), 1704067200);
  EXPECT_EQ(stored(DateTime::fromMillisecondsSinceEpoch(-500, true)), 0);
  EXPECT_EQ(stored(DateTime::fromMillisecondsSinceEpoch(1500, true)), 1);
  auto back = values::decodeDateTime(stored(DateTime::utc(2024, 5, 6, 14, 7, 9, 750)));
  EXPECT_FALSE(back->isUtc());
  EXPECT_EQ(*back, DateTime::utc(2024, 5, 6, 14, 7, 9).toLocal());

  GardenPlantEventsRow e{.id = 1, .gardenplantId = 2, .type = "t", .eventDate = DateTime::utc(2024, 1, 1)};
  EXPECT_EQ(e.toJson()["eventDate"], 1704067200000);
  EXPECT_TRUE(e.toJson()["note"].is_null());
  EXPECT_EQ(e.toColumns().names(), (std::vector<std::string>{"id", "gardenplant_id", "type", "event_date"}));
}

TEST(LocalRows, ChangeSetsWriteOnlyTheirPresentSlots) {
  const GardenPlantsCompanion c{.id = 5, .isSynced = false};
  EXPECT_EQ(c.toColumns().entries,
            (std::vector<std::pair<std::string, sqlite::Value>>{{"id", std::int64_t{5}}, {"is_synced", std::int64_t{0}}}));
  const GardensCompanion cleared{.roadmap = std::nullopt};
  EXPECT_EQ(cleared.toColumns().entries,
            (std::vector<std::pair<std::string, sqlite::Value>>{{"roadmap", sqlite::Null{}}}));
  EXPECT_TRUE(GardensCompanion{}.toColumns().entries.empty());
  const NotesCompanion rowidOnly{.rowid = 7};
  EXPECT_EQ(rowidOnly.toColumns().names(), (std::vector<std::string>{"rowid"}));
  EXPECT_EQ(PendingOpsCompanion{.id = 1}.toString().rfind("PendingOpsCompanion(id: Value(1), opType: Value.absent()", 0),
            0u);
  EXPECT_EQ(FavoritesCompanion{.favorite_plants = std::vector<std::int64_t>{}}.toColumns().entries.front().second,
            sqlite::Value(std::string("[]")));
  auto put = ClientRecordsCompanion::insert("clients", "c1", "u1", "{}", {}, std::nullopt);
  EXPECT_EQ(put.toColumns().names(), (std::vector<std::string>{"entity", "id", "scope", "json", "deleted_at"}));
}

TEST_F(LocalTables, UpsertReplacesTheWrittenColumnsOfTheExistingRow) {
  auto rows = run([&](sqlite::Connection& c) -> DbResult<std::vector<GroupsOfGardenplantsRow>> {
    for (auto order : {1, 4}) {
      auto r = upsert(c, db.groupsOfGardenPlants(),
                      GroupsOfGardenPlantsCompanion{.gardenplantId = 7, .groupId = 1, .orderIndex = order});
      if (!r) return fail(r.error());
    }
    if (auto r = insert(c, db.groupsOfGardenPlants(), GroupsOfGardenPlantsCompanion{.gardenplantId = 7, .groupId = 2});
        !r)
      return fail(r.error());
    return selectRows(c, db.groupsOfGardenPlants(), "1 ORDER BY group_id");
  });
  ASSERT_TRUE(rows) << rows.error().toString();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ(rows->at(0).orderIndex, 4);
  EXPECT_EQ(rows->at(1).orderIndex, 0);

  auto excluded = db.notes().createAlias("excluded");
  EXPECT_EQ(excluded.aliasedName(), "excluded");
  EXPECT_EQ(excluded.actualTableName(), "notes");
  EXPECT_EQ(excluded.id().tableName, "excluded");
}

#include <gtest/gtest.h>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/daos/local_db_support.h"

using namespace grv;
using namespace grv::db;

TEST(ColumnConverters, EnumPositionsRoundTripAndUnknownOnesFallBackWithADebugLine) {
  std::vector<std::string> lines;
  auto previous = setDebugLog([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(GardenTypeConverter::toSql(GardenType::forestgarden), 11);
  EXPECT_EQ(GardenTypeConverter::fromSql(11), GardenType::forestgarden);
  EXPECT_EQ(GardenTypeConverter::fromSql(15), GardenType::extensive);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(GardenTypeConverter::fromSql(16), GardenType::open);
  EXPECT_EQ(GardenTypeConverter::fromSql(-1), GardenType::open);
  EXPECT_EQ(SoilTypeConverter::fromSql(4), SoilType::M);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "Unknown GardenType index 16 from local DB (this build knows 0..15) — falling back to open. Row was most "
            "likely written by a newer app version.");
  setDebugLog(previous);
}

TEST(ColumnConverters, StringListsNeverFailToRead) {
  EXPECT_EQ(StringListConverter::toSql({"a", "b"}), R"(["a","b"])");
  EXPECT_EQ(StringListConverter::toSql({}), "[]");
  struct Case {
    const char* stored;
    std::vector<std::string> read;
  };
  for (const Case& c : {Case{R"(["a",1,null,true])", {"a", "1", "null", "true"}}, Case{R"(["x",3,1.5])", {"x", "3", "1.5"}},
                        Case{R"({"a":1})", {}}, Case{R"("abc")", {}}, Case{"not json", {}}, Case{"", {}}}) {
    EXPECT_EQ(StringListConverter::fromSql(c.stored), c.read) << c.stored;
  }
}

TEST(ColumnConverters, IntegerListsFailOnAnythingButAListOfIntegers) {
  EXPECT_EQ(ListInColumnConverter::toSql({3, 17}), "[3,17]");
  EXPECT_EQ(ListInColumnConverter::fromSql("[3,17]").value(), (std::vector<std::int64_t>{3, 17}));
  EXPECT_EQ(ListInColumnConverter::fromSql("[-2]").value(), (std::vector<std::int64_t>{-2}));
  EXPECT_TRUE(ListInColumnConverter::fromSql("[]").value().empty());
  for (const char* bad : {"[1,2.5]", "[2.0]", "{}", "[\"1\"]", "[null]", "nope", "[18446744073709551615]"}) {
    EXPECT_FALSE(ListInColumnConverter::fromSql(bad)) << bad;
  }
}

TEST(ColumnConverters, StoredBadValuesGiveTheFallbackOrAClearErrorWhenRowsAreRead) {
  LocalDriftDatabase db(db::testing::memoryOptions());
  auto r = db::testing::await(db.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) -> DbResult<void> {
    return c.executeScript(
        "INSERT INTO gardens (id, user_id, name, garden_type, soil_type, tags, unlocked_awards) "
        "VALUES (1, 'u', 'n', 16, NULL, '{broken', '[\"x\",3]');"
        "INSERT INTO favorites VALUES ('u1', 0, '[1,2.5]'), ('u2', 0, '[]');");
  }));
  ASSERT_TRUE(r) << r.error().toString();
  auto gardens = db::testing::await(db.connection().read(sqlite::noOwner, [&](sqlite::Connection& c) { return selectRows(c, db.gardens()); }));
  ASSERT_TRUE(gardens) << gardens.error().toString();
  EXPECT_EQ(gardens->front().gardenType, GardenType::open);
  EXPECT_EQ(gardens->front().soilType, std::nullopt);
  EXPECT_TRUE(gardens->front().tags.empty());
  EXPECT_EQ(gardens->front().unlockedAwards, (std::vector<std::string>{"x", "3"}));
  EXPECT_EQ(gardens->front().toJson()["gardenType"], "open");

  auto bad = db::testing::await(db.connection().read(sqlite::noOwner,
      [&](sqlite::Connection& c) { return selectRows(c, db.favorites(), "user_id = ?", {std::string("u1")}); }));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, DbError::Kind::decode);
  auto empty = db::testing::await(db.connection().read(sqlite::noOwner,
      [&](sqlite::Connection& c) { return selectRows(c, db.favorites(), "user_id = ?", {std::string("u2")}); }));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->front().favorite_plants.empty());
}

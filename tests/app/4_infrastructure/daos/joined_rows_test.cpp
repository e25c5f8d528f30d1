#include "app/4_infrastructure/daos/joined_rows.h"

#include <gtest/gtest.h>

#include "app/4_infrastructure/daos/local_db_support.h"

using namespace grv;
using namespace grv::db;
using namespace grv::db::testing;

TEST(JoinedRows, ATableWithoutAMatchingRowInAnOuterJoinGivesNoRecord) {
  LocalDriftDatabase db(memoryOptions());
  auto rows = await(db.connection().write(sqlite::noOwner, [&](sqlite::Connection& c) -> DbResult<std::vector<sqlite::Row>> {
    if (auto r = c.executeScript("INSERT INTO gardens (id, user_id, name) VALUES (1, 'u', 'With beds'), "
                                 "(2, 'u', 'Bare');"
                                 "INSERT INTO groups (id, name, garden_id) VALUES (7, 'Beds', 1);");
        !r) {
      return fail(r.error());
    }
    return c.select("SELECT " + prefixedColumns(db.gardens()) + ", " + prefixedColumns(db.groups()) +
                    " FROM gardens LEFT JOIN groups ON groups.garden_id = gardens.id ORDER BY gardens.id");
  }));
  ASSERT_TRUE(rows) << rows.error().toString();
  ASSERT_EQ(rows->size(), 2u);

  auto matched = mapOrNull(db.groups(), rows->at(0), "groups");
  ASSERT_TRUE(matched) << matched.error().toString();
  ASSERT_TRUE(matched->has_value());
  EXPECT_EQ((*matched)->name, "Beds");
  EXPECT_EQ((*matched)->gardenId, 1);

  auto unmatched = mapOrNull(db.groups(), rows->at(1), "groups");
  ASSERT_TRUE(unmatched) << unmatched.error().toString();
  EXPECT_FALSE(unmatched->has_value());
  auto garden = mapOrNull(db.gardens(), rows->at(1), "gardens");
  ASSERT_TRUE(garden && garden->has_value());
  EXPECT_EQ((*garden)->name, "Bare");
  EXPECT_EQ(db.groups().map(rows->at(1), "groups").error().kind, DbError::Kind::nullValue)
      << "map itself still requires a record";

  // Some values present but a required one NULL: a broken row, still reported.
  auto partial = mapOrNull(db.groups(), sqlite::Row::of({{"groups.id", std::int64_t{3}}, {"groups.name", sqlite::Null{}}}),
                           "groups");
  ASSERT_FALSE(partial);
  EXPECT_EQ(partial.error().kind, DbError::Kind::nullValue);
}

// The client register's records: row maps in column order, calendar days from their own fields,
// strict readers.
#include <gtest/gtest.h>

#include "app/3_domain/entities/client.h"
#include "app/3_domain/repositories/client_repository.h"
#include "platform/json/json.h"

namespace grv {
namespace {

TEST(ClientRecords, CalendarDaysAreWrittenFromTheirOwnFieldsWithPaddedYears) {
  ClientTimeEntry entry;
  entry.id = "t1";
  entry.date = DateTime::local(2025, 3, 5, 23, 30);
  EXPECT_EQ(entry.toRowMap()["date"], "2025-03-05");
  entry.date = DateTime::local(987, 11, 2);
  EXPECT_EQ(entry.toRowMap()["date"], "0987-11-02");
  auto back = ClientTimeEntry::fromMap(
      Json{{"id", "t1"}, {"client_id", "c"}, {"user_id", "u"}, {"date", "2025-03-05"}, {"hours", 2}, {"created_at", "2025-03-05T10:00:00Z"}});
  ASSERT_TRUE(back);
  EXPECT_EQ(clientDayText(back->date), "2025-03-05");
  EXPECT_EQ(back->hours, 2.0);
}

TEST(ClientRecords, ClientRowMapRoundTripsAndKeepsColumnOrder) {
  Client c;
  c.id = "c1";
  c.userId = "u1";
  c.clientName = "Meyer";
  c.clientGardens = {12, -4};
  c.email = "m@example.org";
  c.createdAt = DateTime::utc(2025, 1, 2);
  const Json row = c.toRowMap();
  std::vector<std::string> keys;
  for (const auto& [k, v] : row.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "user_id", "client_name", "client_info", "client_gardens", "email",
                                            "phone", "is_active", "created_at", "address_street", "address_city",
                                            "address_postal_code", "address_country"}));
  auto back = Client::fromMap(row);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
}

TEST(ClientRecords, ReadersRefuseWrongKindsAndMissingKeys) {
  EXPECT_FALSE(Client::fromMap(Json{{"id", 5}, {"user_id", "u"}, {"client_name", "x"}}));
  EXPECT_FALSE(Client::fromMap(Json{{"id", "c"}, {"user_id", "u"}, {"client_name", "x"}, {"client_gardens", {"a"}}}));
  EXPECT_FALSE(ClientNote::fromMap(Json{{"id", "n"}, {"client_id", "c"}, {"user_id", "u"}, {"created_at", "2025-01-01"}}));
  EXPECT_FALSE(GardenLogEntry::fromMap(Json{{"id", "l"}, {"garden_id", "3"}, {"user_id", "u"}, {"date", "2025-01-01"},
                                            {"title", "t"}, {"created_at", "2025-01-01"}}));
  auto log = GardenLogEntry::fromMap(Json{{"id", "l"}, {"garden_id", 3.7}, {"user_id", "u"}, {"date", "2025-01-01"},
                                          {"title", "t"}, {"created_at", "2025-01-01"}});
  ASSERT_TRUE(log);
  EXPECT_EQ(log->gardenId, 3);
}

TEST(ClientRecords, WaitingForServerIdNamesTheFirstGardenWithoutOne) {
  EXPECT_EQ(waitingForServerId("garden_log", Json{{"garden_id", -3}}), "garden -3");
  EXPECT_EQ(waitingForServerId("garden_log", Json{{"garden_id", 4}}), std::nullopt);
  EXPECT_EQ(waitingForServerId("clients", Json{{"client_gardens", {12, -4, -5}}}), "garden -4");
  EXPECT_EQ(waitingForServerId("clients", Json{{"client_gardens", {12, 0}}}), std::nullopt);
  EXPECT_EQ(waitingForServerId("client_notes", Json{{"garden_id", -3}}), std::nullopt);
}

}  // namespace
}  // namespace grv

// The embedded backend's test switches: a backend that cannot be reached, and channels that the
// service drops.
#include <gtest/gtest.h>

#include "backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

TEST(EmbeddedBackendSwitches, AnUnreachableBackendRefusesEveryRequestAndDroppedChannelsReportChannelError) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  b->declareTable(TableDef("notes").key("id").owner("user_id").col("title", ColumnType::text));
  b->declareBucket(BucketDef{"photos", true, {}, {}});
  run(b->auth().signUp("a@example.org", "garden-1"));
  EXPECT_EQ(run(b->health(std::chrono::seconds(3))), 200);

  std::vector<std::string> statuses;
  auto joined = b->channel("safe:notes:a");
  int heard = 0;
  joined->onPostgresChanges({ChangeEvent::all, "public", "notes"}, [&](const PostgresChange&) { ++heard; });
  joined->subscribe([&](ChannelStatus s, const std::optional<BackendException>& e) {
    statuses.emplace_back(std::string(channelStatusName(s)) + (e ? " " + e->message() : ""));
  });
  time.flush();

  b->setUnreachable(true);
  auto refusal = [](const std::function<void()>& fn) -> std::string {
    try {
      fn();
    } catch (const BackendException& e) {
      return std::string(e.kind() == BackendException::Kind::network ? "network: " : "other: ") + e.message();
    }
    return "no error";
  };
  const std::vector<std::pair<std::string, std::function<void()>>> requests = {
      {"GET http://embedded.local/rest/v1/notes", [&] { run(b->from("notes").select().execute()); }},
      {"POST http://embedded.local/rest/v1/rpc/any", [&] { run(b->rpc("any")); }},
      {"GET http://embedded.local/storage/v1/object/photos", [&] { run(b->storage("photos").download("a.jpg")); }},
      {"POST http://embedded.local/auth/v1/token?grant_type=password",
       [&] { run(b->auth().signInWithPassword("a@example.org", "garden-1")); }},
      {"GET http://embedded.local/auth/v1/health", [&] { run(b->health(std::chrono::seconds(3))); }},
  };
  for (const auto& [target, request] : requests) {
    EXPECT_EQ(refusal(request), "network: HttpException: Connection refused (" + target + ")");
  }
  auto late = b->channel("safe:notes:late");
  std::string lateStatus;
  late->subscribe([&](ChannelStatus s, const std::optional<BackendException>& e) {
    lateStatus = std::string(channelStatusName(s)) + (e ? " " + e->message() : "");
  });
  time.flush();
  EXPECT_TRUE(lateStatus.starts_with("CHANNEL_ERROR RealtimeSubscribeException: channelError HttpException: Connection refused"))
      << lateStatus;
  EXPECT_EQ(statuses, std::vector<std::string>{"SUBSCRIBED"}) << "a joined channel stays joined";

  b->setUnreachable(false);
  EXPECT_EQ(b->failJoinedChannels("safe:notes:a", "closed by the server"), 1);
  time.flush();
  EXPECT_EQ(statuses, (std::vector<std::string>{
                          "SUBSCRIBED", "CHANNEL_ERROR RealtimeSubscribeException: channelError closed by the server"}));
  run(b->from("notes").insert({{"title", "unheard"}}).execute());
  time.flush();
  EXPECT_EQ(heard, 0) << "a dropped channel hears nothing until it joins again";
  EXPECT_EQ(joined->state(), RealtimeChannel::State::errored);
}

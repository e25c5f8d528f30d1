#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/json/deep_json_support.h"

using namespace grv;
using grv::testing::run;

namespace {

Json storedEvents(EmbeddedBackend& b) {
  CallContext service;
  service.service = true;
  QuerySpec spec;
  spec.table = "user_events";
  spec.columns = "user_id,event,screen,metadata,seconds,client_ts";
  spec.orders = {OrderSpec{"id"}};
  return b.query(service, spec).data;
}

Json record(const char* event, Json userId = nullptr) {
  return Json{{"user_id", std::move(userId)},
              {"event", event},
              {"screen", "GardensPage"},
              {"metadata", {{"device", "Linux"}, {"app_version", "1.0.0+1"}}},
              {"seconds", 3},
              {"client_ts", "2024-05-01T10:00:00.000Z"}};
}

}  // namespace

// The analytics queue sends its batches through "insert_user_events"; the embedded backend keeps
// every record as a row that only the service reads.
TEST(AnalyticsTables, InsertUserEventsKeepsEachRecordOfABatch) {
  FakeScheduler time;
  auto backend = EmbeddedBackend::inMemory(time);
  declareEmbeddedBackendTables(*backend);

  // Events go out before sign-in too.
  run(backend->rpc("insert_user_events", Json{{"events", Json::array({record("app_open"), record("tap")})}}));
  run(backend->auth().signUp("ann@example.org", "secret-pass-1"));
  run(backend->rpc("insert_user_events", Json{{"events", Json::array({record("screen_view", "user-7")})}}));
  run(backend->rpc("insert_user_events", Json{{"events", Json::array()}}));

  const Json rows = storedEvents(*backend);
  ASSERT_EQ(rows.size(), 3u);
  Json first = rows[0];
  EXPECT_TRUE(first["client_ts"].get<std::string>().starts_with("2024-05-01T10:00:00")) << first["client_ts"];
  first.erase("client_ts");
  Json sent = record("app_open");
  sent.erase("client_ts");
  EXPECT_EQ(first, sent);
  EXPECT_EQ(rows[1]["event"], "tap");
  EXPECT_EQ(rows[2]["user_id"], "user-7");
  // Signed in, a user still neither sees nor writes the table's rows.
  EXPECT_EQ(run(backend->from("user_events").select().execute()), Json::array());
  EXPECT_THROW(run(backend->from("user_events").insert(record("forged")).execute()), BackendException);
  EXPECT_EQ(storedEvents(*backend).size(), 3u);
}

TEST(AnalyticsTables, ABatchOfTheWrongShapeIsRefusedWhole) {
  struct Case {
    const char* name;
    Json params;
    const char* code;
  };
  const Case cases[] = {
      {"no events", Json::object(), "PGRST202"},
      {"events not a list", Json{{"events", "app_open"}}, "22023"},
      {"a record that is no object", Json{{"events", Json::array({record("ok"), 7})}}, "22023"},
      {"a record without its event", Json{{"events", Json::array({record("ok"), Json{{"screen", "x"}}})}}, "23502"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScheduler time;
    auto backend = EmbeddedBackend::inMemory(time);
    declareEmbeddedBackendTables(*backend);
    try {
      run(backend->rpc("insert_user_events", c.params));
      ADD_FAILURE() << "accepted";
    } catch (const BackendException& e) {
      EXPECT_EQ(e.code(), c.code) << e.what();
    }
    EXPECT_TRUE(storedEvents(*backend).empty()) << "nothing of a refused batch is kept";
  }
}

// A batch whose metadata nests deeper than JSON from outside may is refused with a clear error
// before anything copies it; as deep as allowed, it is kept.
TEST(AnalyticsTables, ABatchNestedTooDeepIsRefusedWithAClearError) {
  FakeScheduler time;
  auto backend = EmbeddedBackend::inMemory(time);
  declareEmbeddedBackendTables(*backend);
  auto batchWithMetadata = [](Json metadata) {
    Json event = record("tap");
    event["metadata"] = std::move(metadata);
    Json events = Json::array();
    events.push_back(std::move(event));
    Json params = Json::object();
    params["events"] = std::move(events);
    return params;
  };
  try {
    run(backend->rpc("insert_user_events", batchWithMetadata(grv::testing::nestedListsValue(100'000))));
    ADD_FAILURE() << "accepted";
  } catch (const BackendException& e) {
    EXPECT_NE(e.message().find("JSON nested deeper than 256 levels"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(storedEvents(*backend).empty());

  // The parameters, the list and the record take three levels.
  run(backend->rpc("insert_user_events", batchWithMetadata(grv::testing::nestedListsValue(kMaxJsonDepth - 3))));
  EXPECT_EQ(storedEvents(*backend).size(), 1u);
}

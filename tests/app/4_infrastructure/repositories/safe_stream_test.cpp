// The realtime table stream: debounced refetches, the check of empty results, back-off after
// failed fetches and channel errors, expired tokens, and the filters.
#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/repositories/safe_stream.h"
#include "garden_store_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using namespace grv::gardenstoretest;

namespace {

// A signed-in backend and a stream of its "gardens" table with what it emitted and when.
struct StreamFixture {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::vector<std::pair<DateTime, std::size_t>> snapshots;  // time, row count
  bool done = false;
  Subscription sub;
  LogCapture log;

  explicit StreamFixture(bool signedIn = true) {
    declareEmbeddedBackendTables(*backend);
    run(backend->auth().signUp("alice@example.org", "secret-1"));
    if (!signedIn) run(backend->auth().signOut());
  }
  // The embedded backend answers at once; the task has ended when it returns.
  template <class T>
  T run(Task<T> task) {
    std::optional<T> v;
    std::exception_ptr e;
    auto wrap = [](Task<T> t, std::optional<T>& out, std::exception_ptr& error) -> Task<void> {
      try {
        out.emplace(co_await std::move(t));
      } catch (...) {
        error = std::current_exception();
      }
    }(std::move(task), v, e);
    time.flush();
    if (e) std::rethrow_exception(e);
    if (!v) throw std::runtime_error("the task did not end");
    return std::move(*v);
  }
  void run(Task<void> task) {
    auto wrap = [](Task<void> t) -> Task<int> {
      co_await std::move(t);
      co_return 0;
    };
    run<int>(wrap(std::move(task)));
  }
  void listen(std::optional<Json> initial = std::nullopt, SafeStreamFilters filters = {}) {
    sub = safeStream(backend, time, "gardens", std::move(initial), std::move(filters))
              .listen([this](const Json& rows) { snapshots.emplace_back(time.now(), rows.size()); },
                      [](std::exception_ptr) { ADD_FAILURE() << "the stream emitted an error"; }, [this] { done = true; });
    time.flush();
  }
  Json addGarden(const std::string& name) {
    return run(backend->from("gardens").insert({{"name", name}}).select().single());
  }
  std::int64_t msSince(const DateTime& t0, std::size_t snapshot) const {
    return (snapshots[snapshot].first.microsecondsSinceEpoch() - t0.microsecondsSinceEpoch()) / 1000;
  }
};

}  // namespace

TEST(SafeStream, ABurstOfChangesCostsOneFetchThreeHundredMillisecondsAfterTheLast) {
  StreamFixture f;
  f.listen(Json::array());  // initial rows: nothing is emitted for them
  f.time.advance(1s);
  EXPECT_TRUE(f.snapshots.empty());
  const DateTime t0 = f.time.now();
  for (int i = 0; i < 10; ++i) {
    f.addGarden("Bed " + std::to_string(i));
    f.time.advance(10ms);
  }
  f.time.advance(2s);
  ASSERT_EQ(f.snapshots.size(), 1u);
  EXPECT_EQ(f.snapshots[0].second, 10u);
  EXPECT_EQ(f.msSince(t0, 0), 100 + 300 - 10) << "ms after the first change";
  EXPECT_EQ(f.log.count("safeStream: refetch gardens (change event)"), 1);
}

TEST(SafeStream, AnEmptyResultAfterRowsIsEmittedOnlyWhenASecondFetchConfirmsIt) {
  StreamFixture f;
  const Json bed = f.addGarden("Bed");
  f.listen();  // no initial rows: the first fetch is emitted
  ASSERT_EQ(f.snapshots.size(), 1u);

  // Empty, then rows again before the check 800 ms later: the rows come, the empty list never.
  f.run(f.backend->from("gardens").remove().eq("id", bed["id"]).execute());
  f.time.advance(1s);
  f.addGarden("Back");
  f.time.advance(2s);
  ASSERT_EQ(f.snapshots.size(), 2u);
  EXPECT_EQ(f.snapshots[1].second, 1u);
  EXPECT_TRUE(f.log.has("empty result for gardens NOT confirmed (1 rows)"));

  // Empty twice, 800 ms apart: one empty list.
  f.run(f.backend->from("gardens").remove().neq("id", 0).execute());
  f.time.advance(2s);
  ASSERT_EQ(f.snapshots.size(), 3u);
  EXPECT_EQ(f.snapshots[2].second, 0u);
}

TEST(SafeStream, FailedFetchesKeepTheLastSnapshotAndAreRetriedWithBackOff) {
  StreamFixture f;
  f.listen(Json::array());
  const DateTime t0 = f.time.now();
  f.backend->failNext("gardens", 1, std::nullopt);  // the insert itself
  EXPECT_THROW(f.addGarden("x"), BackendException);
  f.addGarden("Bed");
  f.backend->failNext("gardens", 3);  // the refetch and its first two retries fail
  f.time.advance(30s);
  ASSERT_EQ(f.snapshots.size(), 1u);
  // 300 ms debounce, then retries after 3, 6 and 12 s
  EXPECT_EQ(f.msSince(t0, 0), 300 + 3000 + 6000 + 12000);
}

TEST(SafeStream, ChannelErrorsResubscribeWithBackOffAndAnExpiredTokenAfterThreeSeconds) {
  StreamFixture f;
  f.listen(Json::array());
  f.time.advance(1s);
  EXPECT_FALSE(f.log.has("refetch gardens (rejoin)")) << "the first join fetches nothing";
  // The channel drops and every join fails while the service cannot be reached: 3, 6, 12 s.
  f.backend->setUnreachable(true);
  ASSERT_EQ(f.backend->failJoinedChannels(), 1);
  for (int retry = 1; retry <= 3; ++retry) {
    f.time.advance(1ms);
    EXPECT_TRUE(f.log.has("retry #" + std::to_string(retry) + " in " + std::to_string(3 << (retry - 1)) + "s"))
        << retry;
    if (retry < 3) f.time.advance(std::chrono::seconds(3 << (retry - 1)) - 1ms);
  }
  f.backend->setUnreachable(false);
  f.time.advance(13s);  // joined after 12 s, then the debounced refetch
  EXPECT_EQ(f.log.count("refetch gardens (rejoin)"), 1);

  const int errorsBefore = f.log.count("channel error on gardens");
  ASSERT_EQ(f.backend->failJoinedChannels("", "Token has expired"), 1);
  f.time.advance(1ms);
  EXPECT_TRUE(f.log.has("JWT expired on gardens"));
  EXPECT_EQ(f.log.count("channel error on gardens"), errorsBefore) << "an expired token is not counted";
  EXPECT_EQ(f.backend->failJoinedChannels(), 0);
  f.time.advance(3s);
  EXPECT_EQ(f.backend->failJoinedChannels(), 1) << "subscribed again after 3 s";
}

TEST(SafeStream, WithoutAUserItEmitsOneEmptyListAndEnds) {
  StreamFixture f(false);
  f.listen();
  ASSERT_EQ(f.snapshots.size(), 1u);
  EXPECT_EQ(f.snapshots[0].second, 0u);
  EXPECT_TRUE(f.done);
}

TEST(SafeStream, AnInTextFilterKeepsTheIntegersItLists) {
  StreamFixture f;
  std::vector<std::int64_t> ids;
  for (const char* name : {"a", "b", "c", "d", "e"}) ids.push_back(f.addGarden(name)["id"].get<std::int64_t>());
  const std::string filter = "in.(" + std::to_string(ids[2]) + ", ," + std::to_string(ids[4]) + ",x)";
  f.listen(std::nullopt, {{"id", filter}});
  ASSERT_EQ(f.snapshots.size(), 1u);
  EXPECT_EQ(f.snapshots[0].second, 2u);
  f.sub.cancel();
  f.addGarden("f");
  f.time.advance(2s);
  EXPECT_EQ(f.snapshots.size(), 1u) << "nothing after cancel";
}

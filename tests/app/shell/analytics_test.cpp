#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <fstream>
#include <future>
#include <sstream>

#include "app/4_infrastructure/backend/backend_tables.h"

#include "app/core/services/device_info_cache.h"
#include "app/utils/analytics_helper.h"
#include "app/utils/logger.h"
#include "diagnostics_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/prefs/preferences.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

// A one-thread pool that can be kept busy: a file write queued behind the gate waits.
struct GatedPool {
  QThreadPool pool;
  std::promise<void> gate;
  bool closed = false;
  BackgroundExecutor executor{&pool};
  GatedPool() { pool.setMaxThreadCount(1); }
  void close() {
    closed = true;
    pool.start([f = gate.get_future().share()] { f.wait(); });
  }
  void open() {
    if (std::exchange(closed, false)) gate.set_value();
  }
  ~GatedPool() {
    open();
    pool.waitForDone();
  }
};

// A helper over a queue file and a preferences file of its own and the embedded backend, whose
// "insert_user_events" keeps every batch (or fails while `failWith` is set).
struct AnalyticsFixture {
  FakeScheduler time;
  QTemporaryDir dir;
  GatedPool writer;
  std::string prefsPath = dir.filePath("preferences.json").toStdString();
  std::string queuePath = dir.filePath("analytics_queue.json").toStdString();
  std::unique_ptr<Preferences> prefs = std::make_unique<Preferences>(prefsPath);
  std::unique_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  bool backendReady = true;
  std::vector<Json> batches;
  int calls = 0;  // of "insert_user_events" that reached the backend
  std::optional<std::string> failWith;
  std::function<void()> duringCall;
  std::optional<CustomUser> user;
  Logger log{LogBuild::release, LogLevel::trace};
  std::shared_ptr<testing_support::RecordingSink> lines = std::make_shared<testing_support::RecordingSink>(true);
  std::shared_ptr<AnalyticsHelper> helper;

  explicit AnalyticsFixture(bool recordBatches = true) {
    DeviceInfoCache::clear();
    if (recordBatches) {
      backend->registerRpc("insert_user_events", [this](EmbeddedBackend&, const CallContext&, const Json& params) {
        ++calls;
        if (auto f = std::exchange(duringCall, nullptr)) f();
        if (failWith) throw std::runtime_error(*failWith);
        batches.push_back(params.at("events"));
        return Json(nullptr);
      });
    }
    log.addSink(lines);
    helper = makeHelper();
    log.addSink(std::make_shared<ReleaseLogSink>(helper));
  }
  ~AnalyticsFixture() {
    // Saves still under way finish, and resume on the loop, while the logger and the files they
    // use still exist; a resumption left for a later test would reach freed members.
    writer.open();
    writer.pool.waitForDone();
    QCoreApplication::processEvents();
    if (helper) QCoro::waitFor(helper->persist());
    DeviceInfoCache::clear();
  }

  // A helper whose stored queue has been read.
  std::shared_ptr<AnalyticsHelper> makeHelper() {
    AnalyticsHelper::Options o;
    o.queueFile = queuePath;
    o.prefs = prefs.get();
    o.backend = [this]() -> BackendClient* { return backendReady ? backend.get() : nullptr; };
    o.currentUser = [this] { return user; };
    o.scheduler = &time;
    o.log = &log;
    o.executor = &writer.executor;
    auto made = AnalyticsHelper::create(std::move(o));
    QCoro::waitFor(made->persist());
    return made;
  }
  void flush() {
    spawn(helper->flush());
    time.flush();
  }
  // Writes what the queue changed, as the save timer or the exit would.
  void save() { QCoro::waitFor(helper->persist()); }
  static std::vector<std::string> names(const std::vector<Json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.at("event").get<std::string>());
    return out;
  }
  std::vector<std::string> queued() const { return names(helper->queue()); }
  // The queue file as it is on disk (null when there is none).
  Json stored() const {
    std::ifstream in(queuePath);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
  }
  int logged(const std::string& message) const {
    return static_cast<int>(std::count_if(lines->records.begin(), lines->records.end(), [&](const LogRecord& r) {
      return r.level == LogLevel::error && r.message == message;
    }));
  }
};

// Spins the loop until `done` holds (at most 5 s).
template <class F>
bool spinUntil(F done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

std::vector<std::string> seq(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

TEST(AnalyticsQueue, KeepsTheNewestFiveHundredAndSurvivesARestart) {
  AnalyticsFixture f;
  f.backendReady = false;  // nothing goes out
  // g++ 12 reports an impossible memcpy size and overlap inside the inlined string concatenation here
  // (false positives of its string inlining).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = 0; i <= 500; ++i) f.helper->track("e" + std::to_string(i));
#pragma GCC diagnostic pop
  ASSERT_EQ(f.helper->queue().size(), 500u);
  EXPECT_EQ(f.queued().front(), "e1");
  EXPECT_EQ(f.queued().back(), "e500");
  EXPECT_TRUE(f.batches.empty());
  f.save();

  // A new run over the same file finds the queue, and adds to it.
  const auto before = f.helper->queue();
  f.helper = f.makeHelper();
  EXPECT_EQ(f.helper->queue(), before);
  f.helper->track("after_restart");
  EXPECT_EQ(f.queued().back(), "after_restart");
  f.save();
  EXPECT_EQ(f.stored().size(), 500u);
  EXPECT_EQ(f.stored().back()["event"], "after_restart");
}

TEST(AnalyticsQueue, IsWrittenToItsOwnFileOffTheLoopAtMostOnceASecond) {
  AnalyticsFixture f;
  f.backendReady = false;
  for (int i = 0; i < 5; ++i) f.helper->track("tap");
  EXPECT_EQ(f.stored(), nullptr) << "a track writes nothing at once";
  EXPECT_TRUE(f.helper->hasUnsavedChanges());
  f.time.advance(999ms);
  EXPECT_EQ(f.stored(), nullptr);

  // At 1 s the write starts on the executor; while the executor is busy the loop goes on.
  f.writer.close();
  f.time.advance(1ms);
  f.helper->track("tap");
  QCoreApplication::processEvents();
  EXPECT_EQ(f.stored(), nullptr);
  f.writer.open();
  ASSERT_TRUE(spinUntil([&] { return f.stored().is_array(); }));
  EXPECT_EQ(f.stored().size(), 5u) << "the events of the first second, written once";

  // The event tracked during the write is written one second after it, not before.
  f.time.advance(999ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.stored().size(), 5u);
  f.time.advance(1ms);
  ASSERT_TRUE(spinUntil([&] { return !f.helper->hasUnsavedChanges(); }));
  EXPECT_EQ(f.stored().size(), 6u);

  // The preferences stay small: the queue is not among them.
  ASSERT_TRUE(f.prefs->flush());
  EXPECT_FALSE(f.prefs->contains(AnalyticsHelper::kQueueKey));
  EXPECT_FALSE(Preferences(f.prefsPath).contains(AnalyticsHelper::kQueueKey));
}

TEST(AnalyticsQueue, AQueueOfAnEarlierBuildOrAnUnreadableFileLosesNothing) {
  // An earlier build kept the queue in the preferences; the file may hold events too.
  auto record = [](const char* event) { return Json{{"user_id", nullptr}, {"event", event}, {"metadata", Json::object()}}; };
  {
    AnalyticsFixture seed;
    ASSERT_TRUE(seed.prefs->setString(AnalyticsHelper::kQueueKey, Json::array({record("a"), record("b")}).dump()));
    ASSERT_TRUE(seed.prefs->flush());
    std::ofstream(seed.queuePath) << Json::array({record("c")}).dump();
    std::ofstream(seed.queuePath + ".tmp-Ab12Cd") << "[{\"event\": \"half";  // a write cut short by a crash

    seed.helper = seed.makeHelper();
    EXPECT_EQ(seed.queued(), seq({"a", "b", "c"}));
    seed.save();
    EXPECT_EQ(AnalyticsFixture::names(seed.stored().get<std::vector<Json>>()), seq({"a", "b", "c"}));
    EXPECT_FALSE(seed.prefs->contains(AnalyticsHelper::kQueueKey)) << "taken over once the file holds the events";
    EXPECT_FALSE(std::filesystem::exists(seed.queuePath + ".tmp-Ab12Cd"));
    seed.helper = seed.makeHelper();
    EXPECT_EQ(seed.queued(), seq({"a", "b", "c"})) << "taken over once, not twice";
  }
  // A file that is not a queue is kept aside (owner-only) and reported; new events start a new one.
  AnalyticsFixture f;
  f.backendReady = false;
  std::ofstream(f.queuePath) << "{\"not\": \"a queue\"}";
  f.helper = f.makeHelper();
  const std::string backup = f.queuePath + ".corrupt-bak";
  EXPECT_TRUE(std::filesystem::exists(backup));
  EXPECT_EQ(std::filesystem::status(backup).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(f.logged("Analytics restore failed"), 1);
  EXPECT_TRUE(f.queued().empty());
}

TEST(AnalyticsQueue, GoesOutAtTwentyQueuedEverySixtySecondsAndOnRequest) {
  AnalyticsFixture f;
  for (int i = 1; i < 20; ++i) f.helper->track("tap");
  f.time.flush();
  EXPECT_TRUE(f.batches.empty());
  f.helper->track("tap");
  f.time.flush();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].size(), 20u);
  EXPECT_TRUE(f.helper->queue().empty());
  f.save();
  EXPECT_EQ(f.stored(), Json::array());

  spawn(f.helper->init());
  f.helper->track("periodic");
  f.time.advance(59s);
  EXPECT_EQ(f.batches.size(), 1u);
  f.time.advance(1s);
  ASSERT_EQ(f.batches.size(), 2u);
  EXPECT_EQ(AnalyticsFixture::names(f.batches[1].get<std::vector<Json>>()), seq({"periodic"}));

  f.helper->track("leaving_foreground");
  f.flush();  // what the lifecycle handler does when the window is hidden
  ASSERT_EQ(f.batches.size(), 3u);
  EXPECT_EQ(f.batches[2][0]["event"], "leaving_foreground");
}

TEST(AnalyticsQueue, FlushesReachTheAppsEmbeddedBackend) {
  AnalyticsFixture f(false);
  declareEmbeddedBackendTables(*f.backend);
  f.helper->track("app_open");
  f.helper->track("tap", Json{{"button", "save"}}, std::string("GardensPage"));
  f.flush();
  EXPECT_TRUE(f.helper->queue().empty());
  EXPECT_EQ(f.logged("Analytics flush error"), 0) << f.lines->allText();
  CallContext service;
  service.service = true;
  QuerySpec rows;
  rows.table = "user_events";
  rows.columns = "event,screen";
  rows.orders = {OrderSpec{"id"}};
  EXPECT_EQ(f.backend->query(service, rows).data,
            Json::array({{{"event", "app_open"}, {"screen", nullptr}}, {{"event", "tap"}, {"screen", "GardensPage"}}}));
}

TEST(AnalyticsQueue, AFailedBatchGoesBackAheadOfEventsTrackedMeanwhile) {
  struct Case {
    const char* failure;
    bool logged;  // transient failures are only diagnostic lines
  };
  const Case cases[] = {
      {"SocketException: Failed host lookup: 'db.example.org'", false},
      {"BackendException(message: JWT expired, statusCode: 401, code: PGRST301)", false},
      {"BackendException(message: permission denied for function insert_user_events, code: 42501)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    AnalyticsFixture f;
    f.helper->track("a");
    f.helper->track("b");
    f.failWith = c.failure;
    f.duringCall = [&] { f.helper->track("c"); };
    f.flush();
    EXPECT_TRUE(f.batches.empty());
    // A refusal is logged, but it does not become an event that the same backend would refuse.
    const auto expected = seq({"a", "b", "c"});
    EXPECT_EQ(f.queued(), expected);
    f.save();
    EXPECT_EQ(AnalyticsFixture::names(f.stored().get<std::vector<Json>>()), expected);
    EXPECT_FALSE(f.helper->isFlushing());
    EXPECT_EQ(f.logged("Analytics flush error"), c.logged ? 1 : 0);

    // Every later refusal is the same news: logged once until a flush works.
    f.flush();
    f.flush();
    EXPECT_EQ(f.queued(), expected);
    EXPECT_EQ(f.logged("Analytics flush error"), c.logged ? 1 : 0);

    f.failWith.reset();
    f.flush();
    ASSERT_EQ(f.batches.size(), 1u);
    EXPECT_EQ(AnalyticsFixture::names(f.batches[0].get<std::vector<Json>>()), expected);

    // After a flush that worked, a new refusal is news again.
    f.failWith = c.failure;
    f.helper->track("d");
    f.flush();
    EXPECT_EQ(f.queued(), seq({"d"}));
    EXPECT_EQ(f.logged("Analytics flush error"), c.logged ? 2 : 0);
  }
}

TEST(AnalyticsQueue, AfterAFailedFlushTheAutomaticOnesWaitThirtySecondsDoublingToTenMinutes) {
  struct Case {
    const char* name;
    bool unreachable;  // else the backend refuses the call
  };
  for (const Case c : {Case{"refused", false}, Case{"unreachable", true}}) {
    SCOPED_TRACE(c.name);
    AnalyticsFixture f;
    // Each try is one line: refused, refused again, or failed for want of a connection.
    auto attempts = [&f] {
      return std::count_if(f.lines->records.begin(), f.lines->records.end(), [](const LogRecord& r) {
        return r.message.starts_with("Analytics flush error") || r.message.starts_with("Analytics flush refused again") ||
               r.message.starts_with("Analytics flush failed") || r.message.starts_with("Analytics flushed");
      });
    };
    auto track = [&f] {
      f.helper->track("tap");
      f.time.flush();
    };
    if (c.unreachable) {
      f.backend->setUnreachable(true);
    } else {
      f.failWith = "BackendException(message: permission denied for function insert_user_events, code: 42501)";
    }
    for (int i = 0; i < 60; ++i) track();
    EXPECT_EQ(attempts(), 1) << "sixty tracks, one try";
    EXPECT_EQ(f.helper->queue().size(), 60u);

    // Each further failure doubles the wait, up to ten minutes.
    for (const int wait : {30, 60, 120, 240, 480, 600, 600}) {
      const auto before = attempts();
      f.time.advance(std::chrono::seconds(wait - 1));
      track();
      EXPECT_EQ(attempts(), before) << "still waiting " << wait << " s";
      f.time.advance(1s);
      track();
      EXPECT_EQ(attempts(), before + 1) << "tried again after " << wait << " s";
    }

    // The minute's flush waits too: an hour of refusals costs a few tries, not sixty.
    spawn(f.helper->init());
    const auto beforeHour = attempts();
    f.time.advance(1h);
    EXPECT_EQ(attempts() - beforeHour, 6);

    // A flush asked for goes out at once; one that works ends the wait.
    f.backend->setUnreachable(false);
    f.failWith.reset();
    f.flush();
    ASSERT_EQ(f.batches.size(), 1u);
    EXPECT_EQ(f.batches[0].size(), 74u);
    EXPECT_TRUE(f.helper->queue().empty());
    for (int i = 0; i < 20; ++i) track();
    EXPECT_EQ(f.batches.size(), 2u) << "twenty queued go out at once again";
    if (!c.unreachable) {
      EXPECT_EQ(f.calls, static_cast<int>(attempts())) << "every try reached the backend";
    }
  }
}

TEST(AnalyticsQueue, ASaveTakesTheQueuedEventsWithoutCopyingThemOnTheLoop) {
  AnalyticsFixture f;
  f.backendReady = false;
  // A full queue of large events (1.3 MB as text).
  Json metadata = Json::object();
  for (int k = 0; k < 100; ++k) metadata["field_" + std::to_string(k)] = std::string(16, 'x');
  for (std::size_t i = 0; i < AnalyticsHelper::kMaxQueue; ++i) f.helper->track("plant_viewed", metadata);
  f.save();

  // What a write costs the loop (until it waits for the executor), against a copy of the queue;
  // the best of a few rounds each, so that a busy machine does not decide.
  qint64 save = std::numeric_limits<qint64>::max();
  qint64 copy = std::numeric_limits<qint64>::max();
  for (int round = 0; round < 5; ++round) {
    f.helper->track("plant_viewed", metadata);
    f.writer.close();  // the write waits on the executor, as a slow disk would keep it
    QElapsedTimer clock;
    clock.start();
    spawn(f.helper->persist());
    save = std::min(save, clock.nsecsElapsed());
    clock.restart();
    const std::vector<Json> copied = f.helper->queue();
    copy = std::min(copy, clock.nsecsElapsed());
    f.writer.open();
    ASSERT_TRUE(spinUntil([&] { return !f.helper->hasUnsavedChanges(); }));
    f.writer.gate = std::promise<void>();
  }
  EXPECT_LT(save * 5, copy) << "save " << save << " ns, copy " << copy << " ns";
  EXPECT_EQ(f.stored().size(), AnalyticsHelper::kMaxQueue);
}

TEST(AnalyticsQueue, AnEventThatCannotBeEncodedIsDroppedAtTheNextFailedFlush) {
  AnalyticsFixture f;
  f.helper->track("ok");
  f.save();
  f.helper->track("bad", nullptr, std::string("\xff\xfe"));  // not UTF-8: the queue cannot be written
  f.save();
  // The failed save is reported once; the save of that report fails again and is not reported.
  EXPECT_EQ(f.queued(), seq({"ok", "bad", "log_error"}));
  EXPECT_EQ(f.helper->queue().back()["metadata"]["message"], "Analytics save failed");
  f.save();
  EXPECT_EQ(f.queued(), seq({"ok", "bad", "log_error"}));
  EXPECT_EQ(f.stored().size(), 1u);  // the last queue that could be written

  f.failWith = "SocketException: Connection refused";
  f.flush();
  EXPECT_EQ(f.queued(), seq({"ok", "log_error", "log_error"}));
  EXPECT_EQ(f.helper->queue().back()["metadata"]["message"], "Dropped invalid event");
  f.save();
  EXPECT_EQ(f.stored().size(), 3u);
}

TEST(AnalyticsQueue, TheUserIdIsSentOnlyWithConsent) {
  auto userWith = [](bool consent) {
    CustomUser u;
    u.id = "user-7";
    u.allowPersonalLogging = consent;
    return u;
  };
  const std::pair<std::optional<CustomUser>, Json> cases[] = {
      {std::nullopt, nullptr},
      {userWith(false), nullptr},
      {userWith(true), "user-7"},
  };
  for (const auto& [user, expected] : cases) {
    AnalyticsFixture f;
    f.user = user;
    f.helper->track("tap");
    EXPECT_EQ(f.helper->queue().back()["user_id"], expected);
  }
}

TEST(AnalyticsQueue, EventsAreSanitisedAndStampedWithTheDeviceOnceItIsKnown) {
  AnalyticsFixture f;
  f.helper->track("filter_used",
                  Json{{"dropped", nullptr}, {"count", 3}, {"tags", Json::array({1, "x", Json::array({2})})},
                       {"extra", Json{{"k", 1}}}, {"device", "caller's own"}},
                  std::string("PlantListPage"), 12);
  const Json event = f.helper->queue().back();
  std::vector<std::string> keys;
  for (const auto& [k, v] : event.items()) keys.push_back(k);
  EXPECT_EQ(keys, seq({"user_id", "event", "screen", "metadata", "seconds", "client_ts"}));
  EXPECT_EQ(event["screen"], "PlantListPage");
  EXPECT_EQ(event["seconds"], 12);
  EXPECT_EQ(event["client_ts"], "2024-01-01T00:00:00.000Z");
  EXPECT_EQ(event["metadata"], (Json{{"count", 3},
                                     {"tags", Json::array({"1", "x", "[2]"})},
                                     {"extra", Json{{"k", "1"}}},
                                     {"device", "unknown_device"},
                                     {"app_version", "unknown_version"}}));

  DeviceInfoCache::set("Linux x86_64 (Debian 12)", "1.4.0+52");
  f.flush();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0][0]["metadata"]["device"], "Linux x86_64 (Debian 12)");
  EXPECT_EQ(f.batches[0][0]["metadata"]["app_version"], "1.4.0+52");
}

TEST(ReleaseLogger, ErrorsBecomeEventsUnlessTheyAreNetworkNoise) {
  AnalyticsFixture f;
  f.backendReady = false;
  f.log.error("Sync failed", "SocketException: Failed host lookup: 'api'", "#0 grv::Sync");
  f.log.error("Connection refused while saving", std::nullopt, "#0 grv::Sync");
  f.log.warning("slow start");
  f.log.info("hello");
  EXPECT_TRUE(f.helper->queue().empty());

  f.log.fatal("Sync failed", "SocketException: Failed host lookup: 'api'", "#0 grv::Sync");
  f.log.error("Garden could not be saved", "constraint violated");
  ASSERT_EQ(f.queued(), seq({"log_fatal", "log_error"}));
  const Json fatal = f.helper->queue()[0]["metadata"];
  EXPECT_EQ(fatal["message"], "Sync failed");
  EXPECT_EQ(fatal["error"], "SocketException: Failed host lookup: 'api'");
  EXPECT_EQ(fatal["stacktrace"], "#0 grv::Sync");
  // Without a stack, the stack of the logging call is taken.
  const std::string taken = f.helper->queue()[1]["metadata"]["stacktrace"];
  EXPECT_TRUE(taken.starts_with("#0 ")) << taken;
  EXPECT_EQ(f.helper->queue()[1]["screen"], nullptr);
  EXPECT_EQ(f.helper->queue()[1]["seconds"], nullptr);

  // A debug build hands every level to forwarding sinks; only error and fatal become events.
  Logger debugLog{LogBuild::debug, LogLevel::trace};
  debugLog.addSink(std::make_shared<ReleaseLogSink>(f.helper));
  debugLog.debug("diagnostic line");
  debugLog.warning("warning line");
  EXPECT_EQ(f.helper->queue().size(), 2u);
}

TEST(ReleaseLogger, StackTracesAreCutToThirtyLinesPlusLaterOwnFrames) {
  auto stack = [](int lines, std::set<int> own) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
      if (i) text += '\n';
      // g++ 12 reports an impossible memcpy size and overlap inside the inlined string concatenation
      // here (false positives of its string inlining).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
      text += "#" + std::to_string(i) + (own.contains(i) ? " grv::Garden::load()" : " libQt6Core.so.6(+0x1)");
#pragma GCC diagnostic pop
    }
    return text;
  };
  auto firstThirty = stack(30, {});
  EXPECT_EQ(ReleaseLogSink::trimStackTrace(firstThirty), firstThirty);
  EXPECT_EQ(ReleaseLogSink::trimStackTrace(stack(31, {})), firstThirty);
  EXPECT_EQ(ReleaseLogSink::trimStackTrace(stack(60, {35, 50})),
            firstThirty + "\n...   <frames omitted>\n#35 grv::Garden::load()\n#50 grv::Garden::load()");
  std::set<int> many;
  for (int i = 30; i < 60; ++i) many.insert(i);
  const auto cut = ReleaseLogSink::trimStackTrace(stack(60, many));
  EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n'), 30 + 15);
}

}  // namespace
}  // namespace grv

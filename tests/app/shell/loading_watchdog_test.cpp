#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <variant>

#include "app/core/app_preferences.h"
#include "app/services/loading_watchdog.h"
#include "platform/prefs/preferences.h"
#include "platform/state/bloc.h"
#include "platform/state/cubit.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

struct GardensIdle {
  bool operator==(const GardensIdle&) const = default;
};
struct GardensLoading {
  int page = 0;
  bool operator==(const GardensLoading&) const = default;
};
struct GardensLoaded {
  int count = 0;
  bool operator==(const GardensLoaded&) const = default;
};
using GardensState = std::variant<GardensIdle, GardensLoading, GardensLoaded>;

class GardensCubit : public Cubit<GardensState> {
 public:
  GardensCubit() : Cubit(GardensIdle{}) {}
};

struct LoadGardens {};
class GardensBloc : public Bloc<LoadGardens, GardensState> {
 public:
  GardensBloc() : Bloc(GardensIdle{}) {
    on<LoadGardens>([](LoadGardens, Emitter<GardensState>& emit) -> Task<void> {
      emit(GardensLoading{});
      co_return;
    });
  }
};

struct Sent {
  std::string event;
  std::optional<std::string> screen;
  Json metadata;
  std::optional<std::int64_t> seconds;
};

// A watchdog installed as the process observer, on virtual time, with its events and marker kept.
struct WatchdogFixture {
  FakeScheduler time;
  QTemporaryDir dir;
  Preferences prefs{dir.filePath("preferences.json").toStdString()};
  std::vector<Sent> sent;
  std::optional<bool> foreground = true;
  std::optional<std::string> screen = "GardensPage";
  std::shared_ptr<LoadingWatchdog> watchdog;
  std::shared_ptr<BlocObserver> previous;

  LoadingWatchdog::Options options() {
    LoadingWatchdog::Options o;
    o.prefs = &prefs;
    o.tracker = [this](const std::string& e, std::optional<std::string> s, Json m, std::optional<std::int64_t> secs) {
      sent.push_back({e, std::move(s), std::move(m), secs});
    };
    o.foreground = [this] { return foreground; };
    o.screenName = [this] { return screen; };
    o.scheduler = &time;
    return o;
  }
  WatchdogFixture() {
    watchdog = std::make_shared<LoadingWatchdog>(options());
    previous = setBlocObserver(watchdog);
  }
  ~WatchdogFixture() { setBlocObserver(previous); }
  std::optional<Json> marker() const {
    auto text = prefs.getString(LoadingWatchdog::kMarkerKey);
    return text ? std::optional<Json>(Json::parse(*text)) : std::nullopt;
  }
};

TEST(LoadingWatchdog, ReportsALoadStuckPastEightSecondsAndItsResolution) {
  WatchdogFixture f;
  GardensCubit cubit;
  cubit.emit(GardensLoading{1});
  f.screen = "OtherPage";  // the screen of the moment the watch was armed counts
  f.time.advance(7s);
  cubit.emit(GardensLoading{2});  // a further loading state keeps the first start
  EXPECT_TRUE(f.sent.empty());
  f.time.advance(1s);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].event, "ui_stuck_loading");
  EXPECT_EQ(f.sent[0].screen, "GardensPage");
  EXPECT_EQ(f.sent[0].seconds, 8);
  const Json metadata{{"bloc", "GardensCubit"}, {"state", "GardensLoading"}, {"screen", "GardensPage"}};
  EXPECT_EQ(f.sent[0].metadata, metadata);
  ASSERT_TRUE(f.marker());
  EXPECT_EQ((*f.marker())["bloc"], "GardensCubit");
  // Local time without a zone designator.
  EXPECT_EQ((*f.marker())["started_at"], (f.time.now() - 8s).toLocal().toIso8601String());

  f.time.advance(60s);  // reported once
  EXPECT_EQ(f.sent.size(), 1u);
  cubit.emit(GardensLoaded{3});
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[1].event, "ui_stuck_resolved");
  EXPECT_EQ(f.sent[1].seconds, 68);
  EXPECT_EQ(f.sent[1].metadata["resolution"], "state_emitted");
  EXPECT_FALSE(f.marker());
  EXPECT_EQ(f.watchdog->pendingCount(), 0u);
}

TEST(LoadingWatchdog, ShortLoadsEndSilentlyAndBackgroundTimeIsNotCountedAsStuck) {
  WatchdogFixture f;
  GardensCubit cubit;
  cubit.emit(GardensLoading{});
  f.time.advance(7s);
  cubit.emit(GardensLoaded{});
  f.time.advance(60s);
  EXPECT_TRUE(f.sent.empty());

  f.foreground = false;
  cubit.emit(GardensLoading{});
  f.time.advance(20s);
  EXPECT_TRUE(f.sent.empty());
  f.foreground = true;
  f.time.advance(4s);  // the next threshold after returning
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].seconds, 24);
}

TEST(LoadingWatchdog, ClosingAStuckHolderResolvesItWithTheEventThatStartedTheLoad) {
  WatchdogFixture f;
  {
    auto bloc = std::make_shared<GardensBloc>();
    bloc->add(LoadGardens{});
    f.time.advance(8s);
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0].metadata["trigger_event"], "LoadGardens");
    EXPECT_EQ(f.sent[0].metadata["bloc"], "GardensBloc");
    bloc->close();
  }
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[1].event, "ui_stuck_resolved");
  EXPECT_EQ(f.sent[1].metadata["resolution"], "bloc_closed");
  EXPECT_FALSE(f.marker());
}

TEST(LoadingWatchdog, TheNextStartReportsALoadTheLastRunAbandoned) {
  WatchdogFixture f;
  f.screen = std::nullopt;
  auto cubit = std::make_unique<GardensCubit>();
  cubit->emit(GardensLoading{});
  f.time.advance(8s);
  const Json marker = *f.marker();
  EXPECT_FALSE(marker.contains("screen"));
  // The process ends here: the holder is never resolved, the marker stays.
  setBlocObserver(nullptr);
  cubit.reset();

  f.time.advance(100s);
  f.sent.clear();
  spawn(LoadingWatchdog::reportAbandonedFromLastSession(f.options()));
  f.time.flush();
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].event, "ui_abandoned_while_loading");
  EXPECT_EQ(f.sent[0].metadata, marker);
  EXPECT_EQ(f.sent[0].screen, std::nullopt);
  EXPECT_EQ(f.sent[0].seconds, 108);
  EXPECT_FALSE(f.marker());

  // A broken marker is removed and reports nothing.
  for (const char* broken : {"not json", "[1, 2]", R"({"screen": 5})"}) {
    SCOPED_TRACE(broken);
    ASSERT_TRUE(f.prefs.setString(LoadingWatchdog::kMarkerKey, broken));
    spawn(LoadingWatchdog::reportAbandonedFromLastSession(f.options()));
    f.time.flush();
    EXPECT_EQ(f.sent.size(), 1u);
    EXPECT_FALSE(f.prefs.contains(LoadingWatchdog::kMarkerKey));
  }
  // Without "started_at" the seconds are unknown.
  ASSERT_TRUE(f.prefs.setString(LoadingWatchdog::kMarkerKey, R"({"bloc": "X", "state": "XLoading"})"));
  spawn(LoadingWatchdog::reportAbandonedFromLastSession(f.options()));
  f.time.flush();
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[1].seconds, std::nullopt);
}

TEST(LoadingWatchdog, TheStartCheckReadsThePreferencesTheAppUses) {
  // The start-up asks without naming a store: the marker left in the app's preferences is found.
  QTemporaryDir dir;
  auto prefs = std::make_shared<Preferences>(dir.filePath("preferences.json").toStdString());
  const Json marker{{"bloc", "GardenBloc"}, {"state", "GardenLoading"}, {"screen", "GardensPage"}};
  ASSERT_TRUE(prefs->setString(LoadingWatchdog::kMarkerKey, marker.dump()));
  setAppPreferences(prefs);
  FakeScheduler time;
  std::vector<Sent> sent;
  LoadingWatchdog::Options options;
  options.tracker = [&](const std::string& e, std::optional<std::string> s, Json m, std::optional<std::int64_t> secs) {
    sent.push_back({e, std::move(s), std::move(m), secs});
  };
  options.scheduler = &time;
  spawn(LoadingWatchdog::reportAbandonedFromLastSession(options));
  time.flush();
  setAppPreferences(nullptr);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].event, "ui_abandoned_while_loading");
  EXPECT_EQ(sent[0].screen, "GardensPage");
  EXPECT_EQ(sent[0].metadata, marker);
  EXPECT_FALSE(prefs->contains(LoadingWatchdog::kMarkerKey));
}

}  // namespace
}  // namespace grv

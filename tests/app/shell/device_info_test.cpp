#include <gtest/gtest.h>

#include "app/core/app_preferences.h"
#include "app/core/services/device_info_cache.h"
#include "app/core/services/push_service.h"
#include "app/core/services/update_device_infos.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

using namespace grv;
using namespace std::chrono_literals;
using shelltest::drive;

namespace {

const char* kIdA = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
const char* kIdB = "ABCDEF01-2345-6789-ABCD-EF0123456789";

// A push service that is ready and has a subscription id.
class ReadyPush final : public PushService {
 public:
  explicit ReadyPush(std::string id) : id_(std::move(id)) {}
  Task<bool> waitUntilReady(Duration, Scheduler*) override { co_return true; }
  std::optional<std::string> subscriptionId() override { return id_; }

 private:
  std::string id_;
};

struct BackendFixture {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);

  BackendFixture() {
    backend->declareTable(TableDef("users")
                              .key("id", ColumnType::uuid, ColumnDef::Default::none)
                              .col("device_info", ColumnType::text)
                              .col("last_seen", ColumnType::text)
                              .col("app_version", ColumnType::text)
                              .col("language_code", ColumnType::text)
                              .col("device_country", ColumnType::text)
                              .col("one_signal_player_ids", ColumnType::json)
                              .ownedBy("id"));
  }
  std::string signUp(const std::string& email, Json playerIds = nullptr) {
    const std::string id = drive(time, backend->auth().signUp(email, "secret-pass-1")).user->id;
    QuerySpec row;
    row.table = "users";
    row.action = QuerySpec::Action::insert;
    row.values = {{"id", id}, {"one_signal_player_ids", std::move(playerIds)}};
    backend->query(CallContext{std::nullopt, false, true}, row);
    (void)drive(time, backend->auth().signInWithPassword(email, "secret-pass-1"));
    return id;
  }
  Json row(const std::string& id) {
    QuerySpec q;
    q.table = "users";
    q.filters.push_back(Filter::where("id", FilterOp::eq, id));
    return backend->query(CallContext{std::nullopt, false, true}, q).data.at(0);
  }
};

}  // namespace

TEST(DeviceInfoCache, StoredDeviceTextsAreReadAsDescriptions) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "unknown_device"},
      {R"({"on":"Debian 12 - 6.1 - x86_64"})", "Debian 12 - 6.1 - x86_64"},
      {R"({"on":"Unknown"})", "unknown_device"},
      {R"({"on":""})", "unknown_device"},
      {R"({"on":null})", "unknown_device"},
      {"Pixel 7 (plain text)", "Pixel 7 (plain text)"},
      {R"({"model":"x"})", R"({"model":"x"})"},
      {"[1,2]", "[1,2]"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(DeviceInfoCache::formatDeviceInfo(text), expected) << text;
}

TEST(DeviceInfoCache, FillsFromTheUserThenTheComputerAndStoresOnlyRealValues) {
  shelltest::TempPrefs prefs;
  setAppPreferences(prefs.open());
  DeviceInfoCache::clear();
  EXPECT_EQ(DeviceInfoCache::device(), "unknown_device");
  EXPECT_EQ(DeviceInfoCache::appVersion(), "unknown_version");
  EXPECT_FALSE(DeviceInfoCache::isResolved());

  FakeScheduler time;
  CustomUser user;
  user.deviceInfo = R"({"on":"Old laptop"})";
  user.appVersion = "2.5.0+120";
  drive(time, DeviceInfoCache::init(user));
  EXPECT_EQ(DeviceInfoCache::device(), "Old laptop");
  EXPECT_EQ(DeviceInfoCache::appVersion(), "2.5.0+120");
  EXPECT_EQ(prefs.open()->getString("device"), "Old laptop");

  // Without a usable user record the live lookups fill in.
  DeviceInfoCache::clear();
  CustomUser blank;
  drive(time, DeviceInfoCache::init(blank));
  EXPECT_TRUE(DeviceInfoCache::isResolved());
  EXPECT_EQ(DeviceInfoCache::appVersion(), getAppVersion());
  EXPECT_EQ(DeviceInfoCache::device(), getDeviceInfo()["on"].get<std::string>());
  EXPECT_EQ(prefs.open()->getString("app_version"), getAppVersion());

  DeviceInfoCache::clear();
  setAppPreferences(nullptr);
}

TEST(DeviceInfoReporter, LocaleNamesGiveLanguageAndCountryCodes) {
  struct Case {
    std::string name, language, country;
  };
  const std::vector<Case> cases{
      {"de_DE.UTF-8", "de", "DE"}, {"de", "de", ""},      {"pt_BR", "pt", "BR"},     {"iw_IL", "he", "IL"},
      {"my_BU", "my", "MM"},       {"en_us@euro", "en", "US"}, {"C", "en", ""},       {"zh_Hant_TW", "zh", "TW"},
  };
  for (const auto& c : cases) {
    const auto locale = SystemLocale::parse(c.name);
    EXPECT_EQ(locale.languageCode, c.language) << c.name;
    EXPECT_EQ(locale.countryCode, c.country) << c.name;
  }
}

TEST(DeviceInfoReporter, WritesTheUsersRowOncePerUserWithoutPushIdsOnThisDesktop) {
  BackendFixture f;
  const std::string id = f.signUp("ann@example.org");
  DesktopPushService push;
  DeviceInfoReporter reporter(*f.backend, push, f.time);
  reporter.setLocaleSource([] { return SystemLocale::parse("de_DE.UTF-8"); });
  drive(f.time, reporter.updateDeviceInfoAndPushOptIn());

  const Json row = f.row(id);
  EXPECT_EQ(row["device_info"], getDeviceInfo().dump());
  EXPECT_EQ(row["app_version"], getAppVersion());
  EXPECT_EQ(row["language_code"], "de");
  EXPECT_EQ(row["device_country"], "DE");
  EXPECT_EQ(row["last_seen"], f.time.now().toUtc().toIso8601String());
  EXPECT_TRUE(row["one_signal_player_ids"].is_null());
  EXPECT_EQ(reporter.writtenFor(), id);

  // Once per user and process.
  f.time.advance(1h);
  drive(f.time, reporter.updateDeviceInfoAndPushOptIn());
  EXPECT_NE(f.row(id)["last_seen"], f.time.now().toUtc().toIso8601String());

  // A locale without country leaves the country out.
  const std::string bob = f.signUp("bob@example.org");
  reporter.setLocaleSource([] { return SystemLocale::parse("de"); });
  drive(f.time, reporter.updateDeviceInfoAndPushOptIn());
  EXPECT_EQ(f.row(bob)["language_code"], "de");
  EXPECT_TRUE(f.row(bob)["device_country"].is_null());
}

TEST(DeviceInfoReporter, AFailedWriteLetsTheNextSignInReportAgain) {
  BackendFixture f;
  const std::string id = f.signUp("ann@example.org");
  DesktopPushService push;
  DeviceInfoReporter reporter(*f.backend, push, f.time);
  f.backend->failNext("users", 1);
  drive(f.time, reporter.updateDeviceInfoAndPushOptIn());  // never fails
  EXPECT_FALSE(reporter.writtenFor().has_value());
  EXPECT_TRUE(f.row(id)["device_info"].is_null());

  drive(f.time, reporter.updateDeviceInfoAndPushOptIn());
  EXPECT_FALSE(f.row(id)["device_info"].is_null());
}

TEST(DeviceInfoReporter, ReportsAfterASignInEvent) {
  BackendFixture f;
  DesktopPushService push;
  const std::string id = f.signUp("ann@example.org");
  DeviceInfoReporter reporter(*f.backend, push, f.time);
  reporter.start();  // hears the latest sign-in first
  shelltest::settle(f.time);
  EXPECT_EQ(reporter.writtenFor(), id);
  EXPECT_FALSE(f.row(id)["device_info"].is_null());
}

TEST(PushRegistration, TheDesktopRegistrarStopsAtTheReadinessCheck) {
  BackendFixture f;
  const std::string id = f.signUp("ann@example.org", Json::array({kIdA}));
  DesktopPushService push;
  drive(f.time, OneSignalRegistrar::registerPlayerWith(f.backend.get(), &push, &f.time, id));
  EXPECT_EQ(f.row(id)["one_signal_player_ids"], Json::array({kIdA}));
}

TEST(PushRegistration, AReadyServiceSavesItsIdAndCleansTheStoredList) {
  BackendFixture f;
  // Already there and clean: nothing is written.
  const std::string ann = f.signUp("ann@example.org", Json::array({kIdA}));
  ReadyPush pushA(kIdA);
  drive(f.time, OneSignalRegistrar::registerPlayerWith(f.backend.get(), &pushA, &f.time, ann));
  EXPECT_EQ(f.row(ann)["one_signal_player_ids"], Json::array({kIdA}));

  // A duplicate and a malformed id are cleaned away even though the id is present.
  const std::string bob = f.signUp("bob@example.org", Json::array({kIdA, "not-an-id", 7, kIdA, kIdB}));
  ReadyPush pushB(std::string("  ") + kIdB + " ");
  drive(f.time, OneSignalRegistrar::registerPlayerWith(f.backend.get(), &pushB, &f.time, bob));
  EXPECT_EQ(f.row(bob)["one_signal_player_ids"], Json::array({kIdA, kIdB}));

  // A new id is appended; the reporter carries it too.
  const std::string cid = f.signUp("cid@example.org", Json::array({kIdB}));
  drive(f.time, OneSignalRegistrar::registerPlayerWith(f.backend.get(), &pushA, &f.time, cid));
  EXPECT_EQ(f.row(cid)["one_signal_player_ids"], Json::array({kIdB, kIdA}));
}

TEST(PushRegistration, NetworkFailuresAreRetriedAfter5And10Seconds) {
  BackendFixture f;
  const std::string id = f.signUp("ann@example.org", Json::array());
  ReadyPush push(kIdA);
  f.backend->failNext("users", 2, BackendException(BackendException::Kind::network, "HttpException: Connection refused"));
  bool done = false;
  spawnFn([&]() -> Task<void> {
    co_await OneSignalRegistrar::registerPlayerWith(f.backend.get(), &push, &f.time, id);
    done = true;
  });
  shelltest::settle(f.time);
  f.time.advance(14s);
  EXPECT_FALSE(done);
  f.time.advance(1s);
  shelltest::settle(f.time);
  EXPECT_TRUE(done);
  EXPECT_EQ(f.row(id)["one_signal_player_ids"], Json::array({kIdA}));
}

#include "app/core/services/update_device_infos.h"

#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/core/services/device_info_cache.h"
#include "app/core/services/push_service.h"
#include "app/core/supabase_client.h"
#include "app/utils/network_error_classifier.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr std::chrono::seconds kPushReadyLimit{8};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string currentRegion(const std::string& code) {
  static const std::map<std::string, std::string> replaced{{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"},
                                                           {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
  auto it = replaced.find(code);
  return it == replaced.end() ? code : it->second;
}

void logReportFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    if (e.code() == "42501") {
      logger().info(std::string("Device info not written (no permission): ") + e.what());
    } else if (e.kind() == BackendException::Kind::auth) {
      logger().error("💡Auth error during device info update", e.what());
    } else {
      logger().error("💡Unexpected error during device info update", e.what(), currentStackTrace());
    }
  } catch (...) {
    logger().error("💡Unexpected error during device info update", describeException(std::current_exception()),
                   currentStackTrace());
  }
}

Json idsUpdate(const std::vector<std::string>& ids) { return Json{{"one_signal_player_ids", ids}}; }

std::optional<std::string> signedInUserId(BackendClient& client) {
  auto user = client.auth().currentUser();
  if (!user) return std::nullopt;
  return user->id;
}

}  // namespace

std::string currentLanguage(const std::string& code) {
  static const std::map<std::string, std::string> replaced{{"iw", "he"}, {"in", "id"}, {"ji", "yi"},
                                                           {"jw", "jv"}, {"mo", "ro"}};
  auto it = replaced.find(code);
  return it == replaced.end() ? code : it->second;
}

SystemLocale SystemLocale::parse(const std::string& localeName) {
  std::string name = localeName;
  if (auto cut = name.find_first_of(".@"); cut != std::string::npos) name.resize(cut);
  // language[_Script][_REGION]: the region is the first later part of 2 letters or 3 digits.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    const auto sep = name.find_first_of("_-", start);
    parts.push_back(name.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  std::string language = parts.empty() ? std::string() : parts[0];
  std::string country;
  for (std::size_t i = 1; i < parts.size() && country.empty(); ++i) {
    const std::string& p = parts[i];
    const bool letters = p.size() == 2 && std::isalpha(static_cast<unsigned char>(p[0])) &&
                         std::isalpha(static_cast<unsigned char>(p[1]));
    const bool digits = p.size() == 3 && std::all_of(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); });
    if (letters || digits) country = p;
  }
  language = lower(language);
  if (language.empty() || language == "c" || language == "posix") return {"en", ""};
  return {currentLanguage(language), currentRegion(upper(country))};
}

SystemLocale SystemLocale::current() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return parse(value);
  }
  return parse(QLocale::system().name().toStdString());
}

DeviceInfoReporter::DeviceInfoReporter(BackendClient& client, PushService& push, Scheduler& scheduler)
    : client_(client), push_(push), scheduler_(scheduler) {}

void DeviceInfoReporter::start() {
  BackendClient* client = &client_;
  PushService* push = &push_;
  Scheduler* scheduler = &scheduler_;
  auto state = state_;
  auto locale = locale_;
  subscription_ = client_.auth().authStateChanges().listen(
      [client, push, scheduler, state, locale](const AuthState& s) {
        if (s.event != AuthChangeEvent::signedIn && s.event != AuthChangeEvent::passwordRecovery) return;
        spawn(report(client, push, scheduler, state, locale()));
      },
      [](std::exception_ptr error) {
        logger().debug("device-info-reporter: auth state error: " + describeException(error));
      });
}

Task<void> DeviceInfoReporter::updateDeviceInfoAndPushOptIn() {
  return report(&client_, &push_, &scheduler_, state_, locale_());
}

Task<void> DeviceInfoReporter::report(BackendClient* client, PushService* push, Scheduler* scheduler,
                                      std::shared_ptr<State> state, SystemLocale locale) {
  const auto userId = signedInUserId(*client);
  if (!userId) {
    logger().debug("Device info not written: nobody is signed in");
    co_return;
  }
  if (state->writtenFor == *userId) {
    logger().debug("Device info already written for " + *userId + " in this session");
    co_return;
  }
  state->writtenFor = *userId;
  try {
    std::optional<std::string> subscription;
    if (co_await push->waitUntilReady(kPushReadyLimit, scheduler)) subscription = push->subscriptionId();

    const Json device = getDeviceInfo();
    const std::string version = getAppVersion();
    std::vector<std::string> ids;
    if (subscription) {
      Json stored = co_await client->from("users").select("one_signal_player_ids").eq("id", *userId).limit(1).maybeSingle();
      ids = sanitizeSubscriptionIds(stored.is_object() ? stored.value("one_signal_player_ids", Json()) : Json()).ids;
      if (std::find(ids.begin(), ids.end(), *subscription) == ids.end()) ids.push_back(*subscription);
    }
    if (signedInUserId(*client) != userId) {
      state->writtenFor.reset();
      co_return;
    }
    Json row = Json::object();
    row["device_info"] = device.dump();
    row["last_seen"] = scheduler->now().toUtc().toIso8601String();
    if (!version.empty()) row["app_version"] = version;
    row["language_code"] = locale.languageCode;
    if (locale.countryCode.size() == 2) row["device_country"] = locale.countryCode;
    if (!ids.empty()) row["one_signal_player_ids"] = ids;
    co_await client->from("users").update(row).eq("id", *userId).execute();
    logger().debug("Device info written for " + *userId);
  } catch (...) {
    if (state->writtenFor == userId) state->writtenFor.reset();
    logReportFailure(std::current_exception());
  }
}

namespace {
DeviceInfoReporter& processDeviceInfoReporter() {
  static DeviceInfoReporter* reporter = new DeviceInfoReporter(supabase(), pushService(), scheduler());  // lives for the process
  return *reporter;
}
}  // namespace

void startDeviceInfoReporter() {
  static bool started = false;
  if (started) return;
  started = true;
  processDeviceInfoReporter().start();
}

Task<void> updateDeviceInfoAndPushOptIn() { return processDeviceInfoReporter().updateDeviceInfoAndPushOptIn(); }

Task<void> OneSignalRegistrar::registerPlayer(std::string userId, int attempt) {
  co_await registerPlayerWith(&supabase(), &pushService(), &scheduler(), std::move(userId), attempt);
}

Task<void> OneSignalRegistrar::registerPlayerWith(BackendClient* client, PushService* push, Scheduler* scheduler,
                                                  std::string userId, int attempt) {
  if (attempt == 0 && !co_await push->waitUntilReady(kPushReadyLimit, scheduler)) {
    logger().debug("Push service not ready; no subscription saved");
    co_return;
  }
  const auto raw = push->subscriptionId();
  std::string id;
  if (raw) {
    id = *raw;
    id.erase(0, id.find_first_not_of(" \t\r\n"));
    id.erase(id.find_last_not_of(" \t\r\n") + 1);
  }
  if (id.empty() || !isSubscriptionId(id)) {
    logger().debug("No valid push subscription id; nothing saved");
    co_return;
  }
  bool retry = false;
  try {
    Json stored = co_await client->from("users").select("one_signal_player_ids").eq("id", userId).limit(1).maybeSingle();
    SanitizedIds clean = sanitizeSubscriptionIds(stored.is_object() ? stored.value("one_signal_player_ids", Json()) : Json());
    const bool present = std::find(clean.ids.begin(), clean.ids.end(), id) != clean.ids.end();
    if (present && !clean.changed) co_return;
    if (!present) clean.ids.push_back(id);
    co_await client->from("users").update(idsUpdate(clean.ids)).eq("id", userId).execute();
    logger().debug("OneSignal subscription saved: " + id);
  } catch (...) {
    auto error = std::current_exception();
    if (isNetworkError(error) && attempt < 3) {
      retry = true;
    } else {
      logger().error("OneSignal registration failed", describeException(error), currentStackTrace());
    }
  }
  if (!retry) co_return;
  const auto wait = std::chrono::seconds(5 * (1 << attempt));
  logger().debug("OneSignal registration retry in " + std::to_string(wait.count()) + "s");
  co_await delay(*scheduler, wait);
  co_await registerPlayerWith(client, push, scheduler, std::move(userId), attempt + 1);
}

}  // namespace grv

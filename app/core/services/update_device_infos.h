#pragma once
// Writes the device description, the installed version, the device language and country (and
// push subscription ids, where a push service exists) to the signed-in user's row in "users",
// once per user and process, after each sign-in. The push readiness is awaited at most 8 s.
#include <optional>
#include <string>

#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/backend/backend_client.h"

namespace grv {

class PushService;

// The current code of a deprecated language code ("iw" gives "he", "in" "id", "ji" "yi", "jw"
// "jv", "mo" "ro"); any other code as it is.
std::string currentLanguage(const std::string& code);

// The operating system's locale, read from its locale name ("de_DE.UTF-8", "pt_BR", "de").
struct SystemLocale {
  std::string languageCode;  // deprecated codes replaced by their current ones
  std::string countryCode;   // upper case, deprecated regions replaced; may be empty

  static SystemLocale parse(const std::string& localeName);
  // LC_ALL, LC_MESSAGES or LANG, else the locale Qt reports.
  static SystemLocale current();
};

class DeviceInfoReporter {
 public:
  DeviceInfoReporter(BackendClient& client, PushService& push, Scheduler& scheduler);

  // Reports after every sign-in or password-recovery event of the client's authentication.
  void start();
  // One report; never fails.
  Task<void> updateDeviceInfoAndPushOptIn();

  // Where the locale comes from (tests set their own).
  void setLocaleSource(std::function<SystemLocale()> source) { locale_ = std::move(source); }
  std::optional<std::string> writtenFor() const { return state_->writtenFor; }

 private:
  struct State {
    std::optional<std::string> writtenFor;
  };
  static Task<void> report(BackendClient* client, PushService* push, Scheduler* scheduler,
                           std::shared_ptr<State> state, SystemLocale locale);

  BackendClient& client_;
  PushService& push_;
  Scheduler& scheduler_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::function<SystemLocale()> locale_ = &SystemLocale::current;
  Subscription subscription_;
};

// The process reporter on the shared backend client and push service.
void startDeviceInfoReporter();
// One report of that reporter (made on first use): the start page runs it unawaited.
Task<void> updateDeviceInfoAndPushOptIn();

// Adds the push subscription id to the user's row. Waits for push readiness on the first
// attempt; retries network failures after 5, 10 and 20 s; never fails.
class OneSignalRegistrar {
 public:
  static Task<void> registerPlayer(std::string userId, int attempt = 0);
  static Task<void> registerPlayerWith(BackendClient* client, PushService* push, Scheduler* scheduler,
                                       std::string userId, int attempt = 0);
};

}  // namespace grv

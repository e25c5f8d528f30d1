#include "app/core/user_preferences.h"

#include <cmath>
#include <stdexcept>

#include "app/core/app_preferences.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kMainGardenKey = "main_garden_id";
constexpr const char* kPreferLatinKey = "preferred_plant_name";
constexpr const char* kPreferVarietyKey = "prefer_variety_name";
constexpr const char* kFahrenheitKey = "temperature_fahrenheit";
constexpr const char* kCachedPlantsLanguageKey = "cached_plants_language";
constexpr const char* kPlantCacheEpochKey = "plant_cache_epoch";
constexpr const char* kPreferredCountryKey = "preferred_country";
constexpr const char* kPushOptInKey = "push_opt_in_tmp";
constexpr const char* kHasSeenTourKey = "has_seen_tour";
constexpr const char* kOnboardingStepKey = "onboarding_step";
constexpr const char* kOnboardingDoneLocalKey = "onboarding_done_local";
constexpr const char* kOnboardingDemoIdsKey = "onboarding_demo_ids";
constexpr const char* kRoadmapProgressKey = "home_roadmap_progress";
constexpr const char* kRoadmapDoneLocalKey = "home_roadmap_done_local";
constexpr const char* kRoadmapSeededKey = "home_roadmap_seeded";
constexpr const char* kRoadmapCelebrateKey = "home_roadmap_celebrate_pending";

// Runs the removals in order; the first refusal is the answer, the later removals still run.
PrefsWrite removeAll(Preferences& store, std::initializer_list<const char*> keys) {
  PrefsWrite outcome;
  for (const char* key : keys) {
    auto removed = store.remove(key);
    if (!removed && outcome) outcome = removed;
  }
  return outcome;
}

}  // namespace

UserPreferences& UserPreferences::instance() {
  static UserPreferences preferences;
  return preferences;
}

void UserPreferences::init(std::shared_ptr<Preferences> store) { store_ = store ? std::move(store) : appPreferences(); }

Preferences& UserPreferences::store() const {
  if (!store_) throw std::logic_error("UserPreferences not initialized");
  return *store_;
}

std::optional<std::string> UserPreferences::getString(const std::string& key) const { return store().getString(key); }
std::optional<bool> UserPreferences::getBool(const std::string& key) const { return store().getBool(key); }
std::optional<double> UserPreferences::getDouble(const std::string& key) const { return store().getDouble(key); }
std::optional<std::int64_t> UserPreferences::getInt(const std::string& key) const { return store().getInt(key); }
PrefsWrite UserPreferences::setString(const std::string& key, std::string value) {
  return store().setString(key, std::move(value));
}
PrefsWrite UserPreferences::setBool(const std::string& key, bool value) { return store().setBool(key, value); }
PrefsWrite UserPreferences::setDouble(const std::string& key, double value) { return store().setDouble(key, value); }
PrefsWrite UserPreferences::setInt(const std::string& key, std::int64_t value) { return store().setInt(key, value); }
PrefsWrite UserPreferences::remove(const std::string& key) { return store().remove(key); }

std::optional<std::string> UserPreferences::getMainGardenId() const { return store().getString(kMainGardenKey); }
PrefsWrite UserPreferences::setMainGardenId(const std::string& id) {
  auto& s = store();
  logger().debug("Main garden set to " + id);
  return s.setString(kMainGardenKey, id);
}
bool UserPreferences::getPreferLatinName() const { return store().getBool(kPreferLatinKey).value_or(false); }
PrefsWrite UserPreferences::setPreferLatinName(bool latin) {
  auto& s = store();
  logger().debug(std::string("Setting preferred plant name to latin=") + (latin ? "true" : "false"));
  return s.setBool(kPreferLatinKey, latin);
}
bool UserPreferences::getPreferVarietyName() const { return store().getBool(kPreferVarietyKey).value_or(true); }
PrefsWrite UserPreferences::setPreferVarietyName(bool variety) {
  auto& s = store();
  logger().debug(std::string("Setting preferred garden-plant label to variety=") + (variety ? "true" : "false"));
  return s.setBool(kPreferVarietyKey, variety);
}
std::optional<bool> UserPreferences::getTemperatureUnit() const { return store().getBool(kFahrenheitKey); }
PrefsWrite UserPreferences::setTemperatureUnit(bool fahrenheit) { return store().setBool(kFahrenheitKey, fahrenheit); }

PlantSort UserPreferences::getPlantSort(const std::string& prefix) const {
  auto& s = store();
  return PlantSort{s.getInt(prefix + "_cat"), s.getBool(prefix + "_asc"), s.getInt(prefix + "_sec")};
}
PrefsWrite UserPreferences::setPlantSort(const std::string& prefix, std::int64_t category, bool ascending,
                                         std::optional<std::int64_t> secondary) {
  Json values = {{prefix + "_cat", category}, {prefix + "_asc", ascending}};
  if (secondary) values[prefix + "_sec"] = *secondary;
  return store().setMany(values);
}

std::optional<std::string> UserPreferences::getCachedPlantsLanguage() const {
  return store().getString(kCachedPlantsLanguageKey);
}
PrefsWrite UserPreferences::setCachedPlantsLanguage(const std::string& code) {
  return store().setString(kCachedPlantsLanguageKey, code);
}
std::int64_t UserPreferences::getPlantCacheEpoch() const { return store().getInt(kPlantCacheEpochKey).value_or(0); }
PrefsWrite UserPreferences::setPlantCacheEpoch() { return store().setInt(kPlantCacheEpochKey, kPlantCacheEpoch); }
std::optional<std::string> UserPreferences::getPreferredLanguage() const {
  return store().getString(kPreferredLanguageKey);
}
PrefsWrite UserPreferences::setPreferredLanguage(const std::string& code) {
  return store().setString(kPreferredLanguageKey, code);
}
PrefsWrite UserPreferences::setCountry(const std::string& code) { return store().setString(kPreferredCountryKey, code); }
std::optional<bool> UserPreferences::getPushOptIn() const { return store().getBool(kPushOptInKey); }

bool UserPreferences::hasSeenNewTour() const { return store().getBool(kHasSeenTourKey).value_or(false); }
PrefsWrite UserPreferences::setHasSeenNewTour(bool seen) {
  auto& s = store();
  logger().debug(std::string("Setting hasSeenNewTour to ") + (seen ? "true" : "false"));
  return s.setBool(kHasSeenTourKey, seen);
}
PrefsWrite UserPreferences::setOnboardingStep(const std::string& name) {
  return store().setString(kOnboardingStepKey, name);
}
PrefsWrite UserPreferences::setOnboardingDoneLocal() { return store().setBool(kOnboardingDoneLocalKey, true); }
PrefsWrite UserPreferences::clearOnboardingState() {
  return removeAll(store(), {kOnboardingStepKey, kOnboardingDemoIdsKey, kOnboardingDoneLocalKey});
}

std::map<std::string, std::int64_t> UserPreferences::getRoadmapProgress() const {
  std::map<std::string, std::int64_t> progress;
  const auto text = store().getString(kRoadmapProgressKey);
  if (!text || text->empty()) return progress;
  try {
    const Json decoded = parseJson(*text).value_or(Json());
    if (!decoded.is_object()) return progress;
    for (const auto& [key, value] : decoded.items()) {
      std::int64_t count = 0;
      if (value.is_number_integer()) {
        count = value.get<std::int64_t>();
      } else if (value.is_number()) {
        count = truncateToInt64(value.get<double>()).value_or(0);
      }
      progress[key] = count;
    }
  } catch (const std::exception& e) {
    logger().debug(std::string("Failed to decode roadmap progress: ") + e.what() + ", " + currentStackTrace());
    progress.clear();
  }
  return progress;
}
PrefsWrite UserPreferences::setRoadmapProgress(const std::map<std::string, std::int64_t>& progress) {
  Json object = Json::object();
  for (const auto& [key, count] : progress) object[key] = count;
  return store().setString(kRoadmapProgressKey, object.dump());
}
bool UserPreferences::getRoadmapDoneLocal() const { return store().getBool(kRoadmapDoneLocalKey).value_or(false); }
PrefsWrite UserPreferences::setRoadmapDoneLocal() { return store().setBool(kRoadmapDoneLocalKey, true); }
bool UserPreferences::getRoadmapSeeded() const { return store().getBool(kRoadmapSeededKey).value_or(false); }
PrefsWrite UserPreferences::setRoadmapSeeded() { return store().setBool(kRoadmapSeededKey, true); }
bool UserPreferences::getRoadmapCelebratePending() const {
  return store().getBool(kRoadmapCelebrateKey).value_or(false);
}
PrefsWrite UserPreferences::setRoadmapCelebratePending(bool pending) {
  return store().setBool(kRoadmapCelebrateKey, pending);
}
PrefsWrite UserPreferences::clearRoadmapState() {
  return removeAll(store(), {kRoadmapProgressKey, kRoadmapDoneLocalKey, kRoadmapSeededKey, kRoadmapCelebrateKey});
}

PrefsWrite UserPreferences::clearUserCaches(const std::string& userId) {
  auto& s = store();
  if (userId.empty()) return {};
  PrefsWrite outcome = s.remove("own_profile_row_" + userId);
  auto comments = s.remove("recent_comments_cache_v1_" + userId);
  return outcome ? comments : outcome;
}

}  // namespace grv

#pragma once
// UserPreferences: the one access point to the device-local preferences of the user (display
// choices, language, catalogue copy state, tour and onboarding flags, home roadmap progress),
// over the app's preferences store (appPreferences()). Nothing here is synchronised with the
// backend, and nothing secret is kept here: sessions and the guest session snapshot live in the
// secret store only.
//
// init() runs once at start-up, before the window shows. Every accessor called before it throws
// std::logic_error "UserPreferences not initialized". Readers answer from memory; writers store
// at once and have the file written behind (see Preferences); a value the store cannot keep is
// refused with the store's error.
//
// Key inventory of the store (besides the named keys below, kept through the generic accessors
// by their owners): "game_climate_mode", "game_raid_voice", "game_sound_enabled",
// "game_learn_mode", "game_learn_mode_hint_dismissed", "game_bird_quiz",
// "game_raid_voice_seen_ms", "game_music_volume", "game_ambience_volume", "game_sfx_volume",
// "sfx_audio_disabled", "sfx_audio_probe_pending", "map_help_hint_shown", "nav_rail_extended",
// "plant_stats_<garden id>_<plant type>", "recent_comments_cache_v1_<user id>",
// "recent_garden_events_cache_v1", "day_plant_payload_v1", "own_profile_row_<user id>",
// "pending_referral_code", "pending_welcome_bonus_quibets", "pending_map_draft",
// "pending_garden_share".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/preferences.h"

namespace grv {

using PrefsWrite = Result<void, PrefsError>;

struct PlantSort {
  std::optional<std::int64_t> category;
  std::optional<bool> ascending;
  std::optional<std::int64_t> secondary;
  bool operator==(const PlantSort&) const = default;
};

class UserPreferences {
 public:
  static UserPreferences& instance();

  // Takes the store (the app's by default). Calling it again takes the given store.
  void init(std::shared_ptr<Preferences> store = nullptr);
  bool isInitialized() const { return store_ != nullptr; }
  // Forgets the store (tests).
  void resetForTesting() { store_.reset(); }

  // ---- generic accessors ----
  std::optional<std::string> getString(const std::string& key) const;
  std::optional<bool> getBool(const std::string& key) const;
  std::optional<double> getDouble(const std::string& key) const;
  std::optional<std::int64_t> getInt(const std::string& key) const;
  PrefsWrite setString(const std::string& key, std::string value);
  PrefsWrite setBool(const std::string& key, bool value);
  PrefsWrite setDouble(const std::string& key, double value);
  PrefsWrite setInt(const std::string& key, std::int64_t value);
  PrefsWrite remove(const std::string& key);

  // ---- display choices ----
  std::optional<std::string> getMainGardenId() const;          // "" means: none chosen
  PrefsWrite setMainGardenId(const std::string& id);
  bool getPreferLatinName() const;                             // false when absent
  PrefsWrite setPreferLatinName(bool latin);
  bool getPreferVarietyName() const;                           // true when absent
  PrefsWrite setPreferVarietyName(bool variety);
  std::optional<bool> getTemperatureUnit() const;              // true: Fahrenheit; absent: by locale
  PrefsWrite setTemperatureUnit(bool fahrenheit);
  PlantSort getPlantSort(const std::string& prefix) const;
  PrefsWrite setPlantSort(const std::string& prefix, std::int64_t category, bool ascending,
                          std::optional<std::int64_t> secondary = std::nullopt);

  // ---- language and catalogue copy ----
  std::optional<std::string> getCachedPlantsLanguage() const;
  PrefsWrite setCachedPlantsLanguage(const std::string& code);
  std::int64_t getPlantCacheEpoch() const;                     // 0 when absent
  PrefsWrite setPlantCacheEpoch();                             // always 5
  static constexpr std::int64_t kPlantCacheEpoch = 5;
  // The key of the preferred language, which the start-up reads from the store before init().
  static constexpr const char* kPreferredLanguageKey = "preferred_language";
  std::optional<std::string> getPreferredLanguage() const;
  PrefsWrite setPreferredLanguage(const std::string& code);
  PrefsWrite setCountry(const std::string& code);
  std::optional<bool> getPushOptIn() const;

  // ---- tour and onboarding ----
  bool hasSeenNewTour() const;                                 // false when absent
  PrefsWrite setHasSeenNewTour(bool seen);
  PrefsWrite setOnboardingStep(const std::string& name);
  PrefsWrite setOnboardingDoneLocal();
  // Removes "onboarding_step", "onboarding_demo_ids", "onboarding_done_local", in this order.
  PrefsWrite clearOnboardingState();

  // ---- home roadmap ----
  // Task id to count; absent, empty, undecodable or non-object text reads as empty (a fraction
  // is truncated, null counts 0).
  std::map<std::string, std::int64_t> getRoadmapProgress() const;
  PrefsWrite setRoadmapProgress(const std::map<std::string, std::int64_t>& progress);
  bool getRoadmapDoneLocal() const;
  PrefsWrite setRoadmapDoneLocal();
  bool getRoadmapSeeded() const;
  PrefsWrite setRoadmapSeeded();
  bool getRoadmapCelebratePending() const;
  PrefsWrite setRoadmapCelebratePending(bool pending);
  // Removes the four roadmap keys, in the order of their accessors above.
  PrefsWrite clearRoadmapState();

  // ---- one user's cached copies ----
  // Removes what the device keeps of one user's account ("own_profile_row_<id>",
  // "recent_comments_cache_v1_<id>"): sign-out and account deletion call it.
  PrefsWrite clearUserCaches(const std::string& userId);

 private:
  UserPreferences() = default;
  Preferences& store() const;

  std::shared_ptr<Preferences> store_;
};

}  // namespace grv

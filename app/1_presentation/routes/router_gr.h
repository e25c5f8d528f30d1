#pragma once
// The route objects: one class per page that can be navigated to, named after the page, with an
// arguments record when the page takes parameters. Fields bound to a path segment or a query key
// go into the raw parameters; a route opened by its path alone rebuilds its arguments from them
// (argsFrom), or fails with a missing-parameter error when the page needs arguments no path gives.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/1_presentation/routes/route_records.h"
#include "platform/router/router.h"

namespace grv {

struct SplashRoute : PageRouteInfo {
  static constexpr const char* kName = "SplashRoute";
  static constexpr const char* kPage = "SplashPage";
  using Args = void;
  SplashRoute() { name = kName; }
};

struct AuthCallbackRoute : PageRouteInfo {
  static constexpr const char* kName = "AuthCallbackRoute";
  static constexpr const char* kPage = "AuthCallbackPage";
  using Args = void;
  AuthCallbackRoute() { name = kName; }
};

struct SignInRoute : PageRouteInfo {
  static constexpr const char* kName = "SignInRoute";
  static constexpr const char* kPage = "SignInPage";
  using Args = void;
  SignInRoute() { name = kName; }
};

struct OnboardingProfilingRouteArgs {
  static constexpr const char* kName = "OnboardingProfilingRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "user"};
  std::optional<std::string> key;
  std::shared_ptr<const AuthUser> user;
  auto fields() const { return std::tie(key, user); }
  bool operator==(const OnboardingProfilingRouteArgs& other) const { return fields() == other.fields(); }
};

struct OnboardingProfilingRoute : PageRouteInfo {
  static constexpr const char* kName = "OnboardingProfilingRoute";
  static constexpr const char* kPage = "OnboardingProfilingPage";
  static constexpr bool kHasFallback = true;
  using Args = OnboardingProfilingRouteArgs;
  explicit OnboardingProfilingRoute(Args args);
  explicit OnboardingProfilingRoute(std::shared_ptr<const AuthUser> user = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct HomeRoute : PageRouteInfo {
  static constexpr const char* kName = "HomeRoute";
  static constexpr const char* kPage = "HomePage";
  using Args = void;
  HomeRoute() { name = kName; }
};

struct MarketRoute : PageRouteInfo {
  static constexpr const char* kName = "MarketRoute";
  static constexpr const char* kPage = "MarketPage";
  using Args = void;
  MarketRoute() { name = kName; }
};

struct SearchRoute : PageRouteInfo {
  static constexpr const char* kName = "SearchRoute";
  static constexpr const char* kPage = "SearchPage";
  using Args = void;
  SearchRoute() { name = kName; }
};

struct DetailsRouteArgs {
  static constexpr const char* kName = "DetailsRouteArgs";
  static constexpr std::array<const char*, 5> kFields{"key", "plant", "scrollToComments", "openVariety", "pollinationPartnerCode"};
  std::optional<std::string> key;
  std::shared_ptr<const Plant> plant;
  bool scrollToComments = false;
  std::shared_ptr<const PlantVariety> openVariety;
  std::optional<std::string> pollinationPartnerCode;
  auto fields() const { return std::tie(key, plant, scrollToComments, openVariety, pollinationPartnerCode); }
  bool operator==(const DetailsRouteArgs& other) const { return fields() == other.fields(); }
};

struct DetailsRoute : PageRouteInfo {
  static constexpr const char* kName = "DetailsRoute";
  static constexpr const char* kPage = "DetailsPage";
  static constexpr bool kHasFallback = false;
  using Args = DetailsRouteArgs;
  explicit DetailsRoute(Args args);
  explicit DetailsRoute(std::shared_ptr<const Plant> plant, bool scrollToComments, std::shared_ptr<const PlantVariety> openVariety = nullptr, std::optional<std::string> pollinationPartnerCode = std::nullopt, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct DetailsRouteWithRouteViewArgs {
  static constexpr const char* kName = "DetailsRouteWithRouteViewArgs";
  static constexpr std::array<const char*, 4> kFields{"key", "plants", "currentPlantIndex", "scrollToComments"};
  std::optional<std::string> key;
  std::vector<std::shared_ptr<const Plant>> plants = {};
  std::int64_t currentPlantIndex = 0;
  bool scrollToComments = false;
  auto fields() const { return std::tie(key, plants, currentPlantIndex, scrollToComments); }
  bool operator==(const DetailsRouteWithRouteViewArgs& other) const { return fields() == other.fields(); }
};

struct DetailsRouteWithRouteView : PageRouteInfo {
  static constexpr const char* kName = "DetailsRouteWithRouteView";
  static constexpr const char* kPage = "DetailsPageWithPageView";
  static constexpr bool kHasFallback = true;
  using Args = DetailsRouteWithRouteViewArgs;
  explicit DetailsRouteWithRouteView(Args args);
  explicit DetailsRouteWithRouteView(std::vector<std::shared_ptr<const Plant>> plants = std::vector<std::shared_ptr<const Plant>>{}, std::int64_t currentPlantIndex = 0, bool scrollToComments = false, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ProfileRoute : PageRouteInfo {
  static constexpr const char* kName = "ProfileRoute";
  static constexpr const char* kPage = "ProfilePage";
  using Args = void;
  ProfileRoute() { name = kName; }
};

struct AchievementsRoute : PageRouteInfo {
  static constexpr const char* kName = "AchievementsRoute";
  static constexpr const char* kPage = "AchievementsPage";
  using Args = void;
  AchievementsRoute() { name = kName; }
};

struct ShowroomRoute : PageRouteInfo {
  static constexpr const char* kName = "ShowroomRoute";
  static constexpr const char* kPage = "ShowroomPage";
  using Args = void;
  ShowroomRoute() { name = kName; }
};

struct UserProfileRouteArgs {
  static constexpr const char* kName = "UserProfileRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "userId"};
  std::optional<std::string> key;
  std::string userId;
  auto fields() const { return std::tie(key, userId); }
  bool operator==(const UserProfileRouteArgs& other) const { return fields() == other.fields(); }
};

struct UserProfileRoute : PageRouteInfo {
  static constexpr const char* kName = "UserProfileRoute";
  static constexpr const char* kPage = "UserProfilePage";
  static constexpr bool kHasFallback = true;
  using Args = UserProfileRouteArgs;
  explicit UserProfileRoute(Args args);
  explicit UserProfileRoute(std::string userId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct FavoritesResult : PageRouteInfo {
  static constexpr const char* kName = "FavoritesResult";
  static constexpr const char* kPage = "FavoritesResult";
  using Args = void;
  FavoritesResult() { name = kName; }
};

struct GardenRoutes : PageRouteInfo {
  static constexpr const char* kName = "GardenRoutes";
  static constexpr const char* kPage = "GardenPages";
  using Args = void;
  GardenRoutes() { name = kName; }
};

struct GardenDetailRouteArgs {
  static constexpr const char* kName = "GardenDetailRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "gardenId", "isOwningGarden"};
  std::optional<std::string> key;
  std::int64_t gardenId = 0;
  bool isOwningGarden = true;
  auto fields() const { return std::tie(key, gardenId, isOwningGarden); }
  bool operator==(const GardenDetailRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenDetailRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenDetailRoute";
  static constexpr const char* kPage = "GardenDetailPage";
  static constexpr bool kHasFallback = true;
  using Args = GardenDetailRouteArgs;
  explicit GardenDetailRoute(Args args);
  explicit GardenDetailRoute(std::int64_t gardenId, bool isOwningGarden = true, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct BedPlannerRouteArgs {
  static constexpr const char* kName = "BedPlannerRouteArgs";
  static constexpr std::array<const char*, 4> kFields{"key", "gardenId", "layerId", "seedLayer"};
  std::optional<std::string> key;
  std::int64_t gardenId = 0;
  std::int64_t layerId = 0;
  std::shared_ptr<const GardenLayer> seedLayer;
  auto fields() const { return std::tie(key, gardenId, layerId, seedLayer); }
  bool operator==(const BedPlannerRouteArgs& other) const { return fields() == other.fields(); }
};

struct BedPlannerRoute : PageRouteInfo {
  static constexpr const char* kName = "BedPlannerRoute";
  static constexpr const char* kPage = "BedPlannerPage";
  static constexpr bool kHasFallback = true;
  using Args = BedPlannerRouteArgs;
  explicit BedPlannerRoute(Args args);
  explicit BedPlannerRoute(std::int64_t gardenId, std::int64_t layerId, std::shared_ptr<const GardenLayer> seedLayer = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenPlantDetailRouteArgs {
  static constexpr const char* kName = "GardenPlantDetailRouteArgs";
  static constexpr std::array<const char*, 4> kFields{"gardenPlantId", "garden", "gardenPlant", "key"};
  std::int64_t gardenPlantId = 0;
  std::shared_ptr<const Garden> garden;
  std::shared_ptr<const GardenPlant> gardenPlant;
  std::optional<std::string> key;
  auto fields() const { return std::tie(gardenPlantId, garden, gardenPlant, key); }
  bool operator==(const GardenPlantDetailRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenPlantDetailRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenPlantDetailRoute";
  static constexpr const char* kPage = "GardenPlantDetailPage";
  static constexpr bool kHasFallback = true;
  using Args = GardenPlantDetailRouteArgs;
  explicit GardenPlantDetailRoute(Args args);
  explicit GardenPlantDetailRoute(std::int64_t gardenPlantId, std::shared_ptr<const Garden> garden = nullptr, std::shared_ptr<const GardenPlant> gardenPlant = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct PlantDeepLinkRouteArgs {
  static constexpr const char* kName = "PlantDeepLinkRouteArgs";
  static constexpr std::array<const char*, 4> kFields{"key", "latinSlug", "varietySlug", "scrollToComments"};
  std::optional<std::string> key;
  std::string latinSlug;
  std::optional<std::string> varietySlug;
  bool scrollToComments = false;
  auto fields() const { return std::tie(key, latinSlug, varietySlug, scrollToComments); }
  bool operator==(const PlantDeepLinkRouteArgs& other) const { return fields() == other.fields(); }
};

struct PlantDeepLinkRoute : PageRouteInfo {
  static constexpr const char* kName = "PlantDeepLinkRoute";
  static constexpr const char* kPage = "PlantDeepLinkPage";
  static constexpr bool kHasFallback = true;
  using Args = PlantDeepLinkRouteArgs;
  explicit PlantDeepLinkRoute(Args args);
  explicit PlantDeepLinkRoute(std::string latinSlug, std::optional<std::string> varietySlug = std::nullopt, bool scrollToComments = false, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct PlantVarietyDeepLinkRouteArgs {
  static constexpr const char* kName = "PlantVarietyDeepLinkRouteArgs";
  static constexpr std::array<const char*, 4> kFields{"key", "latinSlug", "varietySlug", "scrollToComments"};
  std::optional<std::string> key;
  std::string latinSlug;
  std::string varietySlug;
  bool scrollToComments = false;
  auto fields() const { return std::tie(key, latinSlug, varietySlug, scrollToComments); }
  bool operator==(const PlantVarietyDeepLinkRouteArgs& other) const { return fields() == other.fields(); }
};

struct PlantVarietyDeepLinkRoute : PageRouteInfo {
  static constexpr const char* kName = "PlantVarietyDeepLinkRoute";
  static constexpr const char* kPage = "PlantVarietyDeepLinkPage";
  static constexpr bool kHasFallback = true;
  using Args = PlantVarietyDeepLinkRouteArgs;
  explicit PlantVarietyDeepLinkRoute(Args args);
  explicit PlantVarietyDeepLinkRoute(std::string latinSlug, std::string varietySlug, bool scrollToComments = false, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct PublicGardenRouteArgs {
  static constexpr const char* kName = "PublicGardenRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "gardenId", "preloaded"};
  std::optional<std::string> key;
  std::int64_t gardenId = 0;
  std::shared_ptr<const PublicGardenWithUser> preloaded;
  auto fields() const { return std::tie(key, gardenId, preloaded); }
  bool operator==(const PublicGardenRouteArgs& other) const { return fields() == other.fields(); }
};

struct PublicGardenRoute : PageRouteInfo {
  static constexpr const char* kName = "PublicGardenRoute";
  static constexpr const char* kPage = "PublicGardenPage";
  static constexpr bool kHasFallback = true;
  using Args = PublicGardenRouteArgs;
  explicit PublicGardenRoute(Args args);
  explicit PublicGardenRoute(std::int64_t gardenId, std::shared_ptr<const PublicGardenWithUser> preloaded = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct DemoShowcaseRouteArgs {
  static constexpr const char* kName = "DemoShowcaseRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "view", "lang"};
  std::optional<std::string> key;
  std::optional<std::string> view;
  std::optional<std::string> lang;
  auto fields() const { return std::tie(key, view, lang); }
  bool operator==(const DemoShowcaseRouteArgs& other) const { return fields() == other.fields(); }
};

struct DemoShowcaseRoute : PageRouteInfo {
  static constexpr const char* kName = "DemoShowcaseRoute";
  static constexpr const char* kPage = "DemoShowcasePage";
  static constexpr bool kHasFallback = true;
  using Args = DemoShowcaseRouteArgs;
  explicit DemoShowcaseRoute(Args args);
  explicit DemoShowcaseRoute(std::optional<std::string> view = std::nullopt, std::optional<std::string> lang = std::nullopt, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct MapDraftImportRouteArgs {
  static constexpr const char* kName = "MapDraftImportRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "draftId", "lang"};
  std::optional<std::string> key;
  std::string draftId;
  std::optional<std::string> lang;
  auto fields() const { return std::tie(key, draftId, lang); }
  bool operator==(const MapDraftImportRouteArgs& other) const { return fields() == other.fields(); }
};

struct MapDraftImportRoute : PageRouteInfo {
  static constexpr const char* kName = "MapDraftImportRoute";
  static constexpr const char* kPage = "MapDraftImportPage";
  static constexpr bool kHasFallback = true;
  using Args = MapDraftImportRouteArgs;
  explicit MapDraftImportRoute(Args args);
  explicit MapDraftImportRoute(std::string draftId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenShareClaimRouteArgs {
  static constexpr const char* kName = "GardenShareClaimRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "token", "lang"};
  std::optional<std::string> key;
  Secret token;
  std::optional<std::string> lang;
  auto fields() const { return std::tie(key, token, lang); }
  bool operator==(const GardenShareClaimRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenShareClaimRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenShareClaimRoute";
  static constexpr const char* kPage = "GardenShareClaimPage";
  // The share token is a secret: hidden in every log form of the route.
  static constexpr std::array<const char*, 1> kSecretParams{"token"};
  static constexpr bool kHasFallback = true;
  using Args = GardenShareClaimRouteArgs;
  explicit GardenShareClaimRoute(Args args);
  explicit GardenShareClaimRoute(std::string token, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct HelpRoute : PageRouteInfo {
  static constexpr const char* kName = "HelpRoute";
  static constexpr const char* kPage = "HelpPage";
  using Args = void;
  HelpRoute() { name = kName; }
};

struct StorageSettingsRoute : PageRouteInfo {
  static constexpr const char* kName = "StorageSettingsRoute";
  static constexpr const char* kPage = "StorageSettingsPage";
  using Args = void;
  StorageSettingsRoute() { name = kName; }
};

struct GameRoute : PageRouteInfo {
  static constexpr const char* kName = "GameRoute";
  static constexpr const char* kPage = "GamePage";
  using Args = void;
  GameRoute() { name = kName; }
};

struct GameRelatePlayRouteArgs {
  static constexpr const char* kName = "GameRelatePlayRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "gameMode"};
  std::optional<std::string> key;
  std::optional<EnumGameRelateGameMode> gameMode;
  auto fields() const { return std::tie(key, gameMode); }
  bool operator==(const GameRelatePlayRouteArgs& other) const { return fields() == other.fields(); }
};

struct GameRelatePlayRoute : PageRouteInfo {
  static constexpr const char* kName = "GameRelatePlayRoute";
  static constexpr const char* kPage = "GameRelatePlayPage";
  static constexpr bool kHasFallback = true;
  using Args = GameRelatePlayRouteArgs;
  explicit GameRelatePlayRoute(Args args);
  explicit GameRelatePlayRoute(std::optional<EnumGameRelateGameMode> gameMode = std::nullopt, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GameWhoAmIPlayRouteArgs {
  static constexpr const char* kName = "GameWhoAmIPlayRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "gameMode"};
  std::optional<std::string> key;
  EnumGameWhoAmIGameMode gameMode;
  auto fields() const { return std::tie(key, gameMode); }
  bool operator==(const GameWhoAmIPlayRouteArgs& other) const { return fields() == other.fields(); }
};

struct GameWhoAmIPlayRoute : PageRouteInfo {
  static constexpr const char* kName = "GameWhoAmIPlayRoute";
  static constexpr const char* kPage = "GameWhoAmIPlayPage";
  static constexpr bool kHasFallback = false;
  using Args = GameWhoAmIPlayRouteArgs;
  explicit GameWhoAmIPlayRoute(Args args);
  explicit GameWhoAmIPlayRoute(EnumGameWhoAmIGameMode gameMode, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GamePlantDuelPlayRoute : PageRouteInfo {
  static constexpr const char* kName = "GamePlantDuelPlayRoute";
  static constexpr const char* kPage = "GamePlantDuelPlayPage";
  using Args = void;
  GamePlantDuelPlayRoute() { name = kName; }
};

struct TycoonStartRoute : PageRouteInfo {
  static constexpr const char* kName = "TycoonStartRoute";
  static constexpr const char* kPage = "TycoonStartPage";
  using Args = void;
  TycoonStartRoute() { name = kName; }
};

struct DesignContestHubRoute : PageRouteInfo {
  static constexpr const char* kName = "DesignContestHubRoute";
  static constexpr const char* kPage = "DesignContestHubPage";
  using Args = void;
  DesignContestHubRoute() { name = kName; }
};

struct DesignContestDetailRouteArgs {
  static constexpr const char* kName = "DesignContestDetailRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "contestId"};
  std::optional<std::string> key;
  std::string contestId;
  auto fields() const { return std::tie(key, contestId); }
  bool operator==(const DesignContestDetailRouteArgs& other) const { return fields() == other.fields(); }
};

struct DesignContestDetailRoute : PageRouteInfo {
  static constexpr const char* kName = "DesignContestDetailRoute";
  static constexpr const char* kPage = "DesignContestDetailPage";
  static constexpr bool kHasFallback = true;
  using Args = DesignContestDetailRouteArgs;
  explicit DesignContestDetailRoute(Args args);
  explicit DesignContestDetailRoute(std::string contestId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ContestFinalistGardenRouteArgs {
  static constexpr const char* kName = "ContestFinalistGardenRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "entryId"};
  std::optional<std::string> key;
  std::string entryId;
  auto fields() const { return std::tie(key, entryId); }
  bool operator==(const ContestFinalistGardenRouteArgs& other) const { return fields() == other.fields(); }
};

struct ContestFinalistGardenRoute : PageRouteInfo {
  static constexpr const char* kName = "ContestFinalistGardenRoute";
  static constexpr const char* kPage = "ContestFinalistGardenPage";
  static constexpr bool kHasFallback = true;
  using Args = ContestFinalistGardenRouteArgs;
  explicit ContestFinalistGardenRoute(Args args);
  explicit ContestFinalistGardenRoute(std::string entryId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct SurvivalHubRoute : PageRouteInfo {
  static constexpr const char* kName = "SurvivalHubRoute";
  static constexpr const char* kPage = "SurvivalHubPage";
  using Args = void;
  SurvivalHubRoute() { name = kName; }
};

struct SurvivalPlayRouteArgs {
  static constexpr const char* kName = "SurvivalPlayRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "seasonId"};
  std::optional<std::string> key;
  std::string seasonId;
  auto fields() const { return std::tie(key, seasonId); }
  bool operator==(const SurvivalPlayRouteArgs& other) const { return fields() == other.fields(); }
};

struct SurvivalPlayRoute : PageRouteInfo {
  static constexpr const char* kName = "SurvivalPlayRoute";
  static constexpr const char* kPage = "SurvivalPlayPage";
  static constexpr bool kHasFallback = true;
  using Args = SurvivalPlayRouteArgs;
  explicit SurvivalPlayRoute(Args args);
  explicit SurvivalPlayRoute(std::string seasonId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct SurvivalReplayRouteArgs {
  static constexpr const char* kName = "SurvivalReplayRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "runId"};
  std::optional<std::string> key;
  std::string runId;
  auto fields() const { return std::tie(key, runId); }
  bool operator==(const SurvivalReplayRouteArgs& other) const { return fields() == other.fields(); }
};

struct SurvivalReplayRoute : PageRouteInfo {
  static constexpr const char* kName = "SurvivalReplayRoute";
  static constexpr const char* kPage = "SurvivalReplayPage";
  static constexpr bool kHasFallback = true;
  using Args = SurvivalReplayRouteArgs;
  explicit SurvivalReplayRoute(Args args);
  explicit SurvivalReplayRoute(std::string runId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GameRelateScoreRoute : PageRouteInfo {
  static constexpr const char* kName = "GameRelateScoreRoute";
  static constexpr const char* kPage = "GameRelateScorePage";
  using Args = void;
  GameRelateScoreRoute() { name = kName; }
};

struct GameLeaderboardRouteArgs {
  static constexpr const char* kName = "GameLeaderboardRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "gameType"};
  std::optional<std::string> key;
  std::string gameType;
  auto fields() const { return std::tie(key, gameType); }
  bool operator==(const GameLeaderboardRouteArgs& other) const { return fields() == other.fields(); }
};

struct GameLeaderboardRoute : PageRouteInfo {
  static constexpr const char* kName = "GameLeaderboardRoute";
  static constexpr const char* kPage = "GameLeaderboardPage";
  static constexpr bool kHasFallback = true;
  using Args = GameLeaderboardRouteArgs;
  explicit GameLeaderboardRoute(Args args);
  explicit GameLeaderboardRoute(std::string gameType, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenPlanningRouteArgs {
  static constexpr const char* kName = "GardenPlanningRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const GardenPlanningRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenPlanningRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenPlanningRoute";
  static constexpr const char* kPage = "GardenPlanningPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenPlanningRouteArgs;
  explicit GardenPlanningRoute(Args args);
  explicit GardenPlanningRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct NotesListRoute : PageRouteInfo {
  static constexpr const char* kName = "NotesListRoute";
  static constexpr const char* kPage = "NotesListPage";
  using Args = void;
  NotesListRoute() { name = kName; }
};

struct TasksListRoute : PageRouteInfo {
  static constexpr const char* kName = "TasksListRoute";
  static constexpr const char* kPage = "TasksListPage";
  using Args = void;
  TasksListRoute() { name = kName; }
};

struct GardenClientsRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenClientsRoute";
  static constexpr const char* kPage = "GardenClientsPage";
  using Args = void;
  GardenClientsRoute() { name = kName; }
};

struct GamePlayersRoute : PageRouteInfo {
  static constexpr const char* kName = "GamePlayersRoute";
  static constexpr const char* kPage = "GamePlayersPage";
  using Args = void;
  GamePlayersRoute() { name = kName; }
};

struct GameWalletRoute : PageRouteInfo {
  static constexpr const char* kName = "GameWalletRoute";
  static constexpr const char* kPage = "GameWalletPage";
  using Args = void;
  GameWalletRoute() { name = kName; }
};

struct RewardShopRouteArgs {
  static constexpr const char* kName = "RewardShopRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "focus"};
  std::optional<std::string> key;
  std::optional<std::string> focus;
  auto fields() const { return std::tie(key, focus); }
  bool operator==(const RewardShopRouteArgs& other) const { return fields() == other.fields(); }
};

struct RewardShopRoute : PageRouteInfo {
  static constexpr const char* kName = "RewardShopRoute";
  static constexpr const char* kPage = "RewardShopPage";
  static constexpr bool kHasFallback = true;
  using Args = RewardShopRouteArgs;
  explicit RewardShopRoute(Args args);
  explicit RewardShopRoute(std::optional<std::string> focus = std::nullopt, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ProfileStyleRoute : PageRouteInfo {
  static constexpr const char* kName = "ProfileStyleRoute";
  static constexpr const char* kPage = "ProfileStylePage";
  using Args = void;
  ProfileStyleRoute() { name = kName; }
};

struct RankLadderRoute : PageRouteInfo {
  static constexpr const char* kName = "RankLadderRoute";
  static constexpr const char* kPage = "RankLadderPage";
  using Args = void;
  RankLadderRoute() { name = kName; }
};

struct EventsRoute : PageRouteInfo {
  static constexpr const char* kName = "EventsRoute";
  static constexpr const char* kPage = "EventsPage";
  using Args = void;
  EventsRoute() { name = kName; }
};

struct MessagesRoute : PageRouteInfo {
  static constexpr const char* kName = "MessagesRoute";
  static constexpr const char* kPage = "MessagesPage";
  using Args = void;
  MessagesRoute() { name = kName; }
};

struct LearnRoute : PageRouteInfo {
  static constexpr const char* kName = "LearnRoute";
  static constexpr const char* kPage = "LearnPage";
  using Args = void;
  LearnRoute() { name = kName; }
};

struct GlossaryRoute : PageRouteInfo {
  static constexpr const char* kName = "GlossaryRoute";
  static constexpr const char* kPage = "GlossaryPage";
  using Args = void;
  GlossaryRoute() { name = kName; }
};

struct GlossaryArticleRouteArgs {
  static constexpr const char* kName = "GlossaryArticleRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "slug"};
  std::optional<std::string> key;
  std::string slug;
  auto fields() const { return std::tie(key, slug); }
  bool operator==(const GlossaryArticleRouteArgs& other) const { return fields() == other.fields(); }
};

struct GlossaryArticleRoute : PageRouteInfo {
  static constexpr const char* kName = "GlossaryArticleRoute";
  static constexpr const char* kPage = "GlossaryArticlePage";
  static constexpr bool kHasFallback = true;
  using Args = GlossaryArticleRouteArgs;
  explicit GlossaryArticleRoute(Args args);
  explicit GlossaryArticleRoute(std::string slug, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct KidsHomeRoute : PageRouteInfo {
  static constexpr const char* kName = "KidsHomeRoute";
  static constexpr const char* kPage = "KidsHomePage";
  using Args = void;
  KidsHomeRoute() { name = kName; }
};

struct KidsWorldRouteArgs {
  static constexpr const char* kName = "KidsWorldRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "worldKey"};
  std::optional<std::string> key;
  std::string worldKey;
  auto fields() const { return std::tie(key, worldKey); }
  bool operator==(const KidsWorldRouteArgs& other) const { return fields() == other.fields(); }
};

struct KidsWorldRoute : PageRouteInfo {
  static constexpr const char* kName = "KidsWorldRoute";
  static constexpr const char* kPage = "KidsWorldPage";
  static constexpr bool kHasFallback = true;
  using Args = KidsWorldRouteArgs;
  explicit KidsWorldRoute(Args args);
  explicit KidsWorldRoute(std::string worldKey, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct KidsChapterRouteArgs {
  static constexpr const char* kName = "KidsChapterRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "worldKey", "chapterKey"};
  std::optional<std::string> key;
  std::string worldKey;
  std::string chapterKey;
  auto fields() const { return std::tie(key, worldKey, chapterKey); }
  bool operator==(const KidsChapterRouteArgs& other) const { return fields() == other.fields(); }
};

struct KidsChapterRoute : PageRouteInfo {
  static constexpr const char* kName = "KidsChapterRoute";
  static constexpr const char* kPage = "KidsChapterPage";
  static constexpr bool kHasFallback = true;
  using Args = KidsChapterRouteArgs;
  explicit KidsChapterRoute(Args args);
  explicit KidsChapterRoute(std::string worldKey, std::string chapterKey, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct CourseRoute : PageRouteInfo {
  static constexpr const char* kName = "CourseRoute";
  static constexpr const char* kPage = "CoursePage";
  using Args = void;
  CourseRoute() { name = kName; }
};

struct CourseHarborRouteArgs {
  static constexpr const char* kName = "CourseHarborRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "chapterKey"};
  std::optional<std::string> key;
  std::string chapterKey;
  auto fields() const { return std::tie(key, chapterKey); }
  bool operator==(const CourseHarborRouteArgs& other) const { return fields() == other.fields(); }
};

struct CourseHarborRoute : PageRouteInfo {
  static constexpr const char* kName = "CourseHarborRoute";
  static constexpr const char* kPage = "CourseHarborPage";
  static constexpr bool kHasFallback = true;
  using Args = CourseHarborRouteArgs;
  explicit CourseHarborRoute(Args args);
  explicit CourseHarborRoute(std::string chapterKey, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct CourseLessonRouteArgs {
  static constexpr const char* kName = "CourseLessonRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "chapterKey", "lessonKey"};
  std::optional<std::string> key;
  std::string chapterKey;
  std::string lessonKey;
  auto fields() const { return std::tie(key, chapterKey, lessonKey); }
  bool operator==(const CourseLessonRouteArgs& other) const { return fields() == other.fields(); }
};

struct CourseLessonRoute : PageRouteInfo {
  static constexpr const char* kName = "CourseLessonRoute";
  static constexpr const char* kPage = "CourseLessonPage";
  static constexpr bool kHasFallback = true;
  using Args = CourseLessonRouteArgs;
  explicit CourseLessonRoute(Args args);
  explicit CourseLessonRoute(std::string chapterKey, std::string lessonKey, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct CourseGreetLandRouteArgs {
  static constexpr const char* kName = "CourseGreetLandRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "withScene"};
  std::optional<std::string> key;
  bool withScene = false;
  auto fields() const { return std::tie(key, withScene); }
  bool operator==(const CourseGreetLandRouteArgs& other) const { return fields() == other.fields(); }
};

struct CourseGreetLandRoute : PageRouteInfo {
  static constexpr const char* kName = "CourseGreetLandRoute";
  static constexpr const char* kPage = "CourseGreetLandPage";
  static constexpr bool kHasFallback = true;
  using Args = CourseGreetLandRouteArgs;
  explicit CourseGreetLandRoute(Args args);
  explicit CourseGreetLandRoute(bool withScene = false, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct CourseStagesRoute : PageRouteInfo {
  static constexpr const char* kName = "CourseStagesRoute";
  static constexpr const char* kPage = "CourseStagesPage";
  using Args = void;
  CourseStagesRoute() { name = kName; }
};

struct ForumRoute : PageRouteInfo {
  static constexpr const char* kName = "ForumRoute";
  static constexpr const char* kPage = "ForumPage";
  using Args = void;
  ForumRoute() { name = kName; }
};

struct ForumThreadRouteArgs {
  static constexpr const char* kName = "ForumThreadRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "threadId"};
  std::optional<std::string> key;
  std::string threadId;
  auto fields() const { return std::tie(key, threadId); }
  bool operator==(const ForumThreadRouteArgs& other) const { return fields() == other.fields(); }
};

struct ForumThreadRoute : PageRouteInfo {
  static constexpr const char* kName = "ForumThreadRoute";
  static constexpr const char* kPage = "ForumThreadPage";
  static constexpr bool kHasFallback = true;
  using Args = ForumThreadRouteArgs;
  explicit ForumThreadRoute(Args args);
  explicit ForumThreadRoute(std::string threadId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct MarketEntryFormRouteArgs {
  static constexpr const char* kName = "MarketEntryFormRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "initialEntry"};
  std::optional<std::string> key;
  std::shared_ptr<const MarketEntryWithUser> initialEntry;
  auto fields() const { return std::tie(key, initialEntry); }
  bool operator==(const MarketEntryFormRouteArgs& other) const { return fields() == other.fields(); }
};

struct MarketEntryFormRoute : PageRouteInfo {
  static constexpr const char* kName = "MarketEntryFormRoute";
  static constexpr const char* kPage = "MarketEntryFormPage";
  static constexpr bool kHasFallback = true;
  using Args = MarketEntryFormRouteArgs;
  explicit MarketEntryFormRoute(Args args);
  explicit MarketEntryFormRoute(std::shared_ptr<const MarketEntryWithUser> initialEntry = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct AddPlantsRouteArgs {
  static constexpr const char* kName = "AddPlantsRouteArgs";
  static constexpr std::array<const char*, 1> kFields{"garden"};
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(garden); }
  bool operator==(const AddPlantsRouteArgs& other) const { return fields() == other.fields(); }
};

struct AddPlantsRoute : PageRouteInfo {
  static constexpr const char* kName = "AddPlantsRoute";
  static constexpr const char* kPage = "AddPlantsPage";
  static constexpr bool kHasFallback = false;
  using Args = AddPlantsRouteArgs;
  explicit AddPlantsRoute(Args args);
  explicit AddPlantsRoute(std::shared_ptr<const Garden> garden);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct AddPlantsByVoiceRouteArgs {
  static constexpr const char* kName = "AddPlantsByVoiceRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const AddPlantsByVoiceRouteArgs& other) const { return fields() == other.fields(); }
};

struct AddPlantsByVoiceRoute : PageRouteInfo {
  static constexpr const char* kName = "AddPlantsByVoiceRoute";
  static constexpr const char* kPage = "AddPlantsByVoicePage";
  static constexpr bool kHasFallback = false;
  using Args = AddPlantsByVoiceRouteArgs;
  explicit AddPlantsByVoiceRoute(Args args);
  explicit AddPlantsByVoiceRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct AddPlantsFromTableRouteArgs {
  static constexpr const char* kName = "AddPlantsFromTableRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const AddPlantsFromTableRouteArgs& other) const { return fields() == other.fields(); }
};

struct AddPlantsFromTableRoute : PageRouteInfo {
  static constexpr const char* kName = "AddPlantsFromTableRoute";
  static constexpr const char* kPage = "AddPlantsFromTablePage";
  static constexpr bool kHasFallback = false;
  using Args = AddPlantsFromTableRouteArgs;
  explicit AddPlantsFromTableRoute(Args args);
  explicit AddPlantsFromTableRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct CommunityRoute : PageRouteInfo {
  static constexpr const char* kName = "CommunityRoute";
  static constexpr const char* kPage = "CommunityPage";
  using Args = void;
  CommunityRoute() { name = kName; }
};

struct CommunityMapRoute : PageRouteInfo {
  static constexpr const char* kName = "CommunityMapRoute";
  static constexpr const char* kPage = "CommunityMapPage";
  using Args = void;
  CommunityMapRoute() { name = kName; }
};

struct GardenStoriesRouteArgs {
  static constexpr const char* kName = "GardenStoriesRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "storyId"};
  std::optional<std::string> key;
  std::optional<std::string> storyId;
  auto fields() const { return std::tie(key, storyId); }
  bool operator==(const GardenStoriesRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenStoriesRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenStoriesRoute";
  static constexpr const char* kPage = "GardenStoriesPage";
  static constexpr bool kHasFallback = true;
  using Args = GardenStoriesRouteArgs;
  explicit GardenStoriesRoute(Args args);
  explicit GardenStoriesRoute(std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenMapRouteArgs {
  static constexpr const char* kName = "GardenMapRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const GardenMapRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenMapRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenMapRoute";
  static constexpr const char* kPage = "GardenMapPage";
  static constexpr bool kHasFallback = true;
  using Args = GardenMapRouteArgs;
  explicit GardenMapRoute(Args args);
  explicit GardenMapRoute(std::shared_ptr<const Garden> garden = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenExportRouteArgs {
  static constexpr const char* kName = "GardenExportRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const GardenExportRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenExportRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenExportRoute";
  static constexpr const char* kPage = "GardenExportPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenExportRouteArgs;
  explicit GardenExportRoute(Args args);
  explicit GardenExportRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenPlantPositionFullscreenRouteArgs {
  static constexpr const char* kName = "GardenPlantPositionFullscreenRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "gardenPlant"};
  std::optional<std::string> key;
  std::shared_ptr<const GardenPlant> gardenPlant;
  auto fields() const { return std::tie(key, gardenPlant); }
  bool operator==(const GardenPlantPositionFullscreenRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenPlantPositionFullscreenRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenPlantPositionFullscreenRoute";
  static constexpr const char* kPage = "GardenPlantPositionFullscreenPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenPlantPositionFullscreenRouteArgs;
  explicit GardenPlantPositionFullscreenRoute(Args args);
  explicit GardenPlantPositionFullscreenRoute(std::shared_ptr<const GardenPlant> gardenPlant, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenPlantExportRouteArgs {
  static constexpr const char* kName = "GardenPlantExportRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "garden", "gardenPlant"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  std::shared_ptr<const GardenPlant> gardenPlant;
  auto fields() const { return std::tie(key, garden, gardenPlant); }
  bool operator==(const GardenPlantExportRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenPlantExportRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenPlantExportRoute";
  static constexpr const char* kPage = "GardenPlantExportPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenPlantExportRouteArgs;
  explicit GardenPlantExportRoute(Args args);
  explicit GardenPlantExportRoute(std::shared_ptr<const Garden> garden, std::shared_ptr<const GardenPlant> gardenPlant, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ConversationDetailRouteArgs {
  static constexpr const char* kName = "ConversationDetailRouteArgs";
  static constexpr std::array<const char*, 6> kFields{"key", "conversationId", "name", "avatarUrl", "otherUserId", "otherUserLastSeen"};
  std::optional<std::string> key;
  std::string conversationId;
  std::string name;
  std::string avatarUrl;
  std::string otherUserId;
  std::optional<DateTime> otherUserLastSeen;
  auto fields() const { return std::tie(key, conversationId, name, avatarUrl, otherUserId, otherUserLastSeen); }
  bool operator==(const ConversationDetailRouteArgs& other) const { return fields() == other.fields(); }
};

struct ConversationDetailRoute : PageRouteInfo {
  static constexpr const char* kName = "ConversationDetailRoute";
  static constexpr const char* kPage = "ConversationDetailPage";
  static constexpr bool kHasFallback = false;
  using Args = ConversationDetailRouteArgs;
  explicit ConversationDetailRoute(Args args);
  explicit ConversationDetailRoute(std::string conversationId, std::string name, std::string avatarUrl, std::string otherUserId, std::optional<DateTime> otherUserLastSeen = std::nullopt, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ResetPasswordRouteArgs {
  static constexpr const char* kName = "ResetPasswordRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "accessToken"};
  std::optional<std::string> key;
  Secret accessToken;
  auto fields() const { return std::tie(key, accessToken); }
  bool operator==(const ResetPasswordRouteArgs& other) const { return fields() == other.fields(); }
};

struct ResetPasswordRoute : PageRouteInfo {
  static constexpr const char* kName = "ResetPasswordRoute";
  static constexpr const char* kPage = "ResetPasswordPage";
  static constexpr bool kHasFallback = false;
  using Args = ResetPasswordRouteArgs;
  explicit ResetPasswordRoute(Args args);
  explicit ResetPasswordRoute(std::string accessToken, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ResetPasswordFallbackRoute : PageRouteInfo {
  static constexpr const char* kName = "ResetPasswordFallbackRoute";
  static constexpr const char* kPage = "ResetPasswordFallbackPage";
  using Args = void;
  ResetPasswordFallbackRoute() { name = kName; }
};

struct VisionWizardRouteArgs {
  static constexpr const char* kName = "VisionWizardRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "gardenId", "userId"};
  std::optional<std::string> key;
  std::int64_t gardenId = 0;
  std::string userId;
  auto fields() const { return std::tie(key, gardenId, userId); }
  bool operator==(const VisionWizardRouteArgs& other) const { return fields() == other.fields(); }
};

struct VisionWizardRoute : PageRouteInfo {
  static constexpr const char* kName = "VisionWizardRoute";
  static constexpr const char* kPage = "VisionWizardPage";
  static constexpr bool kHasFallback = false;
  using Args = VisionWizardRouteArgs;
  explicit VisionWizardRoute(Args args);
  explicit VisionWizardRoute(std::int64_t gardenId, std::string userId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct MarketEntryDetailRouteArgs {
  static constexpr const char* kName = "MarketEntryDetailRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "entryId", "entry"};
  std::optional<std::string> key;
  std::optional<std::string> entryId;
  std::shared_ptr<const MarketEntryWithUser> entry;
  auto fields() const { return std::tie(key, entryId, entry); }
  bool operator==(const MarketEntryDetailRouteArgs& other) const { return fields() == other.fields(); }
};

struct MarketEntryDetailRoute : PageRouteInfo {
  static constexpr const char* kName = "MarketEntryDetailRoute";
  static constexpr const char* kPage = "MarketEntryDetailPage";
  static constexpr bool kHasFallback = true;
  using Args = MarketEntryDetailRouteArgs;
  explicit MarketEntryDetailRoute(Args args);
  explicit MarketEntryDetailRoute(std::optional<std::string> entryId = std::nullopt, std::shared_ptr<const MarketEntryWithUser> entry = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ChangePasswordRoute : PageRouteInfo {
  static constexpr const char* kName = "ChangePasswordRoute";
  static constexpr const char* kPage = "ChangePasswordPage";
  using Args = void;
  ChangePasswordRoute() { name = kName; }
};

struct EditPlantListRouteArgs {
  static constexpr const char* kName = "EditPlantListRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const EditPlantListRouteArgs& other) const { return fields() == other.fields(); }
};

struct EditPlantListRoute : PageRouteInfo {
  static constexpr const char* kName = "EditPlantListRoute";
  static constexpr const char* kPage = "EditPlantListPage";
  static constexpr bool kHasFallback = false;
  using Args = EditPlantListRouteArgs;
  explicit EditPlantListRoute(Args args);
  explicit EditPlantListRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenYearCalendarRouteArgs {
  static constexpr const char* kName = "GardenYearCalendarRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "garden", "kind"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  YearCalendarKind kind;
  auto fields() const { return std::tie(key, garden, kind); }
  bool operator==(const GardenYearCalendarRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenYearCalendarRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenYearCalendarRoute";
  static constexpr const char* kPage = "GardenYearCalendarPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenYearCalendarRouteArgs;
  explicit GardenYearCalendarRoute(Args args);
  explicit GardenYearCalendarRoute(std::shared_ptr<const Garden> garden, YearCalendarKind kind, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct FirstTimeTourRoute : PageRouteInfo {
  static constexpr const char* kName = "FirstTimeTourRoute";
  static constexpr const char* kPage = "FirstTimeTourPage";
  using Args = void;
  FirstTimeTourRoute() { name = kName; }
};

struct GalleryRouteArgs {
  static constexpr const char* kName = "GalleryRouteArgs";
  static constexpr std::array<const char*, 4> kFields{"key", "imageUrls", "initialIndex", "garden"};
  std::optional<std::string> key;
  std::vector<std::string> imageUrls;
  std::int64_t initialIndex = 0;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, imageUrls, initialIndex, garden); }
  bool operator==(const GalleryRouteArgs& other) const { return fields() == other.fields(); }
};

struct GalleryRoute : PageRouteInfo {
  static constexpr const char* kName = "GalleryRoute";
  static constexpr const char* kPage = "GalleryPage";
  static constexpr bool kHasFallback = false;
  using Args = GalleryRouteArgs;
  explicit GalleryRoute(Args args);
  explicit GalleryRoute(std::vector<std::string> imageUrls, std::int64_t initialIndex = 0, std::shared_ptr<const Garden> garden = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenPhotoManagerRouteArgs {
  static constexpr const char* kName = "GardenPhotoManagerRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const GardenPhotoManagerRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenPhotoManagerRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenPhotoManagerRoute";
  static constexpr const char* kPage = "GardenPhotoManagerPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenPhotoManagerRouteArgs;
  explicit GardenPhotoManagerRoute(Args args);
  explicit GardenPhotoManagerRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ClientDetailRouteArgs {
  static constexpr const char* kName = "ClientDetailRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "client", "allGardens"};
  std::optional<std::string> key;
  std::shared_ptr<const Client> client;
  std::vector<std::shared_ptr<const Garden>> allGardens = {};
  auto fields() const { return std::tie(key, client, allGardens); }
  bool operator==(const ClientDetailRouteArgs& other) const { return fields() == other.fields(); }
};

struct ClientDetailRoute : PageRouteInfo {
  static constexpr const char* kName = "ClientDetailRoute";
  static constexpr const char* kPage = "ClientDetailPage";
  static constexpr bool kHasFallback = true;
  using Args = ClientDetailRouteArgs;
  explicit ClientDetailRoute(Args args);
  explicit ClientDetailRoute(std::shared_ptr<const Client> client = nullptr, std::vector<std::shared_ptr<const Garden>> allGardens = std::vector<std::shared_ptr<const Garden>>{}, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenLogRouteArgs {
  static constexpr const char* kName = "GardenLogRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "gardenId", "gardenName"};
  std::optional<std::string> key;
  std::int64_t gardenId = 0;
  std::string gardenName;
  auto fields() const { return std::tie(key, gardenId, gardenName); }
  bool operator==(const GardenLogRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenLogRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenLogRoute";
  static constexpr const char* kPage = "GardenLogPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenLogRouteArgs;
  explicit GardenLogRoute(Args args);
  explicit GardenLogRoute(std::int64_t gardenId, std::string gardenName, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenDetailDashboardRouteArgs {
  static constexpr const char* kName = "GardenDetailDashboardRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "gardenId"};
  std::optional<std::string> key;
  std::int64_t gardenId = 0;
  auto fields() const { return std::tie(key, gardenId); }
  bool operator==(const GardenDetailDashboardRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenDetailDashboardRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenDetailDashboardRoute";
  static constexpr const char* kPage = "GardenDetailDashboardPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenDetailDashboardRouteArgs;
  explicit GardenDetailDashboardRoute(Args args);
  explicit GardenDetailDashboardRoute(std::int64_t gardenId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GroupManagementRouteArgs {
  static constexpr const char* kName = "GroupManagementRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "garden", "gardenPlants"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  std::vector<std::shared_ptr<const GardenPlant>> gardenPlants;
  auto fields() const { return std::tie(key, garden, gardenPlants); }
  bool operator==(const GroupManagementRouteArgs& other) const { return fields() == other.fields(); }
};

struct GroupManagementRoute : PageRouteInfo {
  static constexpr const char* kName = "GroupManagementRoute";
  static constexpr const char* kPage = "GroupManagementPage";
  static constexpr bool kHasFallback = false;
  using Args = GroupManagementRouteArgs;
  explicit GroupManagementRoute(Args args);
  explicit GroupManagementRoute(std::shared_ptr<const Garden> garden, std::vector<std::shared_ptr<const GardenPlant>> gardenPlants, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct GardenStrategyResultRouteArgs {
  static constexpr const char* kName = "GardenStrategyResultRouteArgs";
  static constexpr std::array<const char*, 5> kFields{"key", "garden", "plan", "horizonYears", "budgetEurPerYear"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  std::shared_ptr<const GardenStrategyPlan> plan;
  std::int64_t horizonYears = 0;
  std::optional<std::int64_t> budgetEurPerYear;
  auto fields() const { return std::tie(key, garden, plan, horizonYears, budgetEurPerYear); }
  bool operator==(const GardenStrategyResultRouteArgs& other) const { return fields() == other.fields(); }
};

struct GardenStrategyResultRoute : PageRouteInfo {
  static constexpr const char* kName = "GardenStrategyResultRoute";
  static constexpr const char* kPage = "GardenStrategyResultPage";
  static constexpr bool kHasFallback = false;
  using Args = GardenStrategyResultRouteArgs;
  explicit GardenStrategyResultRoute(Args args);
  explicit GardenStrategyResultRoute(std::shared_ptr<const Garden> garden, std::shared_ptr<const GardenStrategyPlan> plan, std::int64_t horizonYears, std::optional<std::int64_t> budgetEurPerYear = std::nullopt, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct NoteDetailRouteArgs {
  static constexpr const char* kName = "NoteDetailRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "note"};
  std::optional<std::string> key;
  std::shared_ptr<const Note> note;
  auto fields() const { return std::tie(key, note); }
  bool operator==(const NoteDetailRouteArgs& other) const { return fields() == other.fields(); }
};

struct NoteDetailRoute : PageRouteInfo {
  static constexpr const char* kName = "NoteDetailRoute";
  static constexpr const char* kPage = "NoteDetailPage";
  static constexpr bool kHasFallback = false;
  using Args = NoteDetailRouteArgs;
  explicit NoteDetailRoute(Args args);
  explicit NoteDetailRoute(std::shared_ptr<const Note> note, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct NoteEditRouteArgs {
  static constexpr const char* kName = "NoteEditRouteArgs";
  static constexpr std::array<const char*, 11> kFields{"key", "noteToEdit", "initialGardenId", "initialGardenPlantId", "gardenname", "gpnamelatin", "gpnamevariant", "filter", "initialTitle", "initialContent", "initialVisibility"};
  std::optional<std::string> key;
  std::shared_ptr<const Note> noteToEdit;
  std::optional<std::string> initialGardenId;
  std::optional<std::string> initialGardenPlantId;
  std::optional<std::string> gardenname;
  std::optional<std::string> gpnamelatin;
  std::optional<std::string> gpnamevariant;
  std::shared_ptr<const NotesFilter> filter;
  std::optional<std::string> initialTitle;
  std::optional<std::string> initialContent;
  std::optional<NoteVisibility> initialVisibility;
  auto fields() const { return std::tie(key, noteToEdit, initialGardenId, initialGardenPlantId, gardenname, gpnamelatin, gpnamevariant, filter, initialTitle, initialContent, initialVisibility); }
  bool operator==(const NoteEditRouteArgs& other) const { return fields() == other.fields(); }
};

struct NoteEditRoute : PageRouteInfo {
  static constexpr const char* kName = "NoteEditRoute";
  static constexpr const char* kPage = "NoteEditPage";
  static constexpr bool kHasFallback = true;
  using Args = NoteEditRouteArgs;
  explicit NoteEditRoute(Args args);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct PlantIdentifierScreenForTrippleRoute : PageRouteInfo {
  static constexpr const char* kName = "PlantIdentifierScreenForTrippleRoute";
  static constexpr const char* kPage = "PlantIdentifierScreenForTripplePage";
  using Args = void;
  PlantIdentifierScreenForTrippleRoute() { name = kName; }
};

struct PlantSwipeRouteArgs {
  static constexpr const char* kName = "PlantSwipeRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const PlantSwipeRouteArgs& other) const { return fields() == other.fields(); }
};

struct PlantSwipeRoute : PageRouteInfo {
  static constexpr const char* kName = "PlantSwipeRoute";
  static constexpr const char* kPage = "PlantSwipePage";
  static constexpr bool kHasFallback = true;
  using Args = PlantSwipeRouteArgs;
  explicit PlantSwipeRoute(Args args);
  explicit PlantSwipeRoute(std::shared_ptr<const Garden> garden = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct PlantEditRouteArgs {
  static constexpr const char* kName = "PlantEditRouteArgs";
  static constexpr std::array<const char*, 2> kFields{"key", "garden"};
  std::optional<std::string> key;
  std::shared_ptr<const Garden> garden;
  auto fields() const { return std::tie(key, garden); }
  bool operator==(const PlantEditRouteArgs& other) const { return fields() == other.fields(); }
};

struct PlantEditRoute : PageRouteInfo {
  static constexpr const char* kName = "PlantEditRoute";
  static constexpr const char* kPage = "PlantEditPage";
  static constexpr bool kHasFallback = true;
  using Args = PlantEditRouteArgs;
  explicit PlantEditRoute(Args args);
  explicit PlantEditRoute(std::shared_ptr<const Garden> garden = nullptr, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else the fallback from the bound parameters.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct TreeCareRoute : PageRouteInfo {
  static constexpr const char* kName = "TreeCareRoute";
  static constexpr const char* kPage = "TreeCarePage";
  using Args = void;
  TreeCareRoute() { name = kName; }
};

struct PruningCoachRouteArgs {
  static constexpr const char* kName = "PruningCoachRouteArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "mode", "gardenPlantId"};
  std::optional<std::string> key;
  PruningMode mode;
  std::optional<std::int64_t> gardenPlantId;
  auto fields() const { return std::tie(key, mode, gardenPlantId); }
  bool operator==(const PruningCoachRouteArgs& other) const { return fields() == other.fields(); }
};

struct PruningCoachRoute : PageRouteInfo {
  static constexpr const char* kName = "PruningCoachRoute";
  static constexpr const char* kPage = "PruningCoachPage";
  static constexpr bool kHasFallback = false;
  using Args = PruningCoachRouteArgs;
  explicit PruningCoachRoute(Args args);
  explicit PruningCoachRoute(PruningMode mode, std::optional<std::int64_t> gardenPlantId, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct LegalMarkdownScreenArgs {
  static constexpr const char* kName = "LegalMarkdownScreenArgs";
  static constexpr std::array<const char*, 3> kFields{"key", "baseName", "titleKey"};
  std::optional<std::string> key;
  std::string baseName;
  std::string titleKey;
  auto fields() const { return std::tie(key, baseName, titleKey); }
  bool operator==(const LegalMarkdownScreenArgs& other) const { return fields() == other.fields(); }
};

struct LegalMarkdownScreen : PageRouteInfo {
  static constexpr const char* kName = "LegalMarkdownScreen";
  static constexpr const char* kPage = "LegalMarkdownScreen";
  static constexpr bool kHasFallback = false;
  using Args = LegalMarkdownScreenArgs;
  explicit LegalMarkdownScreen(Args args);
  explicit LegalMarkdownScreen(std::string baseName, std::string titleKey, std::optional<std::string> key = std::nullopt);
  // The arguments of a match: carried ones, else a missing-parameter error.
  static Result<Args, RouteError> argsFrom(const RouteData& data);
};

struct ReferralEarningsRoute : PageRouteInfo {
  static constexpr const char* kName = "ReferralEarningsRoute";
  static constexpr const char* kPage = "ReferralEarningsPage";
  using Args = void;
  ReferralEarningsRoute() { name = kName; }
};

struct AffiliateRoute : PageRouteInfo {
  static constexpr const char* kName = "AffiliateRoute";
  static constexpr const char* kPage = "AffiliatePage";
  using Args = void;
  AffiliateRoute() { name = kName; }
};

}  // namespace grv

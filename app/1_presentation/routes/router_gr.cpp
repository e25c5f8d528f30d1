#include "app/1_presentation/routes/router_gr.h"

namespace grv {

OnboardingProfilingRoute::OnboardingProfilingRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

OnboardingProfilingRoute::OnboardingProfilingRoute(std::shared_ptr<const AuthUser> user, std::optional<std::string> key) : OnboardingProfilingRoute([&] {
  Args a;
  a.user = std::move(user);
  a.key = std::move(key);
  return a;
}()) {}

Result<OnboardingProfilingRoute::Args, RouteError> OnboardingProfilingRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

DetailsRoute::DetailsRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

DetailsRoute::DetailsRoute(std::shared_ptr<const Plant> plant, bool scrollToComments, std::shared_ptr<const PlantVariety> openVariety, std::optional<std::string> pollinationPartnerCode, std::optional<std::string> key) : DetailsRoute([&] {
  Args a;
  a.plant = std::move(plant);
  a.scrollToComments = std::move(scrollToComments);
  a.openVariety = std::move(openVariety);
  a.pollinationPartnerCode = std::move(pollinationPartnerCode);
  a.key = std::move(key);
  return a;
}()) {}

Result<DetailsRoute::Args, RouteError> DetailsRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

DetailsRouteWithRouteView::DetailsRouteWithRouteView(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

DetailsRouteWithRouteView::DetailsRouteWithRouteView(std::vector<std::shared_ptr<const Plant>> plants, std::int64_t currentPlantIndex, bool scrollToComments, std::optional<std::string> key) : DetailsRouteWithRouteView([&] {
  Args a;
  a.plants = std::move(plants);
  a.currentPlantIndex = std::move(currentPlantIndex);
  a.scrollToComments = std::move(scrollToComments);
  a.key = std::move(key);
  return a;
}()) {}

Result<DetailsRouteWithRouteView::Args, RouteError> DetailsRouteWithRouteView::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

UserProfileRoute::UserProfileRoute(Args a) {
  name = kName;
  rawPathParams["userId"] = a.userId;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

UserProfileRoute::UserProfileRoute(std::string userId, std::optional<std::string> key) : UserProfileRoute([&] {
  Args a;
  a.userId = std::move(userId);
  a.key = std::move(key);
  return a;
}()) {}

Result<UserProfileRoute::Args, RouteError> UserProfileRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto userId = data.textParam("userId");
    if (!userId) return fail(userId.error());
    a.userId = *userId;
    return a;
  });
}

GardenDetailRoute::GardenDetailRoute(Args a) {
  name = kName;
  rawPathParams["gardenId"] = std::to_string(a.gardenId);
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenDetailRoute::GardenDetailRoute(std::int64_t gardenId, bool isOwningGarden, std::optional<std::string> key) : GardenDetailRoute([&] {
  Args a;
  a.gardenId = std::move(gardenId);
  a.isOwningGarden = std::move(isOwningGarden);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenDetailRoute::Args, RouteError> GardenDetailRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto gardenId = data.intParam("gardenId");
    if (!gardenId) return fail(gardenId.error());
    a.gardenId = *gardenId;
    return a;
  });
}

BedPlannerRoute::BedPlannerRoute(Args a) {
  name = kName;
  rawPathParams["gardenId"] = std::to_string(a.gardenId);
  rawPathParams["layerId"] = std::to_string(a.layerId);
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

BedPlannerRoute::BedPlannerRoute(std::int64_t gardenId, std::int64_t layerId, std::shared_ptr<const GardenLayer> seedLayer, std::optional<std::string> key) : BedPlannerRoute([&] {
  Args a;
  a.gardenId = std::move(gardenId);
  a.layerId = std::move(layerId);
  a.seedLayer = std::move(seedLayer);
  a.key = std::move(key);
  return a;
}()) {}

Result<BedPlannerRoute::Args, RouteError> BedPlannerRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto gardenId = data.intParam("gardenId");
    if (!gardenId) return fail(gardenId.error());
    a.gardenId = *gardenId;
    auto layerId = data.intParam("layerId");
    if (!layerId) return fail(layerId.error());
    a.layerId = *layerId;
    return a;
  });
}

GardenPlantDetailRoute::GardenPlantDetailRoute(Args a) {
  name = kName;
  rawPathParams["gardenPlantId"] = std::to_string(a.gardenPlantId);
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenPlantDetailRoute::GardenPlantDetailRoute(std::int64_t gardenPlantId, std::shared_ptr<const Garden> garden, std::shared_ptr<const GardenPlant> gardenPlant, std::optional<std::string> key) : GardenPlantDetailRoute([&] {
  Args a;
  a.gardenPlantId = std::move(gardenPlantId);
  a.garden = std::move(garden);
  a.gardenPlant = std::move(gardenPlant);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenPlantDetailRoute::Args, RouteError> GardenPlantDetailRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto gardenPlantId = data.intParam("gardenPlantId");
    if (!gardenPlantId) return fail(gardenPlantId.error());
    a.gardenPlantId = *gardenPlantId;
    return a;
  });
}

PlantDeepLinkRoute::PlantDeepLinkRoute(Args a) {
  name = kName;
  rawPathParams["latinSlug"] = a.latinSlug;
  rawPathParams["varietySlug"] = a.varietySlug.value_or("");
  rawQueryParams["comments"] = a.scrollToComments ? "true" : "false";
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

PlantDeepLinkRoute::PlantDeepLinkRoute(std::string latinSlug, std::optional<std::string> varietySlug, bool scrollToComments, std::optional<std::string> key) : PlantDeepLinkRoute([&] {
  Args a;
  a.latinSlug = std::move(latinSlug);
  a.varietySlug = std::move(varietySlug);
  a.scrollToComments = std::move(scrollToComments);
  a.key = std::move(key);
  return a;
}()) {}

Result<PlantDeepLinkRoute::Args, RouteError> PlantDeepLinkRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto latinSlug = data.textParam("latinSlug");
    if (!latinSlug) return fail(latinSlug.error());
    a.latinSlug = *latinSlug;
    a.varietySlug = data.optionalTextParam("varietySlug");
    a.scrollToComments = data.flagQuery("comments");
    return a;
  });
}

PlantVarietyDeepLinkRoute::PlantVarietyDeepLinkRoute(Args a) {
  name = kName;
  rawPathParams["latinSlug"] = a.latinSlug;
  rawPathParams["varietySlug"] = a.varietySlug;
  rawQueryParams["comments"] = a.scrollToComments ? "true" : "false";
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

PlantVarietyDeepLinkRoute::PlantVarietyDeepLinkRoute(std::string latinSlug, std::string varietySlug, bool scrollToComments, std::optional<std::string> key) : PlantVarietyDeepLinkRoute([&] {
  Args a;
  a.latinSlug = std::move(latinSlug);
  a.varietySlug = std::move(varietySlug);
  a.scrollToComments = std::move(scrollToComments);
  a.key = std::move(key);
  return a;
}()) {}

Result<PlantVarietyDeepLinkRoute::Args, RouteError> PlantVarietyDeepLinkRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto latinSlug = data.textParam("latinSlug");
    if (!latinSlug) return fail(latinSlug.error());
    a.latinSlug = *latinSlug;
    auto varietySlug = data.textParam("varietySlug");
    if (!varietySlug) return fail(varietySlug.error());
    a.varietySlug = *varietySlug;
    a.scrollToComments = data.flagQuery("comments");
    return a;
  });
}

PublicGardenRoute::PublicGardenRoute(Args a) {
  name = kName;
  rawPathParams["gardenId"] = std::to_string(a.gardenId);
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

PublicGardenRoute::PublicGardenRoute(std::int64_t gardenId, std::shared_ptr<const PublicGardenWithUser> preloaded, std::optional<std::string> key) : PublicGardenRoute([&] {
  Args a;
  a.gardenId = std::move(gardenId);
  a.preloaded = std::move(preloaded);
  a.key = std::move(key);
  return a;
}()) {}

Result<PublicGardenRoute::Args, RouteError> PublicGardenRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto gardenId = data.intParam("gardenId");
    if (!gardenId) return fail(gardenId.error());
    a.gardenId = *gardenId;
    return a;
  });
}

DemoShowcaseRoute::DemoShowcaseRoute(Args a) {
  name = kName;
  if (a.view) rawQueryParams["view"] = *a.view;
  if (a.lang) rawQueryParams["lang"] = *a.lang;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

DemoShowcaseRoute::DemoShowcaseRoute(std::optional<std::string> view, std::optional<std::string> lang, std::optional<std::string> key) : DemoShowcaseRoute([&] {
  Args a;
  a.view = std::move(view);
  a.lang = std::move(lang);
  a.key = std::move(key);
  return a;
}()) {}

Result<DemoShowcaseRoute::Args, RouteError> DemoShowcaseRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    a.view = data.optionalQuery("view");
    a.lang = data.optionalQuery("lang");
    return a;
  });
}

MapDraftImportRoute::MapDraftImportRoute(Args a) {
  name = kName;
  rawPathParams["draftId"] = a.draftId;
  if (a.lang) rawQueryParams["lang"] = *a.lang;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

MapDraftImportRoute::MapDraftImportRoute(std::string draftId, std::optional<std::string> key) : MapDraftImportRoute([&] {
  Args a;
  a.draftId = std::move(draftId);
  a.key = std::move(key);
  return a;
}()) {}

Result<MapDraftImportRoute::Args, RouteError> MapDraftImportRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto draftId = data.textParam("draftId");
    if (!draftId) return fail(draftId.error());
    a.draftId = *draftId;
    a.lang = data.optionalQuery("lang");
    return a;
  });
}

GardenShareClaimRoute::GardenShareClaimRoute(Args a) {
  name = kName;
  secretParams.insert("token");
  rawPathParams["token"] = a.token.value;
  if (a.lang) rawQueryParams["lang"] = *a.lang;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenShareClaimRoute::GardenShareClaimRoute(std::string token, std::optional<std::string> key) : GardenShareClaimRoute([&] {
  Args a;
  a.token = Secret{std::move(token)};
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenShareClaimRoute::Args, RouteError> GardenShareClaimRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto token = data.textParam("token");
    if (!token) return fail(token.error());
    a.token = Secret{*token};
    a.lang = data.optionalQuery("lang");
    return a;
  });
}

GameRelatePlayRoute::GameRelatePlayRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GameRelatePlayRoute::GameRelatePlayRoute(std::optional<EnumGameRelateGameMode> gameMode, std::optional<std::string> key) : GameRelatePlayRoute([&] {
  Args a;
  a.gameMode = std::move(gameMode);
  a.key = std::move(key);
  return a;
}()) {}

Result<GameRelatePlayRoute::Args, RouteError> GameRelatePlayRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

GameWhoAmIPlayRoute::GameWhoAmIPlayRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GameWhoAmIPlayRoute::GameWhoAmIPlayRoute(EnumGameWhoAmIGameMode gameMode, std::optional<std::string> key) : GameWhoAmIPlayRoute([&] {
  Args a;
  a.gameMode = std::move(gameMode);
  a.key = std::move(key);
  return a;
}()) {}

Result<GameWhoAmIPlayRoute::Args, RouteError> GameWhoAmIPlayRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

DesignContestDetailRoute::DesignContestDetailRoute(Args a) {
  name = kName;
  rawPathParams["contestId"] = a.contestId;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

DesignContestDetailRoute::DesignContestDetailRoute(std::string contestId, std::optional<std::string> key) : DesignContestDetailRoute([&] {
  Args a;
  a.contestId = std::move(contestId);
  a.key = std::move(key);
  return a;
}()) {}

Result<DesignContestDetailRoute::Args, RouteError> DesignContestDetailRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto contestId = data.textParam("contestId");
    if (!contestId) return fail(contestId.error());
    a.contestId = *contestId;
    return a;
  });
}

ContestFinalistGardenRoute::ContestFinalistGardenRoute(Args a) {
  name = kName;
  rawPathParams["entryId"] = a.entryId;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

ContestFinalistGardenRoute::ContestFinalistGardenRoute(std::string entryId, std::optional<std::string> key) : ContestFinalistGardenRoute([&] {
  Args a;
  a.entryId = std::move(entryId);
  a.key = std::move(key);
  return a;
}()) {}

Result<ContestFinalistGardenRoute::Args, RouteError> ContestFinalistGardenRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto entryId = data.textParam("entryId");
    if (!entryId) return fail(entryId.error());
    a.entryId = *entryId;
    return a;
  });
}

SurvivalPlayRoute::SurvivalPlayRoute(Args a) {
  name = kName;
  rawPathParams["seasonId"] = a.seasonId;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

SurvivalPlayRoute::SurvivalPlayRoute(std::string seasonId, std::optional<std::string> key) : SurvivalPlayRoute([&] {
  Args a;
  a.seasonId = std::move(seasonId);
  a.key = std::move(key);
  return a;
}()) {}

Result<SurvivalPlayRoute::Args, RouteError> SurvivalPlayRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto seasonId = data.textParam("seasonId");
    if (!seasonId) return fail(seasonId.error());
    a.seasonId = *seasonId;
    return a;
  });
}

SurvivalReplayRoute::SurvivalReplayRoute(Args a) {
  name = kName;
  rawPathParams["runId"] = a.runId;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

SurvivalReplayRoute::SurvivalReplayRoute(std::string runId, std::optional<std::string> key) : SurvivalReplayRoute([&] {
  Args a;
  a.runId = std::move(runId);
  a.key = std::move(key);
  return a;
}()) {}

Result<SurvivalReplayRoute::Args, RouteError> SurvivalReplayRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto runId = data.textParam("runId");
    if (!runId) return fail(runId.error());
    a.runId = *runId;
    return a;
  });
}

GameLeaderboardRoute::GameLeaderboardRoute(Args a) {
  name = kName;
  rawPathParams["gameType"] = a.gameType;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GameLeaderboardRoute::GameLeaderboardRoute(std::string gameType, std::optional<std::string> key) : GameLeaderboardRoute([&] {
  Args a;
  a.gameType = std::move(gameType);
  a.key = std::move(key);
  return a;
}()) {}

Result<GameLeaderboardRoute::Args, RouteError> GameLeaderboardRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto gameType = data.textParam("gameType");
    if (!gameType) return fail(gameType.error());
    a.gameType = *gameType;
    return a;
  });
}

GardenPlanningRoute::GardenPlanningRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenPlanningRoute::GardenPlanningRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : GardenPlanningRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenPlanningRoute::Args, RouteError> GardenPlanningRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

RewardShopRoute::RewardShopRoute(Args a) {
  name = kName;
  if (a.focus) rawQueryParams["focus"] = *a.focus;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

RewardShopRoute::RewardShopRoute(std::optional<std::string> focus, std::optional<std::string> key) : RewardShopRoute([&] {
  Args a;
  a.focus = std::move(focus);
  a.key = std::move(key);
  return a;
}()) {}

Result<RewardShopRoute::Args, RouteError> RewardShopRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    a.focus = data.optionalQuery("focus");
    return a;
  });
}

GlossaryArticleRoute::GlossaryArticleRoute(Args a) {
  name = kName;
  rawPathParams["slug"] = a.slug;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GlossaryArticleRoute::GlossaryArticleRoute(std::string slug, std::optional<std::string> key) : GlossaryArticleRoute([&] {
  Args a;
  a.slug = std::move(slug);
  a.key = std::move(key);
  return a;
}()) {}

Result<GlossaryArticleRoute::Args, RouteError> GlossaryArticleRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto slug = data.textParam("slug");
    if (!slug) return fail(slug.error());
    a.slug = *slug;
    return a;
  });
}

KidsWorldRoute::KidsWorldRoute(Args a) {
  name = kName;
  rawPathParams["worldKey"] = a.worldKey;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

KidsWorldRoute::KidsWorldRoute(std::string worldKey, std::optional<std::string> key) : KidsWorldRoute([&] {
  Args a;
  a.worldKey = std::move(worldKey);
  a.key = std::move(key);
  return a;
}()) {}

Result<KidsWorldRoute::Args, RouteError> KidsWorldRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto worldKey = data.textParam("worldKey", std::string("babus_tal"));
    if (!worldKey) return fail(worldKey.error());
    a.worldKey = *worldKey;
    return a;
  });
}

KidsChapterRoute::KidsChapterRoute(Args a) {
  name = kName;
  rawPathParams["worldKey"] = a.worldKey;
  rawPathParams["chapterKey"] = a.chapterKey;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

KidsChapterRoute::KidsChapterRoute(std::string worldKey, std::string chapterKey, std::optional<std::string> key) : KidsChapterRoute([&] {
  Args a;
  a.worldKey = std::move(worldKey);
  a.chapterKey = std::move(chapterKey);
  a.key = std::move(key);
  return a;
}()) {}

Result<KidsChapterRoute::Args, RouteError> KidsChapterRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto worldKey = data.textParam("worldKey", std::string("babus_tal"));
    if (!worldKey) return fail(worldKey.error());
    a.worldKey = *worldKey;
    auto chapterKey = data.textParam("chapterKey", std::string("c1"));
    if (!chapterKey) return fail(chapterKey.error());
    a.chapterKey = *chapterKey;
    return a;
  });
}

CourseHarborRoute::CourseHarborRoute(Args a) {
  name = kName;
  rawPathParams["chapterKey"] = a.chapterKey;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

CourseHarborRoute::CourseHarborRoute(std::string chapterKey, std::optional<std::string> key) : CourseHarborRoute([&] {
  Args a;
  a.chapterKey = std::move(chapterKey);
  a.key = std::move(key);
  return a;
}()) {}

Result<CourseHarborRoute::Args, RouteError> CourseHarborRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto chapterKey = data.textParam("chapterKey");
    if (!chapterKey) return fail(chapterKey.error());
    a.chapterKey = *chapterKey;
    return a;
  });
}

CourseLessonRoute::CourseLessonRoute(Args a) {
  name = kName;
  rawPathParams["chapterKey"] = a.chapterKey;
  rawPathParams["lessonKey"] = a.lessonKey;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

CourseLessonRoute::CourseLessonRoute(std::string chapterKey, std::string lessonKey, std::optional<std::string> key) : CourseLessonRoute([&] {
  Args a;
  a.chapterKey = std::move(chapterKey);
  a.lessonKey = std::move(lessonKey);
  a.key = std::move(key);
  return a;
}()) {}

Result<CourseLessonRoute::Args, RouteError> CourseLessonRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto chapterKey = data.textParam("chapterKey");
    if (!chapterKey) return fail(chapterKey.error());
    a.chapterKey = *chapterKey;
    auto lessonKey = data.textParam("lessonKey");
    if (!lessonKey) return fail(lessonKey.error());
    a.lessonKey = *lessonKey;
    return a;
  });
}

CourseGreetLandRoute::CourseGreetLandRoute(Args a) {
  name = kName;
  rawQueryParams["szene"] = a.withScene ? "true" : "false";
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

CourseGreetLandRoute::CourseGreetLandRoute(bool withScene, std::optional<std::string> key) : CourseGreetLandRoute([&] {
  Args a;
  a.withScene = std::move(withScene);
  a.key = std::move(key);
  return a;
}()) {}

Result<CourseGreetLandRoute::Args, RouteError> CourseGreetLandRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    a.withScene = data.flagQuery("szene");
    return a;
  });
}

ForumThreadRoute::ForumThreadRoute(Args a) {
  name = kName;
  rawPathParams["threadId"] = a.threadId;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

ForumThreadRoute::ForumThreadRoute(std::string threadId, std::optional<std::string> key) : ForumThreadRoute([&] {
  Args a;
  a.threadId = std::move(threadId);
  a.key = std::move(key);
  return a;
}()) {}

Result<ForumThreadRoute::Args, RouteError> ForumThreadRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    auto threadId = data.textParam("threadId");
    if (!threadId) return fail(threadId.error());
    a.threadId = *threadId;
    return a;
  });
}

MarketEntryFormRoute::MarketEntryFormRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

MarketEntryFormRoute::MarketEntryFormRoute(std::shared_ptr<const MarketEntryWithUser> initialEntry, std::optional<std::string> key) : MarketEntryFormRoute([&] {
  Args a;
  a.initialEntry = std::move(initialEntry);
  a.key = std::move(key);
  return a;
}()) {}

Result<MarketEntryFormRoute::Args, RouteError> MarketEntryFormRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

AddPlantsRoute::AddPlantsRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

AddPlantsRoute::AddPlantsRoute(std::shared_ptr<const Garden> garden) : AddPlantsRoute([&] {
  Args a;
  a.garden = std::move(garden);
  return a;
}()) {}

Result<AddPlantsRoute::Args, RouteError> AddPlantsRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

AddPlantsByVoiceRoute::AddPlantsByVoiceRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

AddPlantsByVoiceRoute::AddPlantsByVoiceRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : AddPlantsByVoiceRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<AddPlantsByVoiceRoute::Args, RouteError> AddPlantsByVoiceRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

AddPlantsFromTableRoute::AddPlantsFromTableRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

AddPlantsFromTableRoute::AddPlantsFromTableRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : AddPlantsFromTableRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<AddPlantsFromTableRoute::Args, RouteError> AddPlantsFromTableRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GardenStoriesRoute::GardenStoriesRoute(Args a) {
  name = kName;
  if (a.storyId) rawQueryParams["story"] = *a.storyId;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenStoriesRoute::GardenStoriesRoute(std::optional<std::string> key) : GardenStoriesRoute([&] {
  Args a;
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenStoriesRoute::Args, RouteError> GardenStoriesRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData& data) -> Result<Args, RouteError> {
    Args a;
    a.storyId = data.optionalQuery("story");
    return a;
  });
}

GardenMapRoute::GardenMapRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenMapRoute::GardenMapRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : GardenMapRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenMapRoute::Args, RouteError> GardenMapRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

GardenExportRoute::GardenExportRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenExportRoute::GardenExportRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : GardenExportRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenExportRoute::Args, RouteError> GardenExportRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GardenPlantPositionFullscreenRoute::GardenPlantPositionFullscreenRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenPlantPositionFullscreenRoute::GardenPlantPositionFullscreenRoute(std::shared_ptr<const GardenPlant> gardenPlant, std::optional<std::string> key) : GardenPlantPositionFullscreenRoute([&] {
  Args a;
  a.gardenPlant = std::move(gardenPlant);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenPlantPositionFullscreenRoute::Args, RouteError> GardenPlantPositionFullscreenRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GardenPlantExportRoute::GardenPlantExportRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenPlantExportRoute::GardenPlantExportRoute(std::shared_ptr<const Garden> garden, std::shared_ptr<const GardenPlant> gardenPlant, std::optional<std::string> key) : GardenPlantExportRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.gardenPlant = std::move(gardenPlant);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenPlantExportRoute::Args, RouteError> GardenPlantExportRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

ConversationDetailRoute::ConversationDetailRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

ConversationDetailRoute::ConversationDetailRoute(std::string conversationId, std::string name, std::string avatarUrl, std::string otherUserId, std::optional<DateTime> otherUserLastSeen, std::optional<std::string> key) : ConversationDetailRoute([&] {
  Args a;
  a.conversationId = std::move(conversationId);
  a.name = std::move(name);
  a.avatarUrl = std::move(avatarUrl);
  a.otherUserId = std::move(otherUserId);
  a.otherUserLastSeen = std::move(otherUserLastSeen);
  a.key = std::move(key);
  return a;
}()) {}

Result<ConversationDetailRoute::Args, RouteError> ConversationDetailRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

ResetPasswordRoute::ResetPasswordRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

ResetPasswordRoute::ResetPasswordRoute(std::string accessToken, std::optional<std::string> key) : ResetPasswordRoute([&] {
  Args a;
  a.accessToken = Secret{std::move(accessToken)};
  a.key = std::move(key);
  return a;
}()) {}

Result<ResetPasswordRoute::Args, RouteError> ResetPasswordRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

VisionWizardRoute::VisionWizardRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

VisionWizardRoute::VisionWizardRoute(std::int64_t gardenId, std::string userId, std::optional<std::string> key) : VisionWizardRoute([&] {
  Args a;
  a.gardenId = std::move(gardenId);
  a.userId = std::move(userId);
  a.key = std::move(key);
  return a;
}()) {}

Result<VisionWizardRoute::Args, RouteError> VisionWizardRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

MarketEntryDetailRoute::MarketEntryDetailRoute(Args a) {
  name = kName;
  if (a.entryId) rawPathParams["entryId"] = *a.entryId;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

MarketEntryDetailRoute::MarketEntryDetailRoute(std::optional<std::string> entryId, std::shared_ptr<const MarketEntryWithUser> entry, std::optional<std::string> key) : MarketEntryDetailRoute([&] {
  Args a;
  a.entryId = std::move(entryId);
  a.entry = std::move(entry);
  a.key = std::move(key);
  return a;
}()) {}

Result<MarketEntryDetailRoute::Args, RouteError> MarketEntryDetailRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

EditPlantListRoute::EditPlantListRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

EditPlantListRoute::EditPlantListRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : EditPlantListRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<EditPlantListRoute::Args, RouteError> EditPlantListRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GardenYearCalendarRoute::GardenYearCalendarRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenYearCalendarRoute::GardenYearCalendarRoute(std::shared_ptr<const Garden> garden, YearCalendarKind kind, std::optional<std::string> key) : GardenYearCalendarRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.kind = std::move(kind);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenYearCalendarRoute::Args, RouteError> GardenYearCalendarRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GalleryRoute::GalleryRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GalleryRoute::GalleryRoute(std::vector<std::string> imageUrls, std::int64_t initialIndex, std::shared_ptr<const Garden> garden, std::optional<std::string> key) : GalleryRoute([&] {
  Args a;
  a.imageUrls = std::move(imageUrls);
  a.initialIndex = std::move(initialIndex);
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<GalleryRoute::Args, RouteError> GalleryRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GardenPhotoManagerRoute::GardenPhotoManagerRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenPhotoManagerRoute::GardenPhotoManagerRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : GardenPhotoManagerRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenPhotoManagerRoute::Args, RouteError> GardenPhotoManagerRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

ClientDetailRoute::ClientDetailRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

ClientDetailRoute::ClientDetailRoute(std::shared_ptr<const Client> client, std::vector<std::shared_ptr<const Garden>> allGardens, std::optional<std::string> key) : ClientDetailRoute([&] {
  Args a;
  a.client = std::move(client);
  a.allGardens = std::move(allGardens);
  a.key = std::move(key);
  return a;
}()) {}

Result<ClientDetailRoute::Args, RouteError> ClientDetailRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

GardenLogRoute::GardenLogRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenLogRoute::GardenLogRoute(std::int64_t gardenId, std::string gardenName, std::optional<std::string> key) : GardenLogRoute([&] {
  Args a;
  a.gardenId = std::move(gardenId);
  a.gardenName = std::move(gardenName);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenLogRoute::Args, RouteError> GardenLogRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GardenDetailDashboardRoute::GardenDetailDashboardRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenDetailDashboardRoute::GardenDetailDashboardRoute(std::int64_t gardenId, std::optional<std::string> key) : GardenDetailDashboardRoute([&] {
  Args a;
  a.gardenId = std::move(gardenId);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenDetailDashboardRoute::Args, RouteError> GardenDetailDashboardRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GroupManagementRoute::GroupManagementRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GroupManagementRoute::GroupManagementRoute(std::shared_ptr<const Garden> garden, std::vector<std::shared_ptr<const GardenPlant>> gardenPlants, std::optional<std::string> key) : GroupManagementRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.gardenPlants = std::move(gardenPlants);
  a.key = std::move(key);
  return a;
}()) {}

Result<GroupManagementRoute::Args, RouteError> GroupManagementRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

GardenStrategyResultRoute::GardenStrategyResultRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

GardenStrategyResultRoute::GardenStrategyResultRoute(std::shared_ptr<const Garden> garden, std::shared_ptr<const GardenStrategyPlan> plan, std::int64_t horizonYears, std::optional<std::int64_t> budgetEurPerYear, std::optional<std::string> key) : GardenStrategyResultRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.plan = std::move(plan);
  a.horizonYears = std::move(horizonYears);
  a.budgetEurPerYear = std::move(budgetEurPerYear);
  a.key = std::move(key);
  return a;
}()) {}

Result<GardenStrategyResultRoute::Args, RouteError> GardenStrategyResultRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

NoteDetailRoute::NoteDetailRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

NoteDetailRoute::NoteDetailRoute(std::shared_ptr<const Note> note, std::optional<std::string> key) : NoteDetailRoute([&] {
  Args a;
  a.note = std::move(note);
  a.key = std::move(key);
  return a;
}()) {}

Result<NoteDetailRoute::Args, RouteError> NoteDetailRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

NoteEditRoute::NoteEditRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

Result<NoteEditRoute::Args, RouteError> NoteEditRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

PlantSwipeRoute::PlantSwipeRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

PlantSwipeRoute::PlantSwipeRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : PlantSwipeRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<PlantSwipeRoute::Args, RouteError> PlantSwipeRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

PlantEditRoute::PlantEditRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

PlantEditRoute::PlantEditRoute(std::shared_ptr<const Garden> garden, std::optional<std::string> key) : PlantEditRoute([&] {
  Args a;
  a.garden = std::move(garden);
  a.key = std::move(key);
  return a;
}()) {}

Result<PlantEditRoute::Args, RouteError> PlantEditRoute::argsFrom(const RouteData& data) {
  return data.argsOr<Args>([](const RouteData&) -> Result<Args, RouteError> { return Args{}; });
}

PruningCoachRoute::PruningCoachRoute(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

PruningCoachRoute::PruningCoachRoute(PruningMode mode, std::optional<std::int64_t> gardenPlantId, std::optional<std::string> key) : PruningCoachRoute([&] {
  Args a;
  a.mode = std::move(mode);
  a.gardenPlantId = std::move(gardenPlantId);
  a.key = std::move(key);
  return a;
}()) {}

Result<PruningCoachRoute::Args, RouteError> PruningCoachRoute::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

LegalMarkdownScreen::LegalMarkdownScreen(Args a) {
  name = kName;
  args = std::make_shared<const TypedRouteArgs<Args>>(std::move(a));
}

LegalMarkdownScreen::LegalMarkdownScreen(std::string baseName, std::string titleKey, std::optional<std::string> key) : LegalMarkdownScreen([&] {
  Args a;
  a.baseName = std::move(baseName);
  a.titleKey = std::move(titleKey);
  a.key = std::move(key);
  return a;
}()) {}

Result<LegalMarkdownScreen::Args, RouteError> LegalMarkdownScreen::argsFrom(const RouteData& data) { return data.argsOr<Args>(nullptr); }

}  // namespace grv

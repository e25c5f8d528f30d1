#include "app/1_presentation/routes/router.h"

#include "app/1_presentation/routes/adaptive_page_transition.h"
#include "app/1_presentation/routes/route_entry.h"
#include "app/services/global_error_handler.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// A navigation that failed is a failure of the interface: it goes to the process error handler
// (the router has already hidden the secret parameters in its text).
void reportRouteError(const RouteError& error) {
  const std::string text = "RouteError: " + error.message;
  if (auto* handler = GlobalErrorHandler::installedInstance()) {
    handler->reportFramework("router", text, std::nullopt, "RouteError");
  } else {
    logger().error("Navigation failed", text);
  }
}

}  // namespace

AppRouter::AppRouter(SessionProbe hasSession)
    : Router(routes(std::make_shared<AuthGuard>(hasSession)), {std::make_shared<AuthGuard>(hasSession)},
             appRouteType()) {
  setErrorSink(reportRouteError);
}

// Each page is connected here by the work that builds it; until then the route opens a plain
// page that names the screen.
std::vector<RouteEntry> AppRouter::routes(std::shared_ptr<RouteGuard> ownGuard) {
  return {
      routeEntry<SplashRoute>("/reset-password", placeholder<SplashRoute>(), {.initial = true}),
      routeEntry<AuthCallbackRoute>("/auth-callback", placeholder<AuthCallbackRoute>()),
      routeEntry<SignInRoute>("/sign-in", placeholder<SignInRoute>()),
      routeEntry<OnboardingProfilingRoute>("/onboarding-profiling", placeholder<OnboardingProfilingRoute>()),
      routeEntry<HomeRoute>("/home", placeholder<HomeRoute>()),
      routeEntry<MarketRoute>("/market", placeholder<MarketRoute>()),
      routeEntry<SearchRoute>("/search", placeholder<SearchRoute>()),
      routeEntry<DetailsRoute>("/details", placeholder<DetailsRoute>()),
      routeEntry<DetailsRouteWithRouteView>(std::nullopt, placeholder<DetailsRouteWithRouteView>()),
      routeEntry<ProfileRoute>("/profile", placeholder<ProfileRoute>()),
      routeEntry<AchievementsRoute>("/achievements", placeholder<AchievementsRoute>()),
      routeEntry<ShowroomRoute>("/showroom", placeholder<ShowroomRoute>()),
      routeEntry<UserProfileRoute>("/user/:userId", placeholder<UserProfileRoute>()),
      routeEntry<FavoritesResult>("/favorites", placeholder<FavoritesResult>()),
      routeEntry<GardenRoutes>("/garden", placeholder<GardenRoutes>()),
      routeEntry<GardenDetailRoute>("/garden/:gardenId", placeholder<GardenDetailRoute>()),
      routeEntry<BedPlannerRoute>("/garden/:gardenId/bed/:layerId", placeholder<BedPlannerRoute>()),
      routeEntry<GardenPlantDetailRoute>("/gp/:gardenPlantId", placeholder<GardenPlantDetailRoute>()),
      routeEntry<PlantDeepLinkRoute>("/plants/:latinSlug", placeholder<PlantDeepLinkRoute>()),
      routeEntry<PlantVarietyDeepLinkRoute>("/plants/:latinSlug/:varietySlug", placeholder<PlantVarietyDeepLinkRoute>()),
      routeEntry<PublicGardenRoute>("/publicgarden/:gardenId", placeholder<PublicGardenRoute>()),
      routeEntry<DemoShowcaseRoute>("/demo", placeholder<DemoShowcaseRoute>()),
      routeEntry<MapDraftImportRoute>("/map-draft/:draftId", placeholder<MapDraftImportRoute>()),
      routeEntry<GardenShareClaimRoute>("/g/:token", placeholder<GardenShareClaimRoute>()),
      routeEntry<HelpRoute>("/help", placeholder<HelpRoute>()),
      routeEntry<StorageSettingsRoute>("/storage", placeholder<StorageSettingsRoute>()),
      routeEntry<GameRoute>("/game", placeholder<GameRoute>()),
      routeEntry<GameRelatePlayRoute>("/game/relate-play", placeholder<GameRelatePlayRoute>()),
      routeEntry<GameWhoAmIPlayRoute>("/game/whoami-play", placeholder<GameWhoAmIPlayRoute>()),
      routeEntry<GamePlantDuelPlayRoute>("/game/plant-duell-play", placeholder<GamePlantDuelPlayRoute>()),
      routeEntry<TycoonStartRoute>("/game/tycoon", placeholder<TycoonStartRoute>()),
      routeEntry<DesignContestHubRoute>("/game/contests", placeholder<DesignContestHubRoute>()),
      routeEntry<DesignContestDetailRoute>("/game/contests/:contestId", placeholder<DesignContestDetailRoute>()),
      routeEntry<ContestFinalistGardenRoute>("/game/contest-finalist/:entryId", placeholder<ContestFinalistGardenRoute>()),
      routeEntry<SurvivalHubRoute>("/game/survival", placeholder<SurvivalHubRoute>()),
      routeEntry<SurvivalPlayRoute>("/game/survival/:seasonId/play", placeholder<SurvivalPlayRoute>()),
      routeEntry<SurvivalReplayRoute>("/game/survival/replay/:runId", placeholder<SurvivalReplayRoute>()),
      routeEntry<GameRelateScoreRoute>("/gamescore", placeholder<GameRelateScoreRoute>()),
      routeEntry<GameLeaderboardRoute>("/gamescore/:gameType", placeholder<GameLeaderboardRoute>()),
      routeEntry<GardenPlanningRoute>("/garden-planning", placeholder<GardenPlanningRoute>()),
      routeEntry<NotesListRoute>("/notes", placeholder<NotesListRoute>()),
      routeEntry<TasksListRoute>("/tasks", placeholder<TasksListRoute>()),
      routeEntry<GardenClientsRoute>("/garden-clients", placeholder<GardenClientsRoute>()),
      routeEntry<GamePlayersRoute>("/game-players", placeholder<GamePlayersRoute>()),
      routeEntry<GameWalletRoute>("/game-wallet", placeholder<GameWalletRoute>()),
      routeEntry<RewardShopRoute>("/rewards", placeholder<RewardShopRoute>()),
      routeEntry<ProfileStyleRoute>("/profile-style", placeholder<ProfileStyleRoute>()),
      routeEntry<RankLadderRoute>("/ranks", placeholder<RankLadderRoute>()),
      routeEntry<EventsRoute>("/events", placeholder<EventsRoute>()),
      routeEntry<MessagesRoute>("/messages", placeholder<MessagesRoute>()),
      routeEntry<LearnRoute>("/learn", placeholder<LearnRoute>()),
      routeEntry<GlossaryRoute>("/glossar", placeholder<GlossaryRoute>()),
      routeEntry<GlossaryArticleRoute>("/glossar/:slug", placeholder<GlossaryArticleRoute>()),
      routeEntry<KidsHomeRoute>("/kids", placeholder<KidsHomeRoute>()),
      routeEntry<KidsWorldRoute>("/kids/:worldKey", placeholder<KidsWorldRoute>()),
      routeEntry<KidsChapterRoute>("/kids/:worldKey/:chapterKey", placeholder<KidsChapterRoute>()),
      routeEntry<CourseRoute>("/kurs", placeholder<CourseRoute>()),
      routeEntry<CourseHarborRoute>("/kurs/:chapterKey", placeholder<CourseHarborRoute>()),
      routeEntry<CourseLessonRoute>("/kurs/:chapterKey/:lessonKey", placeholder<CourseLessonRoute>()),
      routeEntry<CourseGreetLandRoute>("/kurs-land", placeholder<CourseGreetLandRoute>()),
      routeEntry<CourseStagesRoute>("/kurs-stufen", placeholder<CourseStagesRoute>()),
      routeEntry<ForumRoute>("/forum", placeholder<ForumRoute>()),
      routeEntry<ForumThreadRoute>("/forum/t/:threadId", placeholder<ForumThreadRoute>()),
      routeEntry<MarketEntryFormRoute>("/market-entry-form", placeholder<MarketEntryFormRoute>()),
      routeEntry<AddPlantsRoute>("/add-plants", placeholder<AddPlantsRoute>()),
      routeEntry<AddPlantsByVoiceRoute>("/add-plants-by-voice", placeholder<AddPlantsByVoiceRoute>()),
      routeEntry<AddPlantsFromTableRoute>("/add-plants-from-table", placeholder<AddPlantsFromTableRoute>()),
      routeEntry<CommunityRoute>("/community", placeholder<CommunityRoute>()),
      routeEntry<CommunityMapRoute>("/community-map", placeholder<CommunityMapRoute>()),
      routeEntry<GardenStoriesRoute>("/stories", placeholder<GardenStoriesRoute>()),
      routeEntry<GardenMapRoute>("/garden-map", placeholder<GardenMapRoute>()),
      routeEntry<GardenExportRoute>("/garden-export", placeholder<GardenExportRoute>()),
      routeEntry<GardenPlantPositionFullscreenRoute>("/gp-position", placeholder<GardenPlantPositionFullscreenRoute>()),
      routeEntry<GardenPlantExportRoute>("/gp-export", placeholder<GardenPlantExportRoute>()),
      routeEntry<ConversationDetailRoute>("/conversation-detail", placeholder<ConversationDetailRoute>()),
      routeEntry<ResetPasswordRoute>(std::nullopt, placeholder<ResetPasswordRoute>()),
      routeEntry<ResetPasswordFallbackRoute>(std::nullopt, placeholder<ResetPasswordFallbackRoute>()),
      routeEntry<VisionWizardRoute>("/vision-wizard", placeholder<VisionWizardRoute>(), {.guards = {ownGuard}}),
      routeEntry<MarketEntryDetailRoute>("/market-entry/:entryId", placeholder<MarketEntryDetailRoute>()),
      routeEntry<ChangePasswordRoute>("/change-password", placeholder<ChangePasswordRoute>()),
      routeEntry<EditPlantListRoute>(std::nullopt, placeholder<EditPlantListRoute>()),
      routeEntry<GardenYearCalendarRoute>(std::nullopt, placeholder<GardenYearCalendarRoute>()),
      routeEntry<FirstTimeTourRoute>(std::nullopt, placeholder<FirstTimeTourRoute>()),
      routeEntry<GalleryRoute>(std::nullopt, placeholder<GalleryRoute>()),
      routeEntry<GardenPhotoManagerRoute>(std::nullopt, placeholder<GardenPhotoManagerRoute>()),
      routeEntry<ClientDetailRoute>(std::nullopt, placeholder<ClientDetailRoute>()),
      routeEntry<GardenLogRoute>(std::nullopt, placeholder<GardenLogRoute>()),
      routeEntry<GardenDetailDashboardRoute>(std::nullopt, placeholder<GardenDetailDashboardRoute>()),
      routeEntry<GroupManagementRoute>(std::nullopt, placeholder<GroupManagementRoute>()),
      routeEntry<GardenStrategyResultRoute>(std::nullopt, placeholder<GardenStrategyResultRoute>()),
      routeEntry<NoteDetailRoute>(std::nullopt, placeholder<NoteDetailRoute>()),
      routeEntry<NoteEditRoute>(std::nullopt, placeholder<NoteEditRoute>()),
      routeEntry<PlantIdentifierScreenForTrippleRoute>(std::nullopt, placeholder<PlantIdentifierScreenForTrippleRoute>()),
      routeEntry<PlantSwipeRoute>(std::nullopt, placeholder<PlantSwipeRoute>()),
      routeEntry<PlantEditRoute>(std::nullopt, placeholder<PlantEditRoute>()),
      routeEntry<TreeCareRoute>(std::nullopt, placeholder<TreeCareRoute>()),
      routeEntry<PruningCoachRoute>("/pruning-coach", placeholder<PruningCoachRoute>()),
      routeEntry<LegalMarkdownScreen>(std::nullopt, placeholder<LegalMarkdownScreen>()),
      routeEntry<ReferralEarningsRoute>("/referral-earnings", placeholder<ReferralEarningsRoute>()),
      routeEntry<AffiliateRoute>("/partner", placeholder<AffiliateRoute>()),  };
}

}  // namespace grv

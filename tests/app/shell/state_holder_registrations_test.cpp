// The state holders in the app's registrations, each against its kind: holders whose state the
// whole app shares are made once, on first request; every other holder is made anew for each
// request (with an argument where it is bound to one thing). Also the app intents, and the
// authentication holder's garden holder of its own.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <concepts>

#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/2_application/ai_search/ai_search_cubit.h"
#include "app/2_application/animal_search/animal_search_cubit.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/auth/signupform_bloc.h"
#include "app/2_application/content_translation/content_translation_cubit.h"
#include "app/2_application/day_plant/day_plant_cubit.h"
#include "app/2_application/favorites/favorites_bloc.h"
#include "app/2_application/garden/active_garden_bloc_holder.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/garden_likes/garden_likes_cubit.h"
#include "app/2_application/garden_photo_manager/garden_photo_manager_cubit.h"
#include "app/2_application/garden_plant_events/garden_plant_event_cubit.h"
#include "app/2_application/garden_plant_events/garden_plant_group_cubit.h"
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "app/2_application/glossary/glossary_cubit.h"
#include "app/2_application/home_roadmap/home_roadmap_cubit.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/2_application/onboarding_cubit/onboarding_cubit.h"
#include "app/2_application/plant_rating/plant_rating_bloc.h"
#include "app/2_application/plant_variety/plant_variety_cubit.h"
#include "app/2_application/result/result_cubit.h"
#include "app/2_application/search/observer_bloc.h"
#include "app/2_application/search/search_domain_cubit.h"
#include "app/2_application/search/search_filter_cubit.h"
#include "app/2_application/shop/nursery_offer_cubit.h"
#include "app/2_application/shop/shop_products_cubit.h"
#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "app/3_domain/intents/app_intent_registry.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "shell_services_support.h"

namespace grv {
namespace {

enum class HolderKind { lazySingleton, factory, factoryWithParameter };

// Two resolutions of one entry, whether the locator made it as a lazy singleton, and how to close
// what was made.
struct TwoResolutions {
  std::shared_ptr<void> first, second;
  bool madeAsLazySingleton = false;
  std::function<void()> close;
};

struct RegistrationRow {
  const char* name;
  HolderKind kind;
  std::function<TwoResolutions(ServiceLocator&)> resolveTwice;
};

template <class T>
std::function<void()> holderCloser(std::shared_ptr<T> first, std::shared_ptr<T> second) {
  return [first, second] {
    if constexpr (requires(T& t) { { t.close() } -> std::same_as<void>; }) {
      first->close();
      if (second != first) second->close();
    }
  };
}

template <class T>
RegistrationRow lazyHolderRow(const char* name) {
  return {name, HolderKind::lazySingleton, [](ServiceLocator& l) {
            auto a = l.get<T>();
            auto b = l.get<T>();
            return TwoResolutions{a, b, l.isLazySingletonCreated<T>(), holderCloser(a, b)};
          }};
}

template <class T>
RegistrationRow factoryHolderRow(const char* name) {
  return {name, HolderKind::factory, [](ServiceLocator& l) {
            auto a = l.get<T>();
            auto b = l.get<T>();
            return TwoResolutions{a, b, l.isLazySingletonCreated<T>(), holderCloser(a, b)};
          }};
}

template <class T, class P>
RegistrationRow factoryWithParamRow(const char* name, P argument) {
  return {name, HolderKind::factoryWithParameter, [argument](ServiceLocator& l) {
            auto a = l.getWithParam<T>(argument);
            auto b = l.getWithParam<T>(argument);
            return TwoResolutions{a, b, false, holderCloser(a, b)};
          }};
}

struct StateHolderLocator : shelltest::RegisteredApp {
  StateHolderLocator() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {}
};

TEST(StateHolderRegistrations, EachHolderIsRegisteredWithItsKind) {
  StateHolderLocator app;
  Garden garden;
  garden.id = 7;
  const std::vector<RegistrationRow> rows = {
      lazyHolderRow<ActiveGardenBlocHolder>("ActiveGardenBlocHolder"),
      lazyHolderRow<OnboardingTargetRegistry>("OnboardingTargetRegistry"),
      lazyHolderRow<SearchFilterCubit>("SearchFilterCubit"),
      lazyHolderRow<ResultCubit>("ResultCubit"),
      lazyHolderRow<SearchDomainCubit>("SearchDomainCubit"),
      lazyHolderRow<SnackbarMessengerCubit>("SnackbarMessengerCubit"),
      lazyHolderRow<ObserverBloc>("ObserverBloc"),
      lazyHolderRow<DayPlantCubit>("DayPlantCubit"),
      lazyHolderRow<AnimalSearchCubit>("AnimalSearchCubit"),
      lazyHolderRow<GardenAnimalsCubit>("GardenAnimalsCubit"),
      lazyHolderRow<AiSearchCubit>("AiSearchCubit"),
      lazyHolderRow<HomeRoadmapCubit>("HomeRoadmapCubit"),
      lazyHolderRow<NurseryOfferCubit>("NurseryOfferCubit"),
      lazyHolderRow<GardenLikesCubit>("GardenLikesCubit"),
      lazyHolderRow<FavoritesBloc>("FavoritesBloc"),
      lazyHolderRow<OnboardingCubit>("OnboardingCubit"),
      lazyHolderRow<AppIntentRegistry>("AppIntentRegistry"),
      factoryHolderRow<SignupformBloc>("SignupformBloc"),
      factoryHolderRow<ContentTranslationCubit>("ContentTranslationCubit"),
      factoryHolderRow<GlossaryCubit>("GlossaryCubit"),
      factoryHolderRow<PlantVarietyCubit>("PlantVarietyCubit"),
      factoryHolderRow<GardenRoadmapCubit>("GardenRoadmapCubit"),
      factoryHolderRow<GardenPlantEventCubit>("GardenPlantEventCubit"),
      factoryHolderRow<GardenPlantGroupCubit>("GardenPlantGroupCubit"),
      factoryHolderRow<ShopProductsCubit>("ShopProductsCubit"),
      factoryHolderRow<PlantRatingBloc>("PlantRatingBloc"),
      factoryHolderRow<AuthBloc>("AuthBloc"),
      factoryHolderRow<GardenBloc>("GardenBloc"),
      factoryHolderRow<NoteBloc>("NoteBloc"),
      factoryWithParamRow<GardenPhotoManagerCubit>("GardenPhotoManagerCubit", garden),
  };
  std::vector<std::function<void()>> closers;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TwoResolutions made = row.resolveTwice(app.locator);
    ASSERT_TRUE(made.first && made.second);
    EXPECT_EQ(made.first == made.second, row.kind == HolderKind::lazySingleton) << "same instance twice";
    EXPECT_EQ(made.madeAsLazySingleton, row.kind == HolderKind::lazySingleton) << "made on first request";
    closers.push_back(made.close);
  }
  shelltest::settle(app.time);
  for (auto it = closers.rbegin(); it != closers.rend(); ++it) (*it)();
  shelltest::settle(app.time);
}

TEST(StateHolderRegistrations, TheIntentRegistryHoldsItsFourIntentsInOrderAndTheDemoIntentsNeedAGarden) {
  StateHolderLocator app;
  auto intents = app.locator.get<AppIntentRegistry>();
  EXPECT_EQ(intents->names(),
            (std::vector<std::string>{"open_profile", "show_achievements", "add_demo_plants", "remove_demo_plants"}));
  for (const char* name : {"add_demo_plants", "remove_demo_plants"}) {
    SCOPED_TRACE(name);
    std::optional<AppIntentResult> answer;
    intents->invoke(name, std::nullopt, [&](AppIntentResult r) { answer = r; });
    shelltest::settle(app.time);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->success);
    EXPECT_EQ(answer->message, "No active garden.") << "before any view stored its garden holder";
  }
}

// Notes which garden holders receive a reset.
class GardenResetTargets final : public BlocObserver {
 public:
  std::vector<const StateHolderBase*> targets;
  void onEvent(const StateHolderBase& holder, const ValueRef& event) override {
    if (event.as<ResetGardensEvent>()) targets.push_back(&holder);
  }
};

TEST(StateHolderRegistrations, TheAuthenticationHolderResetsAGardenHolderOfItsOwnAtSignOut) {
  StateHolderLocator app;
  auto recorder = std::make_shared<GardenResetTargets>();
  auto previous = setBlocObserver(recorder);
  auto rootGardens = app.locator.get<GardenBloc>();  // the view tree's one
  auto auth = app.locator.get<AuthBloc>();
  auth->add(SignOutPressedEvent{});
  // The sign-out clears the local store on the database thread, which takes real time.
  QElapsedTimer waited;
  waited.start();
  while (!std::holds_alternative<AuthStateUnauthenticated>(auth->state()) && waited.elapsed() < 10000) {
    shelltest::settle(app.time);
    QThread::msleep(1);
  }
  setBlocObserver(previous);
  ASSERT_TRUE(std::holds_alternative<AuthStateUnauthenticated>(auth->state()));
  ASSERT_FALSE(recorder->targets.empty());
  for (const auto* target : recorder->targets) EXPECT_NE(target, static_cast<const StateHolderBase*>(rootGardens.get()));
  auth->close();
  rootGardens->close();
}

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include "app/2_application/content_translation/content_translation_cubit.h"
#include "app/2_application/garden_likes/garden_likes_cubit.h"
#include "app/2_application/glossary/glossary_cubit.h"
#include "app/2_application/plant_rating/plant_rating_bloc.h"
#include "app/2_application/plant_variety/plant_variety_cubit.h"
#include "app/2_application/plant_variety/variety_availability_service.h"
#include "app/2_application/shop/nursery_offer_cubit.h"
#include "app/2_application/shop/shop_products_cubit.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "shell_services_support.h"

using namespace grv;

namespace {

struct SocialStateApp : shelltest::RegisteredApp {
  SocialStateApp() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {}
};

template <class T>
bool madeAnewEachTime(ServiceLocator& l) {
  auto a = l.get<T>();
  auto b = l.get<T>();
  const bool distinct = a && b && a != b;
  a->close();
  b->close();
  return distinct;
}

}  // namespace

TEST(SocialStateRegistration, PageHoldersAreMadePerRequestAndTheSharedOnesOncePerProcess) {
  SocialStateApp f;
  auto& l = f.locator;
  EXPECT_TRUE(madeAnewEachTime<PlantRatingBloc>(l));
  EXPECT_TRUE(madeAnewEachTime<ShopProductsCubit>(l));
  EXPECT_TRUE(madeAnewEachTime<PlantVarietyCubit>(l));
  EXPECT_TRUE(madeAnewEachTime<ContentTranslationCubit>(l));
  EXPECT_TRUE(madeAnewEachTime<GlossaryCubit>(l));
  EXPECT_FALSE(l.isLazySingletonCreated<GardenLikesCubit>());
  EXPECT_EQ(l.get<NurseryOfferCubit>(), l.get<NurseryOfferCubit>());
  EXPECT_EQ(l.get<GardenLikesCubit>(), l.get<GardenLikesCubit>());
  EXPECT_EQ(l.get<VarietyAvailabilityService>(), l.get<VarietyAvailabilityService>());
  EXPECT_EQ(l.get<GlossaryRepository>(), l.get<GlossaryRepository>());
  l.get<GardenLikesCubit>()->close();
  l.get<NurseryOfferCubit>()->close();
}

TEST(SocialStateRegistration, TheGlossaryPageReadsTheEmbeddedTableBeforeSignIn) {
  SocialStateApp f;
  CallContext service;
  service.service = true;
  QuerySpec rows;
  rows.table = "glossary_articles";
  rows.action = QuerySpec::Action::insert;
  rows.values = Json::array({{{"slug", "swale"}, {"category", "water"}, {"title", {{"en", "Swale"}}}},
                             {{"slug", "mulch"}, {"category", "soil"}, {"title", {{"en", "Mulch"}}}}});
  f.backend->query(service, rows);

  auto glossary = f.locator.get<GlossaryCubit>();
  shelltest::drive(f.time, glossary->load());
  EXPECT_FALSE(glossary->state().failure);
  const auto groups = glossary->state().grouped("en");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, "water") << "categories descending";
  glossary->close();
}

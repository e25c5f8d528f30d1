// The search, result, favourites, message and animal holders in the app's registrations: shared
// holders once per process, per-page holders fresh per request; the messenger's snack bars reach
// the root view's overlay host through the ScaffoldMessengerKey.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/2_application/ai_search/ai_search_cubit.h"
#include "app/2_application/animal_search/animal_search_cubit.h"
#include "app/2_application/favorites/favorites_bloc.h"
#include "app/2_application/image_view/image_view_bloc.h"
#include "app/2_application/result/result_cubit.h"
#include "app/2_application/search/observer_bloc.h"
#include "app/2_application/search/search_domain_cubit.h"
#include "app/2_application/search/search_filter_cubit.h"
#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/injection.h"
#include "platform/ui/overlay_host.h"
#include "shell_services_support.h"

using namespace grv;

namespace {

template <class T>
bool registeredOnce(ServiceLocator& locator) {
  return locator.get<T>() == locator.get<T>();
}

}  // namespace

TEST(SearchStateRegistration, SharedHoldersAreMadeOnceAndPageHoldersPerRequest) {
  shelltest::RegisteredApp app([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); });
  auto& l = app.locator;
  EXPECT_FALSE(l.isLazySingletonCreated<ObserverBloc>());
  EXPECT_TRUE(registeredOnce<SnackbarMessengerCubit>(l));
  EXPECT_TRUE(registeredOnce<SearchFilterCubit>(l));
  EXPECT_TRUE(registeredOnce<SearchDomainCubit>(l));
  EXPECT_TRUE(registeredOnce<ResultCubit>(l));
  EXPECT_TRUE(registeredOnce<ObserverBloc>(l));
  EXPECT_TRUE(registeredOnce<FavoritesBloc>(l));
  EXPECT_TRUE(registeredOnce<AiSearchCubit>(l));
  EXPECT_TRUE(registeredOnce<AnimalSearchCubit>(l));
  EXPECT_TRUE(registeredOnce<GardenAnimalsCubit>(l));
  EXPECT_NE(l.get<SearchtabControllerCubit>(), l.get<SearchtabControllerCubit>());
  auto carousel = l.getWithParam<ImageViewBloc>(std::vector<std::string>{"a.jpg", "b.jpg"});
  EXPECT_EQ(carousel->state().images.size(), 2u);
  EXPECT_NE(carousel, l.getWithParam<ImageViewBloc>(std::vector<std::string>{}));
  l.get<FavoritesBloc>()->close();
  l.get<ObserverBloc>()->close();
}

TEST(SearchStateRegistration, MessagesReachTheRootOverlayOnceItExistsWithTheirUndoButton) {
  shelltest::RegisteredApp app([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); });
  auto messenger = app.locator.get<SnackbarMessengerCubit>();
  messenger->showSnackbar("Too early", "Undo", [] {});  // no app view yet: dropped

  ui::OverlayHost host(new QWidget, app.time);
  host.resize(600, 400);
  host.show();
  app.locator.get<ScaffoldMessengerKey>()->host = &host;
  int undone = 0;
  messenger->showSnackbar("Birch was added", "Undo", [&] { ++undone; });
  EXPECT_EQ(host.snackbarText(), "Birch was added");
  auto* action = host.snackbarWidget()->findChild<QPushButton*>("overlay.snackbar.action");
  ASSERT_TRUE(action);
  action->click();
  EXPECT_EQ(undone, 1);
  EXPECT_EQ(host.snackbarText(), "");

  messenger->showSnackbar("Plain");  // no button without a callback
  EXPECT_EQ(host.snackbarText(), "Plain");
  EXPECT_FALSE(host.snackbarWidget()->findChild<QPushButton*>());
  app.locator.get<ScaffoldMessengerKey>()->host = nullptr;
}

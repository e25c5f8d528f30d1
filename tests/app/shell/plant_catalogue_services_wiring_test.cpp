#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/3_domain/repositories/plant_report_repository.h"
#include "app/3_domain/repositories/review_repository.h"
#include "app/3_domain/repositories/shop_product_repository.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/shop_product_remote_data_source.h"
#include "app/core/app_preferences.h"
#include "app/core/grovanthel_binding.h"
#include "app/injection.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

using namespace grv;

namespace {

// The app's registrations over an embedded backend with the app's tables.
struct CatalogueServicesLocator {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  shelltest::TempPrefs prefsFile;
  std::shared_ptr<Preferences> prefs = prefsFile.open();
  ServiceLocator locator;
  CatalogueServicesLocator() {
    declareEmbeddedBackendTables(*backend);
    setAppPreferences(prefs);
    setSupabaseClient(backend);
    shelltest::drive(time, init(&locator));
  }
  ~CatalogueServicesLocator() {
    GrovanthelBinding::setBeforeExitCallback({});
    setSupabaseClient(nullptr);
    setAppPreferences(nullptr);
  }
  template <class T, class Call>
  T answer(Call call) {
    std::optional<T> out;
    call([&out](T v) { out.emplace(std::move(v)); });
    QElapsedTimer clock;
    clock.start();
    while (!out && clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      time.flush();
    }
    if (!out) throw std::runtime_error("no answer");
    return std::move(*out);
  }
};

}  // namespace

TEST(PlantCatalogueServicesWiring, TheReviewReportAndOfferRepositoriesAreSharedAndReachTheBackend) {
  CatalogueServicesLocator f;
  EXPECT_FALSE(f.locator.isLazySingletonCreated<ReviewRepository>());
  EXPECT_EQ(f.locator.get<ReviewRepository>(), f.locator.get<ReviewRepository>());
  EXPECT_EQ(f.locator.get<ShopProductRepository>(), f.locator.get<ShopProductRepository>());
  EXPECT_TRUE(f.locator.isRegistered<ShopProductRemoteDataSource>());

  grv::testing::run(f.backend->auth().signUp("ann@example.org", "secret-1"));
  auto reports = f.locator.get<PlantReportRepository>();
  EXPECT_FALSE(f.answer<bool>([&](auto done) { reports->canReview(std::move(done)); }));
  const auto sent = f.answer<PlantReportResult<PlantReportSubmitResult>>([&](auto done) {
    reports->submit(PlantReportCategory::other, {}, std::string(" "), "en", 1, std::move(done));
  });
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error().messageKey(), "tPLANT_REPORT_ERR_EMPTY");

  auto offers = f.locator.get<ShopProductRepository>();
  const auto none = f.answer<ShopProductsResult>([&](auto done) { offers->getByPlantId(1, std::move(done)); });
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  auto ratings = f.locator.get<PlantRatingRepository>();
  const auto listed = f.answer<RatingResult<std::vector<PlantRating>>>(
      [&](auto done) { ratings->getRatingsForPlant(1, std::move(done)); });
  ASSERT_TRUE(listed.has_value());
  EXPECT_TRUE(listed->empty());
}

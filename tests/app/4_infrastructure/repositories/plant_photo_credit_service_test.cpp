#include <gtest/gtest.h>

#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/repositories/outbox_support.h"
#include "app/4_infrastructure/repositories/plant_services_support.h"
#include "app/4_infrastructure/services/plant_photo_credit_service.h"
#include "app/core/supabase_client.h"

using namespace grv;
using grv::plantservicetest::PlantServices;
using grv::plantservicetest::SwitchableConnectivity;

namespace {

struct CreditFixture : PlantServices {
  std::shared_ptr<PlantPhotoCreditService> service = std::make_shared<PlantPhotoCreditService>(backend);
  std::shared_ptr<SwitchableConnectivity> connectivity = std::make_shared<SwitchableConnectivity>();

  CreditFixture() {
    PlantPhotoCreditService::clearCacheForTests();
    plant(3, "Prunus avium", "Sweet cherry");
  }
  ~CreditFixture() { PlantPhotoCreditService::clearCacheForTests(); }
  void credit(std::int64_t plantId, const std::string& file, const std::string& createdAt,
              const std::string& category = "image_card") {
    insert("plant_photo_credits", {{"plant_id", plantId},
                                   {"image_category", category},
                                   {"filename", file},
                                   {"license", "CC-BY-SA-4.0"},
                                   {"author", "A. Photographer"},
                                   {"created_at", createdAt}});
  }
  std::vector<Plant> enrich(std::vector<Plant> plants) {
    return outboxtest::finish(withCcPhotosIfMissing(std::move(plants), service, connectivity), &time);
  }
};

Plant withoutPhoto(std::int64_t id) { return Plant(id, "Plant " + std::to_string(id), "Latin " + std::to_string(id)); }

Plant withPhoto(std::int64_t id) {
  Plant p = withoutPhoto(id);
  p.image_fruit_url = {"https://images.example.org/own.jpg"};
  return p;
}

}  // namespace

TEST(PlantPhotoCredits, PlantsWithoutAPhotoGetTheNewestCardCredit) {
  CreditFixture f;
  f.credit(1, "old.jpg", "2023-01-01T00:00:00Z");
  f.credit(1, "new.jpg", "2024-01-01T00:00:00Z");
  f.credit(1, "bark.jpg", "2025-01-01T00:00:00Z", "image_bark");
  f.credit(2, "pear.jpg", "2024-01-01T00:00:00Z");

  const auto plants = f.enrich({withoutPhoto(1), withPhoto(2), withoutPhoto(3)});
  ASSERT_EQ(plants.size(), 3u);
  ASSERT_TRUE(plants[0].cardCredit);
  EXPECT_EQ(plants[0].cardCredit->filename, "new.jpg");
  EXPECT_EQ(plants[0].image_card_url, (std::vector<std::string>{f.service->publicUrlFor(*plants[0].cardCredit)}));
  EXPECT_NE(plants[0].image_card_url[0].find("plant-images"), std::string::npos);
  EXPECT_NE(plants[0].image_card_url[0].find("1/image_card/new.jpg"), std::string::npos);
  EXPECT_EQ(plants[1].image_card_url, std::vector<std::string>());  // its own photo stays
  EXPECT_FALSE(plants[1].cardCredit);
  EXPECT_FALSE(plants[2].cardCredit);  // no credit

  auto one = outboxtest::finish(f.service->cardCreditFor(1), &f.time);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->filename, "new.jpg");
  EXPECT_FALSE(outboxtest::finish(f.service->cardCreditFor(3), &f.time));
}

TEST(PlantPhotoCredits, EachPlantIsAskedForOnceAndAFailedQueryAgain) {
  CreditFixture f;
  f.credit(1, "apple.jpg", "2024-01-01T00:00:00Z");
  grv::testing::ProcessLogCapture log;
  EXPECT_TRUE(f.enrich({withoutPhoto(1), withoutPhoto(3)})[0].cardCredit);

  // asked before, with or without a credit: no query (an unreachable backend would show one)
  f.backend->setUnreachable(true);
  const auto cached = f.enrich({withoutPhoto(1), withoutPhoto(3)});
  EXPECT_TRUE(cached[0].cardCredit);
  EXPECT_TRUE(log.matching(LogLevel::debug, "batch loading plant photo credits failed").empty());

  // a failed query remembers nothing: the next call asks again
  const auto failed = f.enrich({withoutPhoto(2)});
  EXPECT_FALSE(failed[0].cardCredit);
  EXPECT_EQ(log.matching(LogLevel::debug, "batch loading plant photo credits failed").size(), 1u);
  f.backend->setUnreachable(false);
  f.credit(2, "pear.jpg", "2024-01-01T00:00:00Z");
  EXPECT_TRUE(f.enrich({withoutPhoto(2)})[0].cardCredit);

  // offline: unchanged, without a query
  f.connectivity->online = false;
  f.backend->setUnreachable(true);
  EXPECT_FALSE(f.enrich({withoutPhoto(9)})[0].cardCredit);
  EXPECT_EQ(log.matching(LogLevel::debug, "batch loading plant photo credits failed").size(), 1u);
}

TEST(PlantPhotoCredits, OnePlantThroughTheProcessService) {
  CreditFixture f;
  f.credit(1, "apple.jpg", "2024-01-01T00:00:00Z");
  setSupabaseClient(f.backend);
  const Plant apple = outboxtest::finish(withCcPhotoIfMissing(withoutPhoto(1)), &f.time);
  setSupabaseClient(nullptr);
  ASSERT_TRUE(apple.cardCredit);
  EXPECT_EQ(apple.cardCredit->filename, "apple.jpg");
  ASSERT_EQ(apple.image_card_url.size(), 1u);
  EXPECT_NE(apple.image_card_url[0].find("1/image_card/apple.jpg"), std::string::npos);
}

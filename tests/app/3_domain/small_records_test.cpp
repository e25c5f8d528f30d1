#include <gtest/gtest.h>

#include "app/3_domain/entities/content_translation.h"
#include "app/3_domain/entities/get_recommended_plants_event.h"
#include "app/3_domain/entities/map_draft.h"
#include "app/3_domain/entities/plant_report.h"
#include "app/3_domain/entities/site_question.h"
#include "app/3_domain/usecases/get_feed.h"

namespace grv {
namespace {

TEST(ReportAndQuestionCodes, Fallbacks) {
  EXPECT_EQ(PlantReportStatusX::fromCode(std::nullopt), PlantReportStatus::open);
  EXPECT_EQ(PlantReportStatusX::fromCode("approved"), PlantReportStatus::approved);
  EXPECT_EQ(PlantReportCategoryX::fromCode("Usage"), PlantReportCategory::other);
  EXPECT_EQ(PlantReportCategoryX::fromCode("usage"), PlantReportCategory::usage);
  EXPECT_EQ(SiteQuestionStatusX::fromDb("new"), SiteQuestionStatus::open);
  EXPECT_EQ(SiteQuestionStatusX::fromDb(std::nullopt), SiteQuestionStatus::open);
  EXPECT_EQ(SiteQuestionStatusX::fromDb("faq"), SiteQuestionStatus::faq);
  auto changes = PlantReportChange::listFromMap({{"height", {{"old", 3}, {"new", 4}}}, {"width", 2}});
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].newValue, Json(4));
  EXPECT_FALSE(changes[1].oldValue);
  SiteQuestion a, b;
  b.question = "other";
  EXPECT_EQ(a, b);
  b.helpful = true;
  EXPECT_NE(a, b);
}

TEST(OffersContentTranslation, Rules) {
  EXPECT_FALSE(offersContentTranslation("Hallo", "de", "n1", "  DE ", std::nullopt));
  EXPECT_TRUE(offersContentTranslation("Hallo", "en", "n1", "de", std::nullopt));
  EXPECT_TRUE(offersContentTranslation("Hallo", "de", "n1", std::nullopt, " "));
  EXPECT_FALSE(offersContentTranslation("Hallo", "de", "", std::nullopt, "Titel"));
  EXPECT_FALSE(offersContentTranslation("Hallo", "de", std::nullopt, std::nullopt, "Titel"));
  EXPECT_FALSE(offersContentTranslation("  ", "de", "n1", "en", std::nullopt));
  EXPECT_TRUE(offersContentTranslation("  ", "de", "n1", "en", "Title"));
}

MapDraftFeature polygon(std::string kind, double size, double lat = 0, double lon = 0) {
  return {std::move(kind), "", std::nullopt, std::nullopt, std::nullopt, "Polygon",
          {{lat, lon}, {lat, lon + size}, {lat + size, lon + size}, {lat + size, lon}}};
}

TEST(MapDraft, AreaBoundaryAndLayers) {
  const double square = polygon("bed", 0.001).approxAreaM2();
  EXPECT_NEAR(square, 111.32 * 111.32, 1);
  EXPECT_NEAR(polygon("bed", 0.001, 60).approxAreaM2(), square / 2, 60);
  auto reversed = polygon("bed", 0.001);
  std::reverse(reversed.points.begin(), reversed.points.end());
  EXPECT_DOUBLE_EQ(reversed.approxAreaM2(), square);
  auto twoPoints = polygon("bed", 0.001);
  twoPoints.points.resize(2);
  EXPECT_EQ(twoPoints.approxAreaM2(), 0);

  MapDraft d;
  MapDraftFeature line{"boundary", "", std::nullopt, std::nullopt, std::nullopt, "LineString", {{0, 0}, {1, 1}}};
  MapDraftFeature plant{"plant", "Apple", std::nullopt, 17, std::nullopt, "Point", {{0, 0}}};
  MapDraftFeature plantWithoutId{"plant", "?", std::nullopt, std::nullopt, std::nullopt, "Point", {{0, 0}}};
  d.features = {line, polygon("bed", 0.0001), polygon("field", 0.0002), plant, plantWithoutId};
  ASSERT_TRUE(d.boundary());
  EXPECT_EQ(d.boundary()->kind, "field");
  auto layers = d.layerFeatures();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].type, "LineString");
  EXPECT_EQ(layers[1].kind, "bed");
  EXPECT_EQ(layers[2].name, "?");
  EXPECT_EQ(d.plantFeatures().size(), 1u);

  MapDraft equal;
  equal.features = {polygon("a", 0.001), polygon("b", 0.001)};
  EXPECT_EQ(equal.boundary()->kind, "a");
  MapDraft none;
  none.features = {line};
  EXPECT_FALSE(none.boundary());
}

TEST(MapDraft, CountryFromRegion) {
  MapDraft d;
  EXPECT_FALSE(d.countryCodeFromRegion());
  d.region = "";
  EXPECT_FALSE(d.countryCodeFromRegion());
  d.region = "de-by";
  EXPECT_EQ(d.countryCodeFromRegion(), "DE");
  d.region = "at";
  EXPECT_EQ(d.countryCodeFromRegion(), "AT");
}

TEST(GetRecommendedPlantsEvent, EqualWhenTheirFilterHoldersAreTheSame) {
  auto garden = std::make_shared<SearchFilterHolder>();
  auto other = std::make_shared<SearchFilterHolder>();
  EXPECT_EQ(GetRecommendedPlantsEvent{}, GetRecommendedPlantsEvent{});  // both "browse_no_filter"
  EXPECT_EQ(GetRecommendedPlantsEvent{}.equalityKey(), GetRecommendedPlantsEvent::EqualityKey("browse_no_filter"));
  EXPECT_EQ(GetRecommendedPlantsEvent{garden}, GetRecommendedPlantsEvent{garden});
  EXPECT_NE(GetRecommendedPlantsEvent{garden}, GetRecommendedPlantsEvent{other});  // same kind, other holder
  EXPECT_NE(GetRecommendedPlantsEvent{garden}, GetRecommendedPlantsEvent{});
}

TEST(GetFeed, PassesTheRepositoryAnswerOn) {
  struct Feed : FeedRepository {
    void getFeedItems(std::string url, Completion<Result<std::vector<NewsItem>, std::string>> done) override {
      if (url.empty()) return done(fail(std::string("no address")));
      NewsItem item;
      item.title = url;
      item.fromBackend = false;
      done(std::vector<NewsItem>{item});
    }
  };
  GetFeed feed(std::make_shared<Feed>());
  std::optional<Result<std::vector<NewsItem>, std::string>> out;
  feed.call("https://example.org/feed", [&](const auto& r) { out.emplace(r); });
  ASSERT_TRUE(out && *out);
  EXPECT_EQ((**out)[0].title, "https://example.org/feed");
  feed.call("", [&](const auto& r) { out.emplace(r); });
  EXPECT_EQ(out->error(), "no address");
}

}  // namespace
}  // namespace grv

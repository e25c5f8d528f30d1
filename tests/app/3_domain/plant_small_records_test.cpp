#include <gtest/gtest.h>

#include "app/3_domain/plant_repository_stub_support.h"

#include "app/3_domain/core/failures/plantapi_failure.h"
#include "app/3_domain/entities/plant_photo_credit.h"
#include "app/3_domain/entities/plant_rating.h"
#include "app/3_domain/entities/plant_variety.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/3_domain/services/round_to.h"
#include "app/3_domain/services/year_span.h"
#include "app/3_domain/usecases/get_plant_by_id.h"
#include "domain_log_capture_support.h"
#include "json_text_support.h"

namespace grv {
namespace {

TEST(PlantRatingRecord, ReadsAndWritesTheRatingRow) {
  auto r = PlantRating::fromJson(J(R"({"rating_id": 1, "user_id": "u", "plant_id": 5, "created_at": "2024-01-02T03:04:05Z",
                                       "updated_at": "2024-01-02T03:04:05Z", "edibility_rating": 4, "comment_id": 9})"));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->edibilityRating, 4.0);
  EXPECT_FALSE(r->medicinalRating);
  EXPECT_EQ(r->createdAt, DateTime::utc(2024, 1, 2, 3, 4, 5));
  EXPECT_EQ(r->toJson(), J(R"({"user_id": "u", "plant_id": 5, "edibility_rating": 4.0, "medicinal_rating": null,
                               "other_use_rating": null, "comment_id": 9})"));
  for (const char* row :
       {R"({"user_id": "u", "plant_id": 5, "created_at": "2024-01-02"})",
        R"({"user_id": "u", "plant_id": "5", "created_at": "2024-01-02", "updated_at": "2024-01-02"})",
        R"({"user_id": "u", "plant_id": 5, "created_at": "later", "updated_at": "2024-01-02"})",
        R"({"user_id": "u", "plant_id": 5, "created_at": "2024-01-02", "updated_at": "2024-01-02", "other_use_rating": "3"})",
        R"({"rating_id": "1", "user_id": "u", "plant_id": 5, "created_at": "2024-01-02", "updated_at": "2024-01-02"})"})
    EXPECT_FALSE(PlantRating::fromJson(J(row)).has_value()) << row;
}

TEST(PlantRatingRecord, AveragesAreTenthsOfAPoint) {
  auto a = AveragePlantRating::fromJson(J(R"({"id": 3, "edibility_rating_user": 35, "medicine_rating_user": 0})"));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->edibilityRating, 3.5);
  EXPECT_EQ(a->medicinalRating, 0.0);
  EXPECT_FALSE(a->otherUseRating);
  EXPECT_FALSE(AveragePlantRating::fromJson(J(R"({"id": 3, "edibility_rating_user": "35"})")).has_value());
}

TEST(PlantPhotoCreditRecord, ReadsTheRowAndFormatsTheCredit) {
  auto c = PlantPhotoCredit::fromJson(
      J(R"({"plant_id": 12.7, "image_category": "leaf", "filename": "a.jpg", "license": "CC-BY-4.0",
            "author": "  Ann Lee ", "provider": "wikimedia", "title": "t"})"));
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->plantId, 12);
  EXPECT_TRUE(c->attributionRequired);
  EXPECT_EQ(c->sourceUrl, "");
  EXPECT_EQ(c->storagePath(), "12/leaf/a.jpg");
  EXPECT_EQ(c->attributionLine(), "📷 Ann Lee · CC-BY 4.0 · Wikimedia Commons");
  EXPECT_FALSE(PlantPhotoCredit::fromJson(J(R"({"plant_id": 1, "image_category": "leaf", "filename": "a"})")));
  EXPECT_FALSE(PlantPhotoCredit::fromJson(
      J(R"({"plant_id": 1, "image_category": "l", "filename": "a", "license": "x", "attribution_required": "no"})")));

  PlantPhotoCredit credit;
  struct Case {
    const char* license;
    const char* shortForm;
  };
  for (auto k : {Case{"CC-BY-SA-4.0", "CC BY-SA"}, Case{"CC0 1.0", "CC0"}, Case{"CC-BY-2", "CC BY"}, Case{"Public", "Public"}}) {
    credit.license = k.license;
    EXPECT_EQ(credit.licenseShort(), k.shortForm) << k.license;
  }
  credit.license = "CC-BY-SA-4.0";
  EXPECT_EQ(credit.attributionLine(), "📷 CC-BY SA 4.0 · ?");
  credit.provider = "inaturalist";
  credit.author = " ";
  EXPECT_EQ(credit.attributionLine(), "📷 CC-BY SA 4.0 · iNaturalist");
}

TEST(PlantVarietyRecord, LanguagesAndParents) {
  PlantVariety v;
  v.name = "Boskoop";
  v.nameLocalized = {{"fr", " "}, {"en", "Boskoop Red"}};
  EXPECT_EQ(v.localizedName("fr"), "Boskoop");
  EXPECT_EQ(v.localizedName("en"), "Boskoop Red");
  EXPECT_EQ(PlantVariety{}.localizedName("de"), "");

  v.tagline = {{"it", "ciao"}, {"de", "hallo"}};
  EXPECT_EQ(v.taglineFor("fr"), "hallo");
  v.tagline = {{"it", "ciao"}, {"fr", " "}, {"en", "hello"}};
  EXPECT_EQ(v.taglineFor("fr"), "ciao");
  EXPECT_FALSE(PlantVariety{}.careNotesFor("de"));

  v.description = {{"taste", {{"de", "süß"}}}, {"empty", {}}};
  EXPECT_EQ(v.descriptionFor("taste", "en"), "süß");
  EXPECT_FALSE(v.descriptionFor("history", "de"));
  EXPECT_FALSE(v.descriptionFor("empty", "de"));

  EXPECT_FALSE(v.hasParents());
  v.parentage = "  ";
  EXPECT_FALSE(v.hasParents());
  v.motherVarietyId = 3;
  EXPECT_TRUE(v.hasParents());
}

TEST(YearSpans, ParseAndRound) {
  struct Case {
    std::optional<std::string> text;
    std::optional<YearSpan> span;
  };
  for (const auto& c : std::vector<Case>{{"20-30", YearSpan{20, 30, false}}, {"30 – 20", YearSpan{20, 30, false}},
                                         {"50+", YearSpan{50, 50, true}}, {"≥ 8", YearSpan{8, 8, true}},
                                         {"2,5", YearSpan{3, 3, false}}, {"0", std::nullopt}, {"2000", std::nullopt},
                                         {"+", std::nullopt}, {"ca. 20", std::nullopt}, {std::nullopt, std::nullopt}})
    EXPECT_EQ(parseYearSpan(c.text), c.span) << c.text.value_or("<none>");

  EXPECT_EQ(roundTo2(0.125), 0.13);
  EXPECT_EQ(roundTo2(-0.125), -0.13);
  EXPECT_EQ(roundTo2(37.69911184307752), 37.7);
  EXPECT_EQ(roundTo2(1.005), 1.0);  // 1.005 is slightly below the tie in binary
}

// ---- repositories ----

class FakeNotices : public PlantChangeNotices {
 public:
  NoticeSubscription watchLastModified(std::function<void(std::optional<DateTime>)> onNotice) override {
    handler = std::move(onNotice);
    return std::make_shared<int>(0);
  }
  std::function<void(std::optional<DateTime>)> handler;
};

class FakeConnectivity : public ConnectivityStatus {
 public:
  bool hasInternetAccess() const override { return online; }
  bool online = false;
};

class FakePlantRepository : public testing::PlantRepositoryStub<PlantMultisourceRepository> {
 public:
  FakePlantRepository(Construction k, FakeConnectivity& c, std::optional<DateTime> remoteNewer = std::nullopt)
      : PlantRepositoryStub(k), newer(remoteNewer), connectivity_(c) {}
  void getOneByID(std::int64_t id, Completion<Result<Plant, DBFailure>> done) override {
    if (failure) return done(fail(*failure));
    done(Plant(id, "p", "q"));
  }
  void getAllByIDs(std::vector<std::int64_t>, Completion<Result<std::vector<Plant>, DBFailure>> done) override {
    done(std::vector<Plant>{});
  }
  void getAll(Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(std::vector<Plant>{}); }
  void remoteSourceIsNewer(Completion<std::optional<DateTime>> done) override { done(newer); }
  void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) override {
    ++refreshes;
    done({});
  }

  std::optional<DateTime> newer;
  int refreshes = 0;
  std::optional<DBFailure> failure;

 protected:
  const ConnectivityStatus& connectivity() const override { return connectivity_; }

 private:
  FakeConnectivity& connectivity_;
};

TEST(PlantRepositories, ChangeNoticesRefreshOnlyWhenTheRemoteIsNewer) {
  testing::DomainLogCapture log;
  FakeNotices notices;
  FakeConnectivity connectivity;
  auto repo = PlantMultisourceRepository::create<FakePlantRepository>(notices, connectivity);
  ASSERT_TRUE(notices.handler);
  EXPECT_FALSE(repo->internetConnected());
  connectivity.online = true;
  EXPECT_TRUE(repo->internetConnected());

  notices.handler(std::nullopt);
  EXPECT_EQ(repo->refreshes, 0);
  repo->newer = DateTime::utc(2024, 1, 1);
  notices.handler(DateTime::utc(2024, 1, 1));
  notices.handler(DateTime::utc(2024, 1, 2));
  EXPECT_EQ(repo->refreshes, 2);
  EXPECT_TRUE(log.any("watchRemoteChanges stream: remote modified at "));
  repo.reset();
  notices.handler(DateTime::utc(2024, 1, 3));  // a late notice after the repository is gone does nothing
}

// A source that hands its last notice to a new listener inside the subscription call.
class ReplayingNotices : public PlantChangeNotices {
 public:
  NoticeSubscription watchLastModified(std::function<void(std::optional<DateTime>)> onNotice) override {
    onNotice(DateTime::utc(2024, 1, 1));
    return std::make_shared<int>(0);
  }
};

TEST(PlantRepositories, ANoticeDeliveredWhileSubscribingReachesTheFinishedRepository) {
  ReplayingNotices notices;
  FakeConnectivity connectivity;
  auto repo = PlantMultisourceRepository::create<FakePlantRepository>(notices, connectivity, DateTime::utc(2024, 1, 1));
  EXPECT_EQ(repo->refreshes, 1);
}

TEST(PlantRepositories, GetPlantByIdPassesTheRepositoryAnswerThrough) {
  FakeNotices notices;
  FakeConnectivity connectivity;
  auto repo = PlantMultisourceRepository::create<FakePlantRepository>(notices, connectivity);
  GetPlantByIdImpl useCase(repo);
  std::optional<Result<Plant, DBFailure>> answer;
  useCase.call(5, [&](Result<Plant, DBFailure> r) { answer = std::move(r); });
  ASSERT_TRUE(answer && answer->has_value());
  EXPECT_EQ((*answer)->id, 5);
  repo->failure = DBFailure::plantNotFound();
  useCase.call(5, [&](Result<Plant, DBFailure> r) { answer = std::move(r); });
  ASSERT_TRUE(answer && !answer->has_value());
  EXPECT_TRUE(answer->error() == *repo->failure);
}

class FakeFetcher : public PlantAIFetcher {
 public:
  void fetch(std::string input, std::string language, Completion<std::optional<Json>> done) override {
    sent = J("{}");
    sent["input"] = input;
    sent["language"] = language;
    done(answer);
  }
  Json sent;
  std::optional<Json> answer;
};

TEST(PlantRepositories, ResolverAnswersBecomePlantsOrNothing) {
  auto fetcher = std::make_shared<FakeFetcher>();
  PlantAIRepository repo(fetcher, [](const Json& m) {
    if (!m.contains("name_common")) throw std::runtime_error("no name");
    return Plant(0, m["name_common"].get<std::string>(), "");
  });
  std::optional<Plant> got;
  bool called = false;
  auto ask = [&] {
    called = false;
    repo.fetchFromResolver("hazel", "de", [&](std::optional<Plant> p) {
      got = std::move(p);
      called = true;
    });
    EXPECT_TRUE(called);
  };
  fetcher->answer = J(R"({"plant": {"name_common": "Hazel"}})");
  ask();
  EXPECT_EQ(fetcher->sent, J(R"({"input": "hazel", "language": "de"})"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->name_common, "Hazel");
  for (auto answer : {std::optional<Json>{}, std::optional<Json>{J(R"({"other": 1})")},
                      std::optional<Json>{J(R"({"plant": {"x": 1}})")}}) {
    fetcher->answer = answer;
    ask();
    EXPECT_FALSE(got);
  }
}

TEST(PlantIdentification, FailureKinds) {
  auto limit = PlantapiFailure::apiLimitExceeded();
  EXPECT_EQ(limit.kind(), PlantapiFailure::Kind::ApiLimitExceeded);
  EXPECT_EQ(limit.message(), "API limit reached");
  auto unable = PlantapiFailure::unableToIdentify("Identification failed: 500");
  EXPECT_EQ(unable.kind(), PlantapiFailure::Kind::UnableToIdentify);
  EXPECT_EQ(unable.debugLabel(), "UnableToIdentify: Identification failed: 500");
}

}  // namespace
}  // namespace grv

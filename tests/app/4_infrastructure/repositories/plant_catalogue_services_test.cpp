#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/plant_storage_service.h"
#include "app/4_infrastructure/datasources/shop_product_remote_data_source.h"
#include "app/4_infrastructure/models/review_model.h"
#include "app/4_infrastructure/models/shop_product_model.h"
#include "app/4_infrastructure/repositories/outbox_support.h"
#include "app/4_infrastructure/repositories/plant_report_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/review_repository_impl.h"
#include "app/4_infrastructure/repositories/shop_product_repository_supabase_impl.h"
#include "app/utils/timeout_guard.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

namespace {

// The embedded backend with every table of the app, two plants, a plant editor and two users;
// Ann is signed in.
struct CatalogueServices {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> b{EmbeddedBackend::inMemory(time).release()};
  std::string editor, ben, ann;

  CatalogueServices() {
    declareEmbeddedBackendTables(*b);
    editor = user("editor@example.org", "Eddi", 3, true);
    ben = user("ben@example.org", "Ben", 2);
    ann = user("ann@example.org", "Ann", 2);
    for (const auto& [id, latin, common] : {std::tuple{1, "Malus domestica", "Apple"}, std::tuple{2, "Pyrus communis", "Pear"}})
      system("plants", QuerySpec::Action::insert, {{"id", id}, {"name_latin", latin}, {"name_common", common}});
  }
  std::string user(const std::string& email, const std::string& nick, int rank, bool canEdit = false) {
    const std::string id = run(b->auth().signUp(email, "secret-1")).user->id;
    Json values = {{"nickname", nick}, {"rank_index", rank}};
    if (canEdit) values["role"] = "admin";
    system("users", QuerySpec::Action::update, std::move(values), {Filter::where("id", FilterOp::eq, id)});
    return id;
  }
  void as(const std::string& email) { run(b->auth().signInWithPassword(email, "secret-1")); }
  Json system(const std::string& table, QuerySpec::Action action, Json values = nullptr, std::vector<Filter> filters = {}) {
    QuerySpec q;
    q.table = table;
    q.action = action;
    q.values = std::move(values);
    q.filters = std::move(filters);
    q.returning = true;
    CallContext ctx;
    ctx.service = true;
    return b->query(ctx, q).data;
  }
  Json rows(const std::string& table) { return system(table, QuerySpec::Action::select); }
  template <class T>
  T finish(Task<T> task) {
    return outboxtest::finish(std::move(task), &time);
  }
  // The answer a completion-style call hands back.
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

Review reviewOf(std::int64_t plantId, std::string content, std::optional<double> edibility = 5,
                std::optional<std::string> image = std::nullopt) {
  Review r;
  r.plantId = plantId;
  r.content = std::move(content);
  r.edibilityRating = edibility;
  r.imagePath = std::move(image);
  return r;
}

}  // namespace

// ---- reviews and ratings ----

TEST(PlantReviews, InputOutsideTheLimitsIsRefusedBeforeAnyRequest) {
  struct Case {
    const char* name;
    Review review;
    bool signedIn;
    bool accepted;
  };
  Review allNull = reviewOf(1, "Lovely tree", std::nullopt);
  Review tooLow = reviewOf(1, "ok");
  tooLow.medicinalRating = 0;
  Review tooHigh = reviewOf(1, "ok");
  tooHigh.otherUseRating = 10;
  const Case cases[] = {
      {"edibility 0", reviewOf(1, "ok", 0), true, false},
      {"medicinal 0", tooLow, true, false},
      {"other use 10", tooHigh, true, false},
      {"ratings 1 and 9", [] { Review r = reviewOf(1, "ok", 1); r.otherUseRating = 9; return r; }(), true, true},
      {"all ratings null", allNull, true, true},
      {"blank text with a photo", reviewOf(1, "  \n ", 5, std::string("comment-images/1_x.jpg")), true, true},
      {"blank text without photo", reviewOf(1, "   "), true, false},
      {"2000 characters", reviewOf(1, std::string(1999, 'a') + "ä"), true, true},
      {"2001 characters", reviewOf(1, std::string(2001, 'a')), true, false},
      {"nobody signed in", reviewOf(1, "ok"), false, false},
  };
  for (const auto& c : cases) {
    CatalogueServices s;
    if (!c.signedIn) run(s.b->auth().signOut());
    auto repo = std::make_shared<ReviewRepositoryImpl>(s.b);
    const auto added = s.finish(repo->add(c.review));
    EXPECT_EQ(added.has_value(), c.accepted) << c.name;
    EXPECT_EQ(s.rows("plant_ratings").size(), c.accepted ? 1u : 0u) << c.name;
    EXPECT_EQ(s.rows("comments").size(), c.accepted ? 1u : 0u) << c.name;
  }
}

TEST(PlantReviews, AReviewJoinsTheUsersRatingAndChangesItsOwnCommentWhenAddedAgain) {
  CatalogueServices s;
  auto reviews = std::make_shared<ReviewRepositoryImpl>(s.b);
  auto ratings = std::make_shared<SupabasePlantRatingRepository>(s.b);
  PlantRating bare;
  bare.userId = s.ann;
  bare.plantId = 1;
  bare.edibilityRating = 3;
  s.finish(ratings->submit(bare));
  bare.edibilityRating = 4;  // the same user and plant: the row is replaced, not doubled
  s.finish(ratings->submit(bare));
  ASSERT_EQ(s.rows("plant_ratings").size(), 1u);

  Review first = reviewOf(1, "Sweet apples", 6);
  first.medicinalRating = 3;
  const auto added = s.finish(reviews->add(first));
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(added->content, "Sweet apples");
  EXPECT_EQ(added->userId, s.ann);
  EXPECT_EQ(added->edibilityRating, 6);
  EXPECT_EQ(added->medicinalRating, 3);
  EXPECT_EQ(added->ratingId, s.rows("plant_ratings")[0]["rating_id"]);
  const auto again = s.finish(reviews->add(reviewOf(1, "Sweet and crisp", 7)));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->commentId, added->commentId);
  EXPECT_EQ(s.rows("comments").size(), 1u);
  EXPECT_EQ(s.rows("plant_ratings").size(), 1u);

  // Ben's review and a plant comment without a rating row; the averages follow in tenths
  s.as("ben@example.org");
  ASSERT_TRUE(s.finish(reviews->add(reviewOf(1, "Too sour", 2))).has_value());
  run(s.b->from("comments").insert({{"content", "No rating here"}, {"object_type", "plant"}, {"object_id", "1"}}).execute());
  const auto listed = s.finish(reviews->fetchReviews(1));
  ASSERT_TRUE(listed.has_value());
  std::vector<std::string> texts;
  for (const auto& r : *listed) texts.push_back(r.content);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Sweet and crisp", "Too sour"}));
  EXPECT_TRUE(s.finish(reviews->fetchReviews(2))->empty());
  const AveragePlantRating average = s.finish(ratings->averages(1));
  EXPECT_EQ(average.edibilityRating, 4.5);
  EXPECT_EQ(average.medicinalRating, std::nullopt) << "Ann's medicinal rating went with her second review";
  EXPECT_EQ(s.finish(ratings->ratings(1)).size(), 2u);
  EXPECT_EQ(s.finish(reviews->fetchReview(again->commentId))->content, "Sweet and crisp");
  EXPECT_FALSE(s.finish(reviews->fetchReview(999)).has_value());
}

TEST(PlantReviews, OnlyTheAuthorChangesOrDeletesAReview) {
  CatalogueServices s;
  auto reviews = std::make_shared<ReviewRepositoryImpl>(s.b);
  const Review mine = s.finish(reviews->add(reviewOf(1, "Mine", 8))).value();
  s.as("ben@example.org");
  Review changed = mine;
  changed.content = "Ben's now";
  EXPECT_FALSE(s.finish(reviews->update(changed)).has_value());
  EXPECT_FALSE(s.finish(reviews->remove(mine.commentId, mine.ratingId)).has_value());
  EXPECT_EQ(s.rows("comments")[0]["content"], "Mine");
  EXPECT_EQ(s.rows("plant_ratings").size(), 1u);

  s.as("ann@example.org");
  changed.content = "Changed";
  changed.edibilityRating = 9;
  const auto updated = s.finish(reviews->update(changed));
  ASSERT_TRUE(updated.has_value());
  EXPECT_EQ(updated->content, "Changed");
  EXPECT_EQ(updated->edibilityRating, 9);
  EXPECT_TRUE(s.finish(reviews->remove(mine.commentId, mine.ratingId)).has_value());
  EXPECT_TRUE(s.rows("comments").empty());
  EXPECT_TRUE(s.rows("plant_ratings").empty());
}

TEST(PlantReviews, AFailedAddRemovesItsUploadedPhoto) {
  CatalogueServices s;
  auto reviews = std::make_shared<ReviewRepositoryImpl>(s.b);
  const std::string now = std::to_string(DateTime::now().millisecondsSinceEpoch());
  const std::string path = s.finish(reviews->upload("\xFF\xD8 jpeg"));
  EXPECT_EQ(path, "comment-images/" + now + "_" + s.ann + ".jpg");
  EXPECT_EQ(run(s.b->storage("comment-image").list("comment-images")).size(), 1u);
  s.b->failNext("plant_ratings", 1);
  EXPECT_FALSE(s.finish(reviews->add(reviewOf(1, "With photo", 5, path))).has_value());
  EXPECT_TRUE(run(s.b->storage("comment-image").list("comment-images")).empty());

  run(s.b->auth().signOut());
  try {
    (void)s.finish(reviews->upload("bytes"));
    ADD_FAILURE() << "an upload without a user";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "User not authenticated");
  }
}

TEST(PlantReviews, TheReviewModelReadsStrictlyAndWritesItsElevenKeys) {
  const Json row = Json::parse(R"({"comment_id": 4, "content": "Good", "user_id": "u1",
      "created_at": "2024-03-05T07:08:09.012Z", "updated_at": null, "image_path": null, "plant_id": 1,
      "rating_id": 7, "edibility_rating": 4.5, "medicinal_rating": null, "other_use_rating": 2})");
  const ReviewModel model = ReviewModel::fromJson(row).value();
  EXPECT_EQ(model.toJson(), row.is_object() ? [&] { Json r = row; r["edibility_rating"] = 4.5; return r; }() : row);
  EXPECT_EQ(model.toEntity().ratingId, 7);
  for (const char* key : {"comment_id", "content", "created_at", "plant_id", "rating_id"}) {
    Json broken = row;
    broken.erase(key);
    EXPECT_FALSE(ReviewModel::fromJson(broken).has_value()) << key;
  }
  Json mistyped = row;
  mistyped["edibility_rating"] = "4";
  EXPECT_FALSE(ReviewModel::fromJson(mistyped).has_value());
}

// ---- plant data reports ----

TEST(PlantReports, ErrorsBecomeFailuresByTheirMarkerWords) {
  using Kind = PlantReportFailure::Kind;
  struct Case {
    std::exception_ptr error;
    Kind kind;
    std::string message;
  };
  auto backendError = [](std::string code, std::string message) {
    return std::make_exception_ptr(BackendException::service(400, std::move(code), std::move(message)));
  };
  const Case cases[] = {
      {backendError("P0001", "RATE_LIMIT: at most 10 reports an hour"), Kind::PlantReportRateLimitFailure, "submit"},
      {backendError("P0001", "EMPTY_REPORT: a report needs a change"), Kind::PlantReportEmptyFailure, "submit"},
      {backendError("P0001", "ALREADY_REVIEWED: the report is approved"), Kind::PlantReportAlreadyReviewedFailure,
       "submit"},
      {backendError("P0001", "NOT_ALLOWED: only reviewers"), Kind::PlantReportNotAllowedFailure,
       "submit: BackendException(message: NOT_ALLOWED: only reviewers, statusCode: 400, code: P0001, details: null, "
       "hint: null)"},
      {backendError("42501", "permission denied"), Kind::PlantReportNotAllowedFailure,
       "submit: BackendException(message: permission denied, statusCode: 400, code: 42501, details: null, hint: null)"},
      {std::make_exception_ptr(TimeoutException("Operation \"x\" took longer than 15s", std::chrono::seconds(15))),
       Kind::PlantReportNetworkFailure, "submit: TimeoutException: Operation \"x\" took longer than 15s"},
      {std::make_exception_ptr(std::runtime_error("SocketException: Connection refused")), Kind::PlantReportNetworkFailure,
       "submit: SocketException: Connection refused"},
      {backendError("P0002", "plant 9 does not exist"), Kind::PlantReportUnknownFailure,
       "submit: BackendException(message: plant 9 does not exist, statusCode: 400, code: P0002, details: null, hint: "
       "null)"},
  };
  for (const auto& c : cases) {
    const PlantReportFailure f = mapPlantReportError(c.error, "submit");
    EXPECT_EQ(f.kind(), c.kind) << c.message;
    EXPECT_EQ(f.message(), c.message);
  }
}

TEST(PlantReports, TheBackendsRefusalsReachTheCallerAsTheirFailures) {
  using Kind = PlantReportFailure::Kind;
  CatalogueServices s;
  auto repo = std::make_shared<PlantReportRepositorySupabaseImpl>(s.b, &s.time);
  auto submit = [&](std::vector<PlantReportChange> changes, std::optional<std::string> comment, std::int64_t plant = 1) {
    return s.answer<PlantReportResult<PlantReportSubmitResult>>([&](auto done) {
      repo->submit(PlantReportCategory::basics, changes, comment, "en", plant, std::move(done));
    });
  };
  auto kindOf = [](const auto& result) { return result ? std::optional<Kind>() : std::optional(result.error().kind()); };

  EXPECT_EQ(kindOf(submit({}, "  ")), Kind::PlantReportEmptyFailure);
  EXPECT_EQ(submit({}, "  ").error().message(), "submit");
  EXPECT_EQ(kindOf(submit({{"height", 3, 4}}, std::nullopt, 99)), Kind::PlantReportUnknownFailure);
  // a later change of the same field wins; a list goes as its text
  const auto sent = submit({{"height", 3, 4}, {"height", 3, 5}, {"soiltype", Json::array({"L"}), Json::array({"L", "M"})}},
                           "Taller");
  ASSERT_TRUE(sent.has_value());
  EXPECT_FALSE(sent->approved) << "Ann does not review";
  const Json stored = s.rows("plant_reports")[0]["changes"];
  EXPECT_EQ(stored, Json::parse(R"({"height": {"old": 3, "new": 5}, "soiltype": {"old": "[\"L\"]", "new": "[\"L\",\"M\"]"}})"));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(submit({}, "more " + std::to_string(i)).has_value());
  EXPECT_EQ(kindOf(submit({}, "one too many")), Kind::PlantReportRateLimitFailure);

  // Ann is no reviewer
  auto listed = s.answer<PlantReportResult<std::vector<PlantReport>>>([&](auto done) { repo->list(std::nullopt, std::move(done)); });
  EXPECT_EQ(kindOf(listed), Kind::PlantReportNotAllowedFailure);
  EXPECT_FALSE(s.answer<bool>([&](auto done) { repo->canReview(std::move(done)); }));
  EXPECT_EQ(s.answer<std::int64_t>([&](auto done) { repo->openCount(std::move(done)); }), 0);

  // a reviewer by rank sees all reports, reviews one once, and their own reports apply at once
  run(s.b->auth().signInWithPassword("editor@example.org", "secret-1"));
  EXPECT_TRUE(s.answer<PlantReportResult<void>>([&](auto done) { repo->setMinRank(2, std::move(done)); }).has_value());
  s.as("ben@example.org");
  EXPECT_TRUE(s.answer<bool>([&](auto done) { repo->canReview(std::move(done)); }));
  EXPECT_EQ(s.answer<std::int64_t>([&](auto done) { repo->openCount(std::move(done)); }), 10);
  listed = s.answer<PlantReportResult<std::vector<PlantReport>>>([&](auto done) { repo->list(std::nullopt, std::move(done)); });
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 10u);
  const PlantReport& taller = *std::find_if(listed->begin(), listed->end(), [](const PlantReport& r) { return r.comment == "Taller"; });
  EXPECT_EQ(taller.plantNameCommon, "Apple");
  EXPECT_EQ(taller.reporterNickname, "Ann");
  EXPECT_EQ(taller.languageCode, "en");
  EXPECT_EQ(taller.status, PlantReportStatus::open);
  auto review = [&](bool approve) {
    return s.answer<PlantReportResult<std::vector<std::string>>>([&](auto done) {
      repo->review(approve, {"height"}, std::string("checked"), taller.id, std::move(done));
    });
  };
  const auto applied = review(true);
  ASSERT_TRUE(applied.has_value());
  EXPECT_EQ(*applied, std::vector<std::string>{"height"});
  EXPECT_EQ(s.system("plants", QuerySpec::Action::select, nullptr, {Filter::where("id", FilterOp::eq, 1)})[0]["height"], 5);
  EXPECT_EQ(kindOf(review(false)), Kind::PlantReportAlreadyReviewedFailure);
  const auto own = submit({{"height", 5, 6}}, std::nullopt);
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(own->approved);

  // offline
  s.b->setUnreachable(true);
  EXPECT_EQ(kindOf(submit({}, "offline")), Kind::PlantReportNetworkFailure);
  EXPECT_EQ(s.answer<std::int64_t>([&](auto done) { repo->openCount(std::move(done)); }), 0);
  s.b->setUnreachable(false);
}

TEST(PlantReports, TheAdministrationListsReviewersSettingsAndUsers) {
  CatalogueServices s;
  auto repo = std::make_shared<PlantReportRepositorySupabaseImpl>(s.b, &s.time);
  s.as("editor@example.org");
  EXPECT_TRUE(s.answer<PlantReportResult<void>>([&](auto done) { repo->setReviewer(s.ben, true, std::move(done)); }).has_value());
  const auto reviewers =
      s.answer<PlantReportResult<std::vector<PlantReportUser>>>([&](auto done) { repo->reviewers(std::move(done)); });
  ASSERT_TRUE(reviewers.has_value());
  EXPECT_EQ(*reviewers, (std::vector<PlantReportUser>{{s.ben, "Ben", 2}}));
  const auto settings = s.answer<PlantReportResult<PlantReportSettings>>([&](auto done) { repo->settings(std::move(done)); });
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->minRank, 12);
  EXPECT_EQ(settings->usersAtOrAbove, 0);
  const auto hits = s.answer<PlantReportResult<std::vector<PlantReportUser>>>(
      [&](auto done) { repo->searchUsers("a", std::move(done)); });
  ASSERT_TRUE(hits.has_value());
  EXPECT_EQ(*hits, (std::vector<PlantReportUser>{{s.ann, "Ann", 2}}));
  EXPECT_TRUE(s.answer<PlantReportResult<std::vector<PlantReportUser>>>(
                   [&](auto done) { repo->searchUsers("_", std::move(done)); })->empty())
      << "a prefix is taken literally";
}

TEST(PlantReports, ReportRowsAreReadLeniently) {
  const DateTime before = DateTime::now();
  const PlantReport bare = plantReportFromRow(Json::parse(R"({"id": 12, "changes": ["height"], "reporter_rank": "7",
                                                             "category": "weird", "status": "approved"})"));
  EXPECT_EQ(bare.id, "12");
  EXPECT_EQ(bare.languageCode, "de");
  EXPECT_TRUE(bare.changes.empty());
  EXPECT_EQ(bare.reporterRankIndex, 7);
  EXPECT_EQ(bare.category, PlantReportCategory::other);
  EXPECT_EQ(bare.status, PlantReportStatus::approved);
  EXPECT_GE(bare.createdAt.microsecondsSinceEpoch(), before.microsecondsSinceEpoch());
  EXPECT_TRUE(plantReportFromRow(Json::parse(R"({"id": "a", "changes": "{}", "reporter_rank": 2.9})")).changes.empty());
  EXPECT_EQ(plantReportFromRow(Json::parse(R"({"id": "a", "reporter_rank": 2.9, "applied_fields": ["x", 3]})")).appliedFields,
            (std::vector<std::string>{"x", "3"}));
  EXPECT_THROW(plantReportFromRow(Json::parse(R"({"id": "a", "applied_fields": "x"})")), std::runtime_error);
}

// ---- nursery offers and statistics ----

TEST(NurseryOffers, OnlyAvailableOffersCheapestFirstAndErrorsAsFailures) {
  CatalogueServices s;
  const Json shop = s.system("shops", QuerySpec::Action::insert, {{"name", "Green Roots"}, {"garden_id", 9}});
  auto offer = [&](const char* title, Json price, bool available, Json delisted = nullptr) {
    s.system("shop_products", QuerySpec::Action::insert,
             {{"shop_id", shop[0]["id"]}, {"title", title}, {"price_min", price}, {"plant_id", 1},
              {"available", available}, {"delisted_at", delisted}});
  };
  offer("Tall", 30, true);
  offer("Small", 12.5, true);
  offer("Sold out", 5, false);
  offer("Withdrawn", 6, true, "2024-01-01T00:00:00Z");
  auto repo = std::make_shared<ShopProductRepositorySupabaseImpl>(std::make_shared<ShopProductRemoteDataSource>(s.b));
  const auto offers = s.finish(repo->offersOfPlant(1));
  ASSERT_TRUE(offers.has_value());
  std::vector<std::string> titles;
  for (const auto& o : *offers) titles.push_back(o.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Small", "Tall"}));
  EXPECT_EQ(offers->front().shopName, "Green Roots");
  EXPECT_EQ(s.finish(repo->offersOfGarden(9))->size(), 2u);
  EXPECT_TRUE(s.finish(repo->offersOfPlant(2))->empty());

  s.b->failNext("shop_products_public", 1);
  const auto failed = s.finish(repo->offersOfPlant(1));
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().is(content::Failure::Kind::ServerFailure));
  EXPECT_TRUE(failed.error().message().starts_with("shop_products query failed: ")) << failed.error().message();
}

TEST(NurseryOffers, OfferRowsReadPricesAndIdsLeniently) {
  const ShopProduct p = ShopProductModel::fromJson(Json::parse(R"({"id": 5, "shop_id": "s", "price_min": "12.5",
      "price_max": "abc", "plant_id": 42.0, "plant_variety_id": "7", "shop_garden_id": "x", "available": true,
      "delisted_at": "not a date", "description": null})")).value();
  EXPECT_EQ(p.id, "5");
  EXPECT_EQ(p.priceMin, 12.5);
  EXPECT_EQ(p.priceMax, std::nullopt);
  EXPECT_EQ(p.plantId, 42);
  EXPECT_EQ(p.varietyId, 7);
  EXPECT_EQ(p.shopGardenId, std::nullopt);
  EXPECT_EQ(p.delistedAt, std::nullopt);
  EXPECT_EQ(p.title, "");
  EXPECT_FALSE(ShopProductModel::fromJson(Json::parse(R"({"title": 3})")).has_value());
  EXPECT_FALSE(ShopProductModel::fromJson(Json::parse(R"({"available": "yes"})")).has_value());
  EXPECT_FALSE(ShopProductModel::fromJson(Json::parse(R"({"description": 1})")).has_value());
}

TEST(PlantStatistics, APlantWithoutRowHasZeroCountersAndRowsAreCopiedInOrder) {
  CatalogueServices s;
  const Json none = s.finish(fetchPlantStats(s.b, 99));
  EXPECT_EQ(none.dump(), R"({"in_gardens":0,"in_unique_gardens":0,"by_users":0,"plant_events":0,"plant_ratings":0,)"
                         R"("rank_in_gardens":0,"rank_in_unique_gardens":0,"rank_by_users":0,"rank_in_events":0,"nicknames":[]})");
  run(s.b->from("plant_ratings").insert({{"plant_id", 1}, {"edibility_rating", 8}}).execute());
  const Json one = s.finish(fetchPlantStats(s.b, 1));
  EXPECT_EQ(one["plant_ratings"], 1);
  EXPECT_FALSE(s.finish(fetchTopPlantStats(s.b)).empty());
}

// ---- the storage overview ----

TEST(PlantStorage, TheOverviewListsFoldersAndFilesSortedWithoutPlaceholders) {
  CatalogueServices s;
  auto bucket = s.b->storage("plant-images");
  for (const char* path : {"17/image_leaf/b.jpg", "17/image_leaf/a.jpg", "17/image_card/.emptyFolder", "17/zz_extra/c.png",
                           "17/.emptyFolder", "18/image_leaf/other.jpg"})
    (void)run(bucket.upload(path, QByteArray("x")));
  PlantStorageService service(s.b);
  const PlantStorageOverview overview = s.finish(service.overviewFor(17));
  EXPECT_EQ(overview, (PlantStorageOverview{{{"image_card", {}}, {"image_leaf", {"a.jpg", "b.jpg"}}, {"zz_extra", {"c.png"}}}}));
  EXPECT_EQ(overview.folders[1].label(), "Blatt");
  EXPECT_EQ(overview.folders[2].label(), "zz_extra");
  EXPECT_EQ(plantImageCategoryLabel("image_blossom_feminine"), "Blüte ♀");
  EXPECT_EQ(service.publicUrl(17, "image_leaf", "a.jpg"), bucket.publicUrl("17/image_leaf/a.jpg"));
}

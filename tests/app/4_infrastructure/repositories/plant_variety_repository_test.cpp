#include <gtest/gtest.h>

#include "app/4_infrastructure/datasources/plant_variety_remote_data_source.h"
#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/models/plant_variety_model.h"
#include "app/4_infrastructure/repositories/plant_services_support.h"
#include "app/4_infrastructure/repositories/plant_variety_repository_impl.h"

using namespace grv;
using grv::plantservicetest::PlantServices;

namespace {

using VarietyList = Result<std::vector<PlantVariety>, DBFailure>;
using OneVariety = Result<PlantVariety, DBFailure>;

struct VarietyFixture : PlantServices {
  std::shared_ptr<PlantVarietyRepositoryImpl> repo = std::make_shared<PlantVarietyRepositoryImpl>(
      std::make_shared<PlantVarietyRemoteDataSource>(backend));

  std::int64_t variety(Json values) {
    values["created_by"] = ben;
    if (!values.contains("plant_id")) values["plant_id"] = 1;
    return insert("plantVarieties", std::move(values)).at(0).at("id").get<std::int64_t>();
  }
  std::vector<std::string> search(const std::string& text) {
    auto found = await<VarietyList>([&](auto done) { repo->search(text, std::move(done)); });
    EXPECT_TRUE(found.has_value());
    std::vector<std::string> names;
    if (found)
      for (const auto& v : *found) names.push_back(v.name);
    return names;
  }
};

std::vector<std::string> keysOf(const OrderedEntries<std::int64_t>& entries) {
  std::vector<std::string> out;
  for (const auto& [k, v] : entries) out.push_back(k + "=" + std::to_string(v));
  return out;
}

}  // namespace

TEST(PlantVarietyModel, ReadsLenientValues) {
  struct Case {
    const char* row;
    std::function<void(const PlantVariety&)> check;
  };
  const Case cases[] = {
      {R"({"synonyms": "{Topas,\"Cox Orange\", }"})",
       [](const PlantVariety& v) { EXPECT_EQ(v.synonyms, (std::vector<std::string>{"Topas", "Cox Orange"})); }},
      {R"({"synonyms": ["Topas", " ", null, " Cox "]})",
       [](const PlantVariety& v) { EXPECT_EQ(v.synonyms, (std::vector<std::string>{"Topas", "Cox"})); }},
      {R"({"synonyms": "[\"a\", \"b\"]"})",
       [](const PlantVariety& v) { EXPECT_EQ(v.synonyms, (std::vector<std::string>{"a", "b"})); }},
      {R"({"frostrisk": "T"})", [](const PlantVariety& v) { EXPECT_EQ(v.frostrisk, true); }},
      {R"({"frostrisk": "0"})", [](const PlantVariety& v) { EXPECT_EQ(v.frostrisk, false); }},
      {R"({"frostrisk": "yes"})", [](const PlantVariety& v) { EXPECT_EQ(v.frostrisk, std::nullopt); }},
      {R"({"taste": {"sweet": 4, "sour": "3", "aroma": "n/a"}})",
       [](const PlantVariety& v) { EXPECT_EQ(keysOf(v.taste), (std::vector<std::string>{"sweet=4", "sour=3"})); }},
      {R"({"description": {"fruit": {"en": " ", "de": ""}, "growth": {"en": "Upright "}}})",
       [](const PlantVariety& v) {
         ASSERT_EQ(v.description.size(), 1u);
         EXPECT_EQ(v.description[0].first, "growth");
         EXPECT_EQ(v.description[0].second[0].second, "Upright ");  // kept untrimmed
       }},
      {R"({"id": "17", "plant_id": 2.9, "origin_year": " 1984 ", "height": "2.5", "width": "2,5", "name": "  "})",
       [](const PlantVariety& v) {
         EXPECT_EQ(v.id, 17);
         EXPECT_EQ(v.plantId, 2);
         EXPECT_EQ(v.originYear, 1984);
         EXPECT_EQ(v.height, 2.5);
         EXPECT_EQ(v.width, std::nullopt);
         EXPECT_EQ(v.name, "");
       }},
      {R"({"created_at": "2024-03-01T10:00:00Z", "properties": [1], "vitamins": {"C": 12}})",
       [](const PlantVariety& v) {
         ASSERT_TRUE(v.createdAt.has_value());
         EXPECT_FALSE(v.createdAt->isUtc());
         EXPECT_EQ(v.properties, Json::object());
         EXPECT_EQ(v.vitamins, Json::parse(R"({"C": 12})"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    c.check(PlantVarietyModel::fromRow(Json::parse(c.row)));
  }
}

TEST(PlantVarietyModel, WriteMapHasTheWrittenColumnsInOrder) {
  PlantVariety v = PlantVarietyModel::fromRow(Json::parse(
      R"({"id": 5, "plant_id": 1, "name": "Topaz", "created_by": "x", "tagline": {"en": "Crisp"}, "usage": ["juice"]})"));
  const Json map = PlantVarietyModel::toWriteMap(v);
  EXPECT_EQ(map.size(), 58u);
  EXPECT_FALSE(map.contains("id"));
  EXPECT_FALSE(map.contains("created_by"));
  EXPECT_EQ(map.begin().key(), "plant_id");
  EXPECT_EQ((--map.end()).key(), "usage");
  EXPECT_EQ(map["tagline"], Json::parse(R"({"en": "Crisp"})"));
  EXPECT_TRUE(map["breeder"].is_null());
  EXPECT_EQ(map["usage"], Json::parse(R"(["juice"])"));
}

TEST(PlantVarietyRepository, ReadsResolvedAndRawRowsBySpeciesIdAndSlug) {
  VarietyFixture f;
  f.write("plants", QuerySpec::Action::update, {{"height", 6}}, {Filter::where("id", FilterOp::eq, 1)});
  const auto topaz = f.variety({{"name", "Topaz"}, {"slug", "topaz"}, {"height", 4}});
  f.variety({{"name", "Elstar"}, {"slug", "elstar"}});
  f.variety({{"name", "Conference"}, {"slug", "conference"}, {"plant_id", 2}});

  auto resolved = f.await<VarietyList>([&](auto done) { f.repo->getForPlant(1, std::move(done)); });
  ASSERT_TRUE(resolved);
  ASSERT_EQ(resolved->size(), 2u);
  EXPECT_EQ((*resolved)[0].name, "Elstar");   // by name
  EXPECT_EQ((*resolved)[0].height, 6.0);      // the species' value
  auto raw = f.await<VarietyList>([&](auto done) { f.repo->getRawForPlant(1, std::move(done)); });
  ASSERT_TRUE(raw);
  EXPECT_EQ((*raw)[0].height, std::nullopt);  // what the variety itself holds

  auto bySlug = f.await<OneVariety>([&](auto done) { f.repo->getBySlug(1, "  topaz ", std::move(done)); });
  ASSERT_TRUE(bySlug);
  EXPECT_EQ(bySlug->id, topaz);
  auto gone = f.await<OneVariety>([&](auto done) { f.repo->getById(9999, std::move(done)); });
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().kind(), DBFailure::Kind::UnexpectedWithMessageFailure);
  EXPECT_EQ(gone.error().text(), "tNOT_FOUND_OR_DELETED");
  auto rawById = f.await<OneVariety>([&](auto done) { f.repo->getRawById(topaz, std::move(done)); });
  ASSERT_TRUE(rawById);
  EXPECT_EQ(rawById->height, 4.0);

  f.backend->setUnreachable(true);
  grv::testing::ProcessLogCapture log;
  auto offline = f.await<VarietyList>([&](auto done) { f.repo->getForPlant(1, std::move(done)); });
  ASSERT_FALSE(offline);
  EXPECT_EQ(offline.error().kind(), DBFailure::Kind::UnexpectedFailure);
  EXPECT_EQ(log.matching(LogLevel::error, "[Variety] getForPlant(1) failed").size(), 1u);
}

TEST(PlantVarietyRepository, SearchTextMatchesLiterally) {
  VarietyFixture f;
  f.variety({{"name", "Cox (Orange), late"}, {"slug", "cox"}});
  f.variety({{"name", "O\"Henry"}, {"slug", "ohenry"}});
  f.variety({{"name", "100% Red_1"}, {"slug", "red"}});
  f.variety({{"name", "1000 Red11"}, {"slug", "red2"}});
  f.variety({{"name", "Topaz"}, {"slug", "topaz"}, {"synonyms", {"Topas", "a,b)"}}});

  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"cox (orange), l", {"Cox (Orange), late"}},
      {"(orange)", {"Cox (Orange), late"}},
      {"o\"h", {"O\"Henry"}},
      {"% red_", {"100% Red_1"}},  // "%" and "_" are no wildcards
      {"Topas", {"Topaz"}},        // a synonym, whole
      {"a,b)", {"Topaz"}},         // a synonym with filter characters
      {"Top", {"Topaz"}},
      {"Topa", {"Topaz"}},
      {"name.eq.Topaz", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(f.search(c.text), c.names);
  }

  // a blank text asks nothing
  f.backend->setUnreachable(true);
  EXPECT_EQ(f.search(" "), std::vector<std::string>());
}

TEST(PlantVarietyRepository, CreatesUpdatesAndDeletesAsTheSignedInUser) {
  VarietyFixture f;
  f.as("ben@example.org");
  PlantVariety v;
  v.plantId = 1;
  v.name = "Pinova";
  v.slug = "pinova";
  v.tagline = {{"en", "Sweet"}};
  auto made = f.await<OneVariety>([&](auto done) { f.repo->create(v, std::move(done)); });
  ASSERT_TRUE(made);
  EXPECT_GT(made->id, 0);
  EXPECT_EQ(made->taglineFor("en"), "Sweet");
  const Json stored = ::grv::testing::run(f.backend->from("plantVarieties").select("created_by").eq("id", made->id).single());
  EXPECT_EQ(stored["created_by"], f.ben);

  PlantVariety changed = *made;
  changed.name = "Pinova Evelina";
  auto updated = f.await<OneVariety>([&](auto done) { f.repo->update(changed, std::move(done)); });
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->name, "Pinova Evelina");

  // another user's variety: the backend changes nothing and the update is a failure
  f.as("ann@example.org");
  grv::testing::ProcessLogCapture log;
  auto refused = f.await<OneVariety>([&](auto done) { f.repo->update(changed, std::move(done)); });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), DBFailure::Kind::UpdateFailure);
  const auto records = log.matching(LogLevel::error, "[Variety] update(");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].error.value_or("").find("update affected 0 rows for variety " + std::to_string(made->id)), std::string::npos);

  f.as("ben@example.org");
  auto removed = f.await<Result<void, DBFailure>>([&](auto done) { f.repo->remove(made->id, std::move(done)); });
  EXPECT_TRUE(removed);
  auto gone = f.await<OneVariety>([&](auto done) { f.repo->getById(made->id, std::move(done)); });
  EXPECT_FALSE(gone);
}

#include <gtest/gtest.h>

#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/repositories/outbox_support.h"
#include "app/4_infrastructure/repositories/plant_services_support.h"
#include "app/4_infrastructure/services/plant_assistant_services.h"
#include "app/4_infrastructure/services/plant_translation_service.h"

using namespace grv;
using grv::plantservicetest::functionAnswer;
using grv::plantservicetest::PlantServices;

namespace {

struct AssistantFixture : PlantServices {
  std::vector<Json> bodies;
  AssistantFixture() { as("ben@example.org"); }
  // The function answers each call with the next of `answers` (the last one repeats).
  void answers(const std::string& function, std::vector<FunctionResponse> list) {
    answer(function, [this, list](EmbeddedBackend&, const CallContext&, const Json& body) {
      bodies.push_back(body);
      return list[std::min(bodies.size(), list.size()) - 1];
    });
  }
  template <class T>
  T finish(Task<T> task) {
    return outboxtest::finish(std::move(task), &time);
  }
};

std::string failureText(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

}  // namespace

TEST(PlantTranslationService, SendsBatchesOfTenAndMarksAFailedBatch) {
  AssistantFixture f;
  f.answer("plant-translate", [&f](EmbeddedBackend&, const CallContext&, const Json& body) {
    f.bodies.push_back(body);
    if (f.bodies.size() == 2) return functionAnswer(500, Json::parse(R"({"error": "model overloaded"})"));
    Json results = Json::array();
    for (const auto& id : body["plant_ids"]) results.push_back({{"plant_id", id}, {"written", {"de", "fr"}}});
    results.push_back({{"plant_id", body["plant_ids"][0]}, {"error", nullptr}});  // no "written"
    return functionAnswer(200, Json(toJsonText({{"results", results}})));           // as JSON text
  });
  std::vector<std::int64_t> ids;
  for (int i = 1; i <= 23; ++i) ids.push_back(i);
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  PlantTranslationService service(f.backend);
  auto results = f.finish(service.translate({"de", "fr"}, "missing",
                                            [&progress](std::size_t done, std::size_t total) {
                                              progress.emplace_back(done, total);
                                            },
                                            ids));
  ASSERT_EQ(f.bodies.size(), 3u);
  EXPECT_EQ(f.bodies[0]["plant_ids"].size(), 10u);
  EXPECT_EQ(f.bodies[2]["plant_ids"], Json::parse("[21, 22, 23]"));
  EXPECT_EQ(f.bodies[0]["languages"], Json::parse(R"(["de", "fr"])"));
  EXPECT_EQ(f.bodies[0]["mode"], "missing");
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{10, 23}, {20, 23}, {23, 23}}));

  ASSERT_EQ(results.size(), 11u + 10u + 4u);
  EXPECT_EQ(results[0], (PlantTranslationResult{1, {"de", "fr"}, std::nullopt}));
  EXPECT_EQ(results[10], (PlantTranslationResult{1, {}, std::nullopt}));
  for (std::size_t i = 11; i < 21; ++i) {
    EXPECT_EQ(results[i].plantId, static_cast<std::int64_t>(i));
    EXPECT_TRUE(results[i].written.empty());
    ASSERT_TRUE(results[i].error.has_value());
    EXPECT_NE(results[i].error->find("statusCode: 500"), std::string::npos);
  }
  EXPECT_EQ(results[21].plantId, 21);

  // a handed-back status other than 200 or 201 fails its batch with the general error's text
  AssistantFixture accepted;
  accepted.answers("plant-translate", {functionAnswer(202, Json::parse(R"({"queued": true})"))});
  PlantTranslationService later(accepted.backend);
  auto queued = accepted.finish(later.translate({"de"}, "all", {}, {5}));
  EXPECT_EQ(queued, (std::vector<PlantTranslationResult>{{5, {}, "Exception: plant-translate failed (202)"}}));
  EXPECT_TRUE(accepted.finish(later.translate({"de"}, "all", {}, {})).empty());
}

TEST(PlantTranslationService, StatusReadsTheGapsOfEachPlant) {
  AssistantFixture f;
  f.write("users", QuerySpec::Action::update, {{"role", "admin"}}, {Filter::where("id", FilterOp::eq, f.ben)});
  f.insert("plant_translations", {{"plant_id", 1}, {"lang", "fr"}});
  PlantTranslationService service(f.backend);
  auto status = f.finish(service.statusFor({1, 2}));
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[1].missing, (std::vector<std::string>{"de"}));
  EXPECT_EQ(status[2].missing, (std::vector<std::string>{"de", "fr"}));
  EXPECT_TRUE(status[1].stale.empty());
  f.backend->setUnreachable(true);
  EXPECT_TRUE(f.finish(service.statusFor({})).empty());  // asks nothing
}

TEST(AiPlantSearchService, SendsTheGardenWhenKnownAndReadsTheAnswer) {
  AssistantFixture f;
  f.answers("ai-plant-search", {functionAnswer(200, Json(R"({"interpretation": " Shade trees ",
      "filters": {"edible": true},
      "recommendations": [
        "Malus",
        {"latin": "  ", "common": "Nameless"},
        {"latin": " Malus sylvestris ", "common": 5, "climate": ["r", " w ", "X"], "growthForm": "Tree ",
         "edible": "true", "poisonous": true},
        {"latin": "Corylus avellana", "climate": "RM", "growthForm": "shrub", "edible": true}
      ]})"))});
  AiPlantSearchService service(f.backend);
  AiSearchResult r = f.finish(service.search(std::nullopt, std::nullopt, "de", "trees for shade"));
  EXPECT_EQ(f.bodies[0], Json::parse(R"({"query": "trees for shade", "lang": "de"})"));
  EXPECT_EQ(r.interpretation, "Shade trees");
  EXPECT_EQ(r.filters, Json::parse(R"({"edible": true})"));
  ASSERT_EQ(r.recommendations.size(), 2u);
  EXPECT_EQ(r.recommendations[0], (AiPlantRecommendation{"Malus sylvestris", "5", "", {"R", "W"}, "tree", false, true}));
  EXPECT_EQ(r.recommendations[1], (AiPlantRecommendation{"Corylus avellana", "", "", {}, "", true, false}));

  (void)f.finish(service.search(std::string(""), 7, "en", "hedge"));
  EXPECT_EQ(f.bodies[1], Json::parse(R"({"query": "hedge", "lang": "en", "frost_zone": 7})"));
  (void)f.finish(service.search(std::string("M"), 6, "en", "hedge"));
  EXPECT_EQ(f.bodies[2]["climate"], "M");
}

TEST(AiPlantSearchService, AnswerTypesAreStrict) {
  struct Case {
    const char* name;
    int status;
    const char* data;
    const char* failure;  // empty: no failure
  };
  const Case cases[] = {
      {"no keys", 200, R"({})", ""},
      {"interpretation not a text", 200, R"({"interpretation": 3})", "\"interpretation\" is not a text"},
      {"filters not an object", 201, R"({"filters": []})", "\"filters\" is not an object"},
      {"recommendations not a list", 200, R"({"recommendations": {}})", "\"recommendations\" is not a list"},
      {"not an object", 200, R"([1])", "neither a JSON object nor text"},
      {"handed-back status", 202, R"({"later": true})", "ai-plant-search failed (202)"},
      {"refusal", 500, R"({"error": "x"})", "statusCode: 500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AssistantFixture f;
    f.answers("ai-plant-search", {functionAnswer(c.status, Json::parse(c.data))});
    AiPlantSearchService service(f.backend);
    grv::testing::ProcessLogCapture log;
    const std::string text = failureText([&] { (void)f.finish(service.search(std::nullopt, std::nullopt, "en", "q")); });
    if (std::string(c.failure).empty()) {
      EXPECT_EQ(text, "no failure");
    } else {
      EXPECT_NE(text.find(c.failure), std::string::npos) << text;
    }
    if (c.status == 202) {
      EXPECT_EQ(log.matching(LogLevel::error, "ai-plant-search failed: status=202, data=").size(), 1u);
    }
  }
}

TEST(PlantQuestionService, AsksAndTranscribes) {
  AssistantFixture f;
  f.answers("plant-question", {functionAnswer(200, Json::parse(R"({"answer": " Prune in winter. "})")),
                               functionAnswer(200, Json::parse(R"({"transcript": " when to prune "})")),
                               functionAnswer(200, Json::parse(R"({"transcript": 4})"))});
  PlantQuestionService service(f.backend);
  EXPECT_EQ(f.finish(service.ask("en", 1, "When to prune?")), "Prune in winter.");
  EXPECT_EQ(f.bodies[0], Json::parse(R"({"plant_id": 1, "question": "When to prune?", "lang": "en"})"));
  EXPECT_EQ(f.finish(service.transcribe(std::string("\x01\x02\x03", 3), "en")), "when to prune");
  EXPECT_EQ(f.bodies[1], Json::parse(R"({"mode": "transcribe", "audio_base64": "AQID", "mime": "audio/m4a", "lang": "en"})"));
  EXPECT_NE(failureText([&] { (void)f.finish(service.transcribe("x", "en")); }).find("\"transcript\" is not a text"),
            std::string::npos);
}

TEST(PlantAIMapper, MapsTheResolverDescription) {
  const Plant p = PlantAIMapper::mapToPlant(Json::parse(R"({
      "name_common": "Hazel", "name_latin": "Corylus avellana", "family": "Betulaceae", "growtype": "S",
      "height": "2,5", "width": 4, "hedge": 1, "evergreen": "true", "scented": "yes", "coast": true,
      "frostresistance_min": 5.0, "frostresistance_max": "7", "sunlover": 3.9, "nectar": "2",
      "phvalue_min": "5.5", "edible_raw": "1", "poison_parts": 2, "blossom_color": null})"));
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.read_permission, "USER");
  EXPECT_EQ(p.name_common, "Hazel");
  EXPECT_EQ(p.name_latin, "Corylus avellana");
  EXPECT_EQ(p.family, "Betulaceae");
  EXPECT_EQ(p.height, 0.0);  // a decimal comma does not parse
  EXPECT_EQ(p.width, 4.0);
  EXPECT_TRUE(p.hedge);
  EXPECT_TRUE(p.evergreen);
  EXPECT_FALSE(p.scented);
  EXPECT_TRUE(p.coast);
  EXPECT_FALSE(p.leafs);
  EXPECT_EQ(p.frostresistance_min, 0);  // "5.0" is no integer text
  EXPECT_EQ(p.frostresistance_max, 7);
  EXPECT_EQ(p.sunlover, 3);
  EXPECT_EQ(p.nectar, 2);
  EXPECT_EQ(p.phvalue_min, 5.5);
  EXPECT_EQ(p.edible_raw, "true");
  EXPECT_EQ(p.poison_parts, "2");
  EXPECT_EQ(p.blossom_color, "");
  EXPECT_EQ(PlantAIMapper::mapToPlant(Json::object()).poison_parts, "0");

  grv::testing::ProcessLogCapture log;
  const Plant unknown = PlantAIMapper::mapToPlant(Json("not a description"));
  EXPECT_EQ(unknown.name_common, "Unknown");
  EXPECT_EQ(unknown.name_latin, "unknown");
  EXPECT_EQ(unknown.read_permission, "USER");
  EXPECT_EQ(log.matching(LogLevel::error, "Plant mapping failed").size(), 1u);
}

TEST(PlantAIRepository, ResolvesThroughThePlantResolverFunction) {
  AssistantFixture f;
  PlantAIRepository repo(std::make_shared<PlantResolverFetcher>(f.backend), PlantAIMapper::mapToPlant);
  auto resolve = [&](const std::string& input) {
    return f.await<std::optional<Plant>>([&](auto done) { repo.fetchFromResolver(input, "de", std::move(done)); });
  };
  // unavailable without a recorded answer
  EXPECT_EQ(resolve("hazel"), std::nullopt);

  f.answers("plant-resolver", {functionAnswer(200, Json(R"({"plant": {"name_latin": "Corylus avellana", "height": 5}})")),
                               functionAnswer(200, Json::parse(R"({"candidates": []})")),
                               functionAnswer(200, Json())});
  auto hazel = resolve("Haselnuss");
  EXPECT_EQ(f.bodies[0], Json::parse(R"({"input": "Haselnuss", "language": "de"})"));
  ASSERT_TRUE(hazel.has_value());
  EXPECT_EQ(hazel->name_latin, "Corylus avellana");
  EXPECT_EQ(hazel->height, 5.0);
  EXPECT_EQ(resolve("x"), std::nullopt);  // no "plant"
  EXPECT_EQ(resolve("y"), std::nullopt);  // no data
}

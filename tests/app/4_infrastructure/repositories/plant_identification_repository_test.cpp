#include <gtest/gtest.h>

#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/repositories/plant_identification_repository_impl.h"
#include "app/4_infrastructure/repositories/plant_services_support.h"

using namespace grv;
using grv::plantservicetest::functionAnswer;
using grv::plantservicetest::PlantServices;
using grv::plantservicetest::SwitchableConnectivity;

namespace {

using Identified = Result<Json, PlantapiFailure>;

struct IdentifyFixture : PlantServices {
  std::shared_ptr<SwitchableConnectivity> connectivity = std::make_shared<SwitchableConnectivity>();
  std::shared_ptr<PlantIdentificationRepositoryImpl> repo = std::make_shared<PlantIdentificationRepositoryImpl>(
      std::make_shared<SupabasePlantNETApi>(backend), connectivity);
  std::vector<Json> bodies;

  IdentifyFixture() { as("ben@example.org"); }
  void answers(int status, Json data) {
    answer("plantnet-identifier-with-ai-enrich", [this, status, data](EmbeddedBackend&, const CallContext&, const Json& body) {
      bodies.push_back(body);
      return functionAnswer(status, data);
    });
  }
  Identified identify(std::vector<PlantPicture> pictures = {{"jpeg", "leaf"}}) {
    return await<Identified>([&](auto done) { repo->identifyPlant(pictures, std::move(done)); });
  }
};

std::vector<PlantPicture> numberedPictures(int count) {
  std::vector<PlantPicture> out;
  for (int i = 1; i <= count; ++i) out.push_back({"photo" + std::to_string(i), i % 2 ? "leaf" : "flower"});
  return out;
}

}  // namespace

TEST(PlantIdentification, SendsTheFirstFivePicturesForTheSignedInUser) {
  IdentifyFixture f;
  f.answers(200, Json::parse(R"({"results": [{"species": "Malus domestica", "score": 0.9}]})"));
  grv::testing::ProcessLogCapture log;
  auto answer = f.identify(numberedPictures(7));
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, Json::parse(R"({"results": [{"species": "Malus domestica", "score": 0.9}]})"));
  ASSERT_EQ(f.bodies.size(), 1u);
  const Json& body = f.bodies[0];
  EXPECT_EQ(body["user_id"], f.ben);
  ASSERT_EQ(body["images"].size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const std::string expected = "photo" + std::to_string(i + 1);
    EXPECT_EQ(body["images"][i]["file"],
              QByteArray::fromStdString(expected).toBase64().toStdString());
    EXPECT_EQ(body["images"][i]["organ"], i % 2 ? "flower" : "leaf");
  }
  EXPECT_TRUE(body["language_code"].is_string());
  EXPECT_EQ(log.matching(LogLevel::debug, "PlantNet: 7 images selected, sending the first 5 (API limit)").size(), 1u);

  EXPECT_EQ(capPlantNetImages(numberedPictures(3)).size(), 3u);
  EXPECT_EQ(capPlantNetImages(numberedPictures(6)).back().jpeg, "photo5");
}

TEST(PlantIdentification, AnswersBecomeFailuresOfTheirKind) {
  struct Case {
    const char* name;
    int status;
    Json data;
    PlantapiFailure::Kind kind;
    const char* message;
  };
  const Case cases[] = {
      {"no match", 200, Json::parse(R"({"error": "no_match"})"), PlantapiFailure::Kind::PlantNotRecognized,
       "No species matched"},
      {"no match as text", 201, Json(R"({"error": "no_match"})"), PlantapiFailure::Kind::PlantNotRecognized,
       "No species matched"},
      {"no data", 200, Json(), PlantapiFailure::Kind::UnableToIdentify, "Empty response"},
      {"a list", 200, Json::parse("[1, 2]"), PlantapiFailure::Kind::UnableToIdentify, "Invalid response format"},
      {"text that is no object", 200, Json("[1]"), PlantapiFailure::Kind::UnableToIdentify, "Unexpected error: "},
      {"refused", 500, Json::parse(R"({"error": "outside service down"})"), PlantapiFailure::Kind::UnableToIdentify,
       "Identification failed: 500"},
      {"no content", 204, Json(), PlantapiFailure::Kind::UnableToIdentify, "Identification failed: 204"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IdentifyFixture f;
    f.answers(c.status, c.data);
    grv::testing::ProcessLogCapture log;
    auto answer = f.identify();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind(), c.kind);
    EXPECT_TRUE(answer.error().message().starts_with(c.message)) << answer.error().message();
    if (std::string(c.message).starts_with("Identification failed")) {
      EXPECT_EQ(log.matching(LogLevel::error, "Edge Function failed: " + std::to_string(c.status)).size(), 1u);
      EXPECT_EQ(log.matching(LogLevel::error, "Response body: ").size(), 1u);
    }
  }
}

TEST(PlantIdentification, OfflineOrSignedOutSendsNothing) {
  IdentifyFixture f;
  f.answers(200, Json::parse(R"({"results": []})"));
  f.connectivity->online = false;
  auto offline = f.identify();
  ASSERT_FALSE(offline);
  EXPECT_EQ(offline.error(), PlantapiFailure::unableToIdentify("No internet connection"));

  f.connectivity->online = true;
  f.signedOut();
  auto signedOut = f.identify();
  ASSERT_FALSE(signedOut);
  EXPECT_EQ(signedOut.error().kind(), PlantapiFailure::Kind::UnableToIdentify);
  EXPECT_TRUE(f.bodies.empty());

  // the backend is unreachable: an unexpected error
  f.as("ann@example.org");
  f.backend->setUnreachable(true);
  auto unreachable = f.identify();
  ASSERT_FALSE(unreachable);
  EXPECT_TRUE(unreachable.error().message().starts_with("Unexpected error: ")) << unreachable.error().message();
}

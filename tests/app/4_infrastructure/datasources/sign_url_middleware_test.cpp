#include "app/4_infrastructure/datasources/sign_url_middleware.h"

#include <gtest/gtest.h>

#include <set>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

using ::grv::testing::run;

// A backend that only signs: it counts the batch requests and fails the ones it is told to.
class SigningOnlyBackend final : public BackendClient {
 public:
  explicit SigningOnlyBackend(Scheduler& s) : BackendClient(s) {}
  std::vector<std::size_t> batches;  // paths per request, in order
  std::set<std::size_t> failing;     // the requests (counted from 0) that fail

  Task<std::vector<SignedUrl>> storageSignedUrls(std::string bucket, std::vector<std::string> paths, int) override {
    batches.push_back(paths.size());
    if (failing.contains(batches.size() - 1)) throw BackendException::service(503, "503", "storage is down");
    std::vector<SignedUrl> out;
    for (auto& p : paths) out.push_back(SignedUrl{p, "https://signed/" + bucket + "/" + p, std::nullopt});
    co_return out;
  }
  Task<QueryResult> runQuery(QuerySpec) override { throw std::logic_error("not here"); }
  Task<Json> runRpc(std::string, Json) override { throw std::logic_error("not here"); }
  Task<FunctionResponse> runFunction(std::string, Json) override { throw std::logic_error("not here"); }
  Task<HttpResponse> runAuthorizedPost(std::string, QByteArray) override { throw std::logic_error("not here"); }
  Task<int> runHealth(Duration) override { throw std::logic_error("not here"); }
  Task<std::string> storageUpload(std::string, std::string, QByteArray, UploadOptions) override { throw std::logic_error("not here"); }
  Task<QByteArray> storageDownload(std::string, std::string) override { throw std::logic_error("not here"); }
  Task<std::vector<std::string>> storageRemove(std::string, std::vector<std::string>) override { throw std::logic_error("not here"); }
  Task<std::vector<StoredFile>> storageList(std::string, std::string, ListOptions) override { throw std::logic_error("not here"); }
  std::string storagePublicUrl(const std::string&, const std::string&) const override { return {}; }
  Task<std::string> storageSignedUrl(std::string, std::string, int) override { throw std::logic_error("not here"); }

 protected:
  std::shared_ptr<RealtimeChannel> makeChannel(const std::string&) override { return nullptr; }
};

std::vector<Json> plantRowsWithLeaves(int plants, int leavesEach) {
  std::vector<Json> rows;
  for (int id = 1; id <= plants; ++id) {
    std::string names;
    // g++ 12 at -O3 takes the concatenation for an impossible copy (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    for (int i = 0; i < leavesEach; ++i) names += (i ? "," : "") + std::to_string(i) + ".jpg";
#pragma GCC diagnostic pop
    rows.push_back({{"id", id}, {"image_leaf", names}});
  }
  return rows;
}

TEST(SignUrlMiddleWare, SignsEachDistinctPathOnceInBatchesAndRetriesInSmallerOnes) {
  struct Case {
    std::set<std::size_t> failing;
    std::vector<std::size_t> batches;
  };
  for (const Case& c : std::vector<Case>{{{}, {200, 200, 50}}, {{1}, {200, 200, 50, 50, 50, 50, 50, 50, 50, 50, 50}}}) {
    SCOPED_TRACE(c.failing.size());
    QtScheduler time;
    auto backend = std::make_shared<SigningOnlyBackend>(time);
    backend->failing = c.failing;
    auto rows = plantRowsWithLeaves(45, 10);  // 450 distinct paths
    rows[0]["image_leaf"] = "0.jpg,0.jpg,1.jpg,2.jpg,3.jpg,4.jpg,5.jpg,6.jpg,7.jpg,8.jpg,9.jpg";  // 0.jpg twice
    rows.push_back({{"id", 1}, {"image_leaf", "0.jpg"}});                                       // and again
    auto out = run(signUrlMiddleWare(backend, rows, plantImageColumns()));
    EXPECT_EQ(backend->batches, c.batches);
    ASSERT_EQ(out.size(), rows.size());
    const std::string first = out[0]["image_leaf_url"];
    EXPECT_TRUE(first.starts_with("https://signed/plant-images/1/image_leaf/0.jpg,https://signed/plant-images/1/"
                                  "image_leaf/0.jpg,https://signed/plant-images/1/image_leaf/1.jpg,"))
        << first;
    EXPECT_EQ(out.back()["image_leaf_url"], "https://signed/plant-images/1/image_leaf/0.jpg");
    EXPECT_FALSE(out[0].contains("image_card_url")) << "a column without value gets no address key";
  }
  QtScheduler time;
  auto backend = std::make_shared<SigningOnlyBackend>(time);
  auto untouched = run(signUrlMiddleWare(backend, {{{"id", 1}, {"name_common", "Oak"}}}, plantImageColumns()));
  EXPECT_TRUE(backend->batches.empty()) << "no picture, no request";
  EXPECT_EQ(untouched, (std::vector<Json>{{{"id", 1}, {"name_common", "Oak"}}}));
}

struct SignedCatalogue {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  SignedCatalogue(bool declared = true) {
    if (declared) declareEmbeddedBackendTables(*backend);
    run(backend->auth().signUp("alice@example.org", "secret-1"));
  }
};

TEST(SignUrlMiddleWare, KeepsPublicAddressesLeavesOutWhatCannotBeSignedAndTheRowsStayReadable) {
  SignedCatalogue c;
  run(c.backend->storage(kPlantImagesBucket).upload("17/image_leaf/b.jpg", "jpg"));
  run(c.backend->storage(kPlantImagesBucket).upload("17/image_card/c.jpg", "jpg"));
  const std::vector<Json> rows = {{{"id", 17},
                                   {"image_leaf", "a.jpg,b.jpg"},
                                   {"image_card", "https://public.example/x.jpg,c.jpg"},
                                   {"image_bark", ""},
                                   {"image_fruit", 5}}};
  testing::ProcessLogCapture log;
  auto out = run(signUrlMiddleWare(c.backend, rows, plantImageColumns()));
  ASSERT_EQ(out.size(), 1u);
  const std::string leaf = out[0]["image_leaf_url"];
  EXPECT_EQ(leaf.find(','), std::string::npos) << leaf;
  EXPECT_NE(leaf.find("/storage/v1/object/sign/plant-images/17/image_leaf/b.jpg?token="), std::string::npos) << leaf;
  const std::string card = out[0]["image_card_url"];
  EXPECT_TRUE(card.starts_with("https://public.example/x.jpg,")) << card;
  EXPECT_NE(card.find("17/image_card/c.jpg?token="), std::string::npos) << card;
  EXPECT_EQ(out[0]["image_bark_url"], "") << "the empty name signs nothing";
  EXPECT_FALSE(out[0].contains("image_fruit_url"));
  EXPECT_EQ(log.matching(LogLevel::error, "Plant image column image_fruit holds no text").size(), 1u);

  // No bucket at all: both attempts fail, the rows come back with their public addresses.
  SignedCatalogue bare(/*declared=*/false);
  testing::ProcessLogCapture failed;
  auto kept = run(signUrlMiddleWare(bare.backend, {rows[0]}, {"image_leaf", "image_card"}));
  EXPECT_EQ(kept[0]["image_leaf_url"], "");
  EXPECT_EQ(kept[0]["image_card_url"], "https://public.example/x.jpg");
  EXPECT_EQ(failed.matching(LogLevel::error, "Signing 3 plant image paths failed").size(), 1u);
  Json readable = kept[0];
  readable.erase("image_fruit");
  EXPECT_EQ(PlantModel::fromMap(readable).value().toDomain().image_card_url,
            std::vector<std::string>{"https://public.example/x.jpg"});
}

TEST(PlantCatalogueTables, TheByIdsProcedureAnswersLocalisedRowsThatThePlantModelReads) {
  SignedCatalogue c;
  CallContext system;
  system.service = true;
  for (auto [id, name, latin] : std::vector<std::tuple<int, const char*, const char*>>{
           {1, "Oak", "Quercus robur"}, {2, "Ash", "Fraxinus excelsior"}, {3, "Elm", "Ulmus glabra"}}) {
    QuerySpec insert;
    insert.table = "plants";
    insert.action = QuerySpec::Action::insert;
    insert.values = {{"id", id}, {"name_common", name}, {"name_latin", latin}, {"growsize", 4},
                     {"habitat", "woods"}, {"native_regions", Json::array({"DE"})}};
    c.backend->query(system, insert);
  }
  const Json rows = run(c.backend->rpc("get_plants_localized_by_ids", {{"lang_code", "en"}, {"plant_ids", {1, 3}}}));
  ASSERT_EQ(rows.size(), 2u);
  std::vector<std::string> names;
  for (const auto& row : rows) {
    const Plant p = PlantModel::fromMap(row).value().toDomain();
    names.push_back(p.name_common);
    EXPECT_EQ(p.habitat, "woods");
    EXPECT_EQ(p.growsize, 4);
    EXPECT_EQ(p.native_regions, std::vector<std::string>{"DE"});
    EXPECT_TRUE(p.has_photo);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Oak", "Elm"}));
  EXPECT_THROW(run(c.backend->rpc("get_plants_localized_by_ids", {{"lang_code", "en"}})), BackendException);
  EXPECT_THROW(run(c.backend->from("plants").insert({{"name_common", "Mine"}}).execute()), BackendException)
      << "users do not write the catalogue here";
}

}  // namespace
}  // namespace grv

// The varieties of one species, and the process's index of which species have varieties.
#include <gtest/gtest.h>

#include "app/2_application/plant_variety/plant_variety_cubit.h"
#include "app/2_application/plant_variety/variety_availability_service.h"
#include "platform/async/completer.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"
#include "tests/app/account_test_support.h"
#include "tests/log_capture_support.h"

namespace grv {
namespace {

using accounttest::finish;

// "plantVarieties" with loose kinds, so that rows can carry what a lenient reader must survive.
std::shared_ptr<EmbeddedBackend> varietyIndexBackend(FakeScheduler& time) {
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  TableDef table("plantVarieties");
  table.key("row_no")
      .col("id", ColumnType::json)
      .col("plant_id", ColumnType::json)
      .col("name", ColumnType::text)
      .col("name_localized", ColumnType::json)
      .readableByAll(true);
  backend->declareTable(std::move(table));
  return backend;
}

void addVarietyRows(EmbeddedBackend& backend, Json rows) {
  CallContext service;
  service.service = true;
  QuerySpec spec;
  spec.table = "plantVarieties";
  spec.action = QuerySpec::Action::insert;
  spec.values = std::move(rows);
  backend.query(service, spec);
}

TEST(VarietyAvailability, CountsAndNamesComeFromOneLenientReadOfAllVarieties) {
  FakeScheduler time;
  time.install();
  auto backend = varietyIndexBackend(time);
  addVarietyRows(*backend, Json::array({
                               {{"id", 1}, {"plant_id", 42}, {"name", "Boskoop"},
                                {"name_localized", {{"de", "  "}, {"en", "Boskoop Red"}}}},
                               {{"id", "2"}, {"plant_id", "42"}, {"name", "Cox"}, {"name_localized", "not a map"}},
                               {{"id", nullptr}, {"plant_id", 7}, {"name", "Without id"}},
                               {{"id", 3}, {"plant_id", "seven"}},
                           }));
  auto index = std::make_shared<VarietyAvailabilityService>(backend);
  EXPECT_EQ(index->countFor(42), 0) << "not loaded yet";
  EXPECT_EQ(index->varietyName(1, "en"), std::nullopt);

  finish(time, index->ensureLoaded());
  ASSERT_TRUE(index->isLoaded());
  EXPECT_EQ(index->countFor(42), 2) << "the species id may come as text";
  EXPECT_EQ(index->countFor(7), 1) << "a row without id still counts for its species";
  EXPECT_EQ(index->countFor(8), 0);
  struct NameCase {
    std::optional<std::int64_t> id;
    const char* language;
    std::optional<std::string> name;
  };
  const std::vector<NameCase> names = {
      {1, "de", "Boskoop"},      // a blank translation falls back to the plain name
      {1, "en", "Boskoop Red"},  //
      {2, "fr", "Cox"},          //
      {3, "en", ""},             // a row without a name has the empty name
      {4, "en", std::nullopt},   // unknown
      {std::nullopt, "en", std::nullopt},
  };
  for (const auto& c : names) EXPECT_EQ(index->varietyName(c.id, c.language), c.name) << c.id.value_or(-1);

  addVarietyRows(*backend, Json::array({{{"id", 5}, {"plant_id", 8}, {"name", "New"}}}));
  finish(time, index->ensureLoaded());
  EXPECT_EQ(index->countFor(8), 0) << "a loaded index is not read again";
  index->invalidate();
  EXPECT_EQ(index->countFor(42), 0);
  EXPECT_EQ(index->varietyName(1, "en"), std::nullopt);
  finish(time, index->ensureLoaded());
  EXPECT_EQ(index->countFor(8), 1);
  installScheduler(nullptr);
}

// Hands table requests to the embedded backend once the gate opens, counting them.
class GatedVarietyClient final : public BackendClient {
 public:
  GatedVarietyClient(Scheduler& s, std::shared_ptr<EmbeddedBackend> inner) : BackendClient(s), inner_(std::move(inner)) {}
  int queries = 0;
  Completer<bool> gate;

  Task<QueryResult> runQuery(QuerySpec spec) override {
    ++queries;
    Completer<bool> open = gate;
    (void)co_await open.future();
    co_return co_await inner_->runQuery(std::move(spec));
  }
  Task<Json> runRpc(std::string, Json) override { throw std::logic_error("not here"); }
  Task<FunctionResponse> runFunction(std::string, Json) override { throw std::logic_error("not here"); }
  Task<HttpResponse> runAuthorizedPost(std::string, QByteArray) override { throw std::logic_error("not here"); }
  Task<int> runHealth(Duration) override { throw std::logic_error("not here"); }
  Task<std::string> storageUpload(std::string, std::string, QByteArray, UploadOptions) override {
    throw std::logic_error("not here");
  }
  Task<QByteArray> storageDownload(std::string, std::string) override { throw std::logic_error("not here"); }
  Task<std::vector<std::string>> storageRemove(std::string, std::vector<std::string>) override {
    throw std::logic_error("not here");
  }
  Task<std::vector<StoredFile>> storageList(std::string, std::string, ListOptions) override {
    throw std::logic_error("not here");
  }
  std::string storagePublicUrl(const std::string&, const std::string&) const override { return {}; }
  Task<std::string> storageSignedUrl(std::string, std::string, int) override { throw std::logic_error("not here"); }
  Task<std::vector<SignedUrl>> storageSignedUrls(std::string, std::vector<std::string>, int) override {
    throw std::logic_error("not here");
  }

 protected:
  std::shared_ptr<RealtimeChannel> makeChannel(const std::string&) override { return nullptr; }

 private:
  std::shared_ptr<EmbeddedBackend> inner_;
};

TEST(VarietyAvailability, CallsDuringALoadShareItAndAFailedLoadIsTriedAgainByTheNextCall) {
  FakeScheduler time;
  time.install();
  CapturedLog log;
  auto backend = varietyIndexBackend(time);
  addVarietyRows(*backend, Json::array({{{"id", 1}, {"plant_id", 42}, {"name", "Boskoop"}}}));
  auto client = std::make_shared<GatedVarietyClient>(time, backend);
  auto index = std::make_shared<VarietyAvailabilityService>(client);
  backend->failNext("plantVarieties", 1);
  auto first = index->ensureLoaded();
  auto second = index->ensureLoaded();
  EXPECT_EQ(client->queries, 1) << "the second call joins the running load";
  client->gate.complete(true);
  finish(time, std::move(first));
  finish(time, std::move(second));
  EXPECT_FALSE(index->isLoaded());
  EXPECT_EQ(index->countFor(42), 0);
  EXPECT_EQ(log.matching("[Varieties] availability load failed").size(), 1u);
  finish(time, index->ensureLoaded());
  EXPECT_EQ(client->queries, 2) << "a failed load is not kept";
  EXPECT_EQ(index->countFor(42), 1);
  installScheduler(nullptr);
}

class VarietyRepoFake final : public PlantVarietyRepository {
 public:
  std::vector<std::string> calls;
  std::vector<Completion<Result<std::vector<PlantVariety>, DBFailure>>> heldLoads;
  bool holdLoads = false;
  bool failWrites = false;
  std::vector<PlantVariety> stored;

  void getForPlant(std::int64_t plantId, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) override {
    calls.push_back("load:" + std::to_string(plantId));
    if (holdLoads) return heldLoads.push_back(std::move(done));
    done(stored);
  }
  void getRawForPlant(std::int64_t, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) override {
    done(stored);
  }
  void getById(std::int64_t, Completion<Result<PlantVariety, DBFailure>> done) override { done(fail(DBFailure::notFound())); }
  void getRawById(std::int64_t, Completion<Result<PlantVariety, DBFailure>> done) override {
    done(fail(DBFailure::notFound()));
  }
  void getBySlug(std::int64_t, std::string, Completion<Result<PlantVariety, DBFailure>> done) override {
    done(fail(DBFailure::notFound()));
  }
  void search(std::string, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) override { done(stored); }
  void create(PlantVariety variety, Completion<Result<PlantVariety, DBFailure>> done) override {
    calls.push_back("create");
    if (failWrites) return done(fail(DBFailure::insert()));
    stored.push_back(variety);
    done(variety);
  }
  void update(PlantVariety variety, Completion<Result<PlantVariety, DBFailure>> done) override {
    calls.push_back("update");
    done(variety);
  }
  void remove(std::int64_t, Completion<Result<void, DBFailure>> done) override {
    calls.push_back("remove");
    stored.clear();
    done({});
  }
};

PlantVariety varietyNamed(std::int64_t id, std::string name) {
  PlantVariety v;
  v.id = id;
  v.plantId = 42;
  v.name = std::move(name);
  return v;
}

TEST(PlantVarietyCubit, WritesReloadTheListAndNewOrDeletedVarietiesRefreshTheIndex) {
  FakeScheduler time;
  time.install();
  auto backend = varietyIndexBackend(time);
  auto index = std::make_shared<VarietyAvailabilityService>(backend);
  ServiceLocator locator;
  locator.registerSingleton(index);
  auto repo = std::make_shared<VarietyRepoFake>();
  auto cubit = std::make_shared<PlantVarietyCubit>(repo, &locator);

  finish(time, cubit->refresh());
  EXPECT_TRUE(repo->calls.empty()) << "nothing to refresh before the first load";
  finish(time, cubit->loadForPlant(42));
  ASSERT_TRUE(std::holds_alternative<PlantVarietyLoaded>(cubit->state()));
  EXPECT_TRUE(std::get<PlantVarietyLoaded>(cubit->state()).varieties.empty());

  finish(time, index->ensureLoaded());
  auto created = finish(time, cubit->create(varietyNamed(1, "Boskoop")));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->name, "Boskoop");
  EXPECT_EQ(std::get<PlantVarietyLoaded>(cubit->state()).varieties.size(), 1u);
  EXPECT_FALSE(index->isLoaded()) << "a new variety changes the counts";

  finish(time, index->ensureLoaded());
  (void)finish(time, cubit->update(varietyNamed(1, "Boskoop Red")));
  EXPECT_TRUE(index->isLoaded()) << "a changed variety leaves the index";
  EXPECT_TRUE(finish(time, cubit->remove(1)).has_value());
  EXPECT_FALSE(index->isLoaded());
  EXPECT_TRUE(std::get<PlantVarietyLoaded>(cubit->state()).varieties.empty());

  repo->failWrites = true;
  auto refused = finish(time, cubit->create(varietyNamed(2, "Cox")));
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().is(DBFailure::Kind::InsertFailure)) << "the repository's answer, unchanged";
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"load:42", "create", "load:42", "update", "load:42", "remove",
                                                   "load:42", "create", "load:42"}))
      << "every write, also a failed one, reloads the list";
  cubit->close();
  installScheduler(nullptr);
}

TEST(PlantVarietyCubit, AFailedLoadShowsTheFailureAndAClosedCubitKeepsItsState) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<VarietyRepoFake>();
  repo->holdLoads = true;
  auto cubit = std::make_shared<PlantVarietyCubit>(repo);
  auto load = cubit->loadForPlant(42);
  EXPECT_TRUE(std::holds_alternative<PlantVarietyLoading>(cubit->state()));
  const DBFailure failure = DBFailure::unexpected();
  repo->heldLoads[0](fail(failure));
  finish(time, std::move(load));
  ASSERT_TRUE(std::holds_alternative<PlantVarietyError>(cubit->state()));
  EXPECT_EQ(std::get<PlantVarietyError>(cubit->state()).failure, failure);

  auto again = cubit->loadForPlant(42);
  EXPECT_TRUE(std::holds_alternative<PlantVarietyLoading>(cubit->state())) << "every load shows loading again";
  cubit->close();
  repo->heldLoads[1](std::vector<PlantVariety>{varietyNamed(1, "Late")});
  finish(time, std::move(again));
  EXPECT_TRUE(std::holds_alternative<PlantVarietyLoading>(cubit->state()));
  installScheduler(nullptr);
}

}  // namespace
}  // namespace grv

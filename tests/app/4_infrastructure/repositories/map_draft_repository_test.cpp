// Map drafts: the claimed document read leniently where it may be and strictly where it must,
// its shapes imported as layers in one insert, its plant points as garden plants, and the draft
// kept to the account that claimed it.
#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/repositories/map_draft_repository_supabase_impl.h"
#include "garden_store_support.h"
#include "json_text_support.h"
#include "outbox_support.h"
#include "platform/backend/embedded_backend.h"
#include "tests/app/3_domain/plant_repository_stub_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using gardenstoretest::LogCapture;

class DraftPlants final : public grv::testing::PlantRepositoryStub<> {
 public:
  std::vector<std::vector<std::int64_t>> asked;
  void getOneByID(std::int64_t, Completion<Result<Plant, DBFailure>> done) override {
    done(std::unexpected(DBFailure::plantNotFound()));
  }
  void getAll(Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(std::vector<Plant>()); }
  void getAllByIDs(std::vector<std::int64_t> ids, Completion<Result<std::vector<Plant>, DBFailure>> done) override {
    asked.push_back(ids);
    std::vector<Plant> known;
    for (auto id : ids)
      if (id < 100) known.emplace_back(id, "Plant " + std::to_string(id), "Latin");
    done(known);
  }
};

const char* kDraft = R"({
  "name": "  Allotment ", "region": "de-he", "lang": "de", "zoom": 17, "center": {"lat": 51.3, "lng": "9.4"},
  "features": [
    {"kind": "boundary", "geometry": {"type": "Polygon", "coordinates": [[[9,51],[9.001,51],[9.001,51.001],[9,51.001],[9,51]]]}},
    {"kind": "beds", "name": "Bed", "color": "#123456",
     "geometry": {"type": "Polygon", "coordinates": [[[9,51],[9.0001,51],[9.0001,51.0001],[9,51.0001],[9,51]]]}},
    {"kind": "x", "name": "Tri", "geometry": {"type": "Polygon", "coordinates": [[[9,51],[9.0002,51],[9,51]]]}},
    {"kind": "x", "name": "Path", "color": "red", "geometry": {"type": "LineString", "coordinates": [[9,51],[9.0003,51.0003]]}},
    {"kind": "walls", "geometry": {"type": "LineString", "coordinates": [[9,51],[9.0004,51.0004]]}},
    {"kind": "x", "name": "Well", "geometry": {"type": "Point", "coordinates": [9.0005, 51.0005]}},
    {"kind": "x", "geometry": {"type": "LineString", "coordinates": [[9,51],["a",51]]}},
    {"kind": "x", "geometry": {"type": "Circle", "coordinates": [9, 51]}},
    {"kind": "x", "geometry": "not an object"},
    {"kind": "plant", "plant": {"id": 7}, "previewAge": 3, "geometry": {"type": "Point", "coordinates": [9.1, 51.1]}},
    {"kind": "plant", "plant": {"id": 7}, "geometry": {"type": "Point", "coordinates": [9.2, 51.2]}},
    {"kind": "plant", "plant": {"id": 8}, "previewAge": 9000, "geometry": {"type": "Point", "coordinates": [9.3, 51.3]}},
    {"kind": "plant", "plant": {"id": 500}, "geometry": {"type": "Point", "coordinates": [9.4, 51.4]}}
  ]})";

struct DraftFixture {
  DraftFixture() {
    declareEmbeddedBackendTables(*backend);
    run(backend->auth().signUp("bob@example.org", "secret-2"));
    alice = run(backend->auth().signUp("alice@example.org", "secret-1")).user->id;
    garden = run(backend->from("gardens").insert(Json{{"name", "New"}}).select().single())["id"].get<std::int64_t>();
    CallContext service;
    service.service = true;
    QuerySpec seed;
    seed.table = "map_drafts";
    seed.action = QuerySpec::Action::insert;
    seed.values = Json{{"id", "draft-1"}, {"content", J(kDraft)}};
    backend->query(service, seed);
  }
  template <class T>
  T run(Task<T> task) {
    std::optional<T> value;
    bool done = false;
    auto wrapper = [](Task<T> t, std::optional<T>& v, bool& d) -> Task<void> {
      v.emplace(co_await std::move(t));
      d = true;
    }(std::move(task), value, done);
    for (int i = 0; !done && i < 10'000; ++i) time.advance(1ms);
    if (!done) throw std::runtime_error("task did not finish");
    return std::move(*value);
  }
  void run(Task<void> task) {
    auto wrap = [](Task<void> t) -> Task<int> {
      co_await std::move(t);
      co_return 0;
    };
    run<int>(wrap(std::move(task)));
  }

  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<DraftPlants> plants = std::make_shared<DraftPlants>();
  std::shared_ptr<outboxtest::ScriptedGardenRepository> gardens = std::make_shared<outboxtest::ScriptedGardenRepository>();
  std::shared_ptr<MapDraftRepositorySupabaseImpl> repo =
      std::make_shared<MapDraftRepositorySupabaseImpl>(backend, plants, gardens);
  std::string alice;
  std::int64_t garden = 0;
};

TEST(MapDraft, TheClaimedDocumentIsReadAsADraft) {
  DraftFixture f;
  LogCapture log;
  const auto claimed = f.run(f.repo->claim("draft-1"));
  ASSERT_TRUE(claimed && *claimed);
  const MapDraft& d = **claimed;
  EXPECT_EQ(d.id, "draft-1");
  EXPECT_EQ(d.name, "Allotment");
  EXPECT_FALSE(d.center) << "a longitude given as text: no centre";
  EXPECT_EQ(d.countryCodeFromRegion(), "DE");
  ASSERT_EQ(d.features.size(), 10u) << "bad coordinates, an unknown geometry and a non-object are skipped";
  EXPECT_EQ(d.features[1].points.size(), 4u) << "a closed ring of five positions is held open";
  EXPECT_EQ(d.features[2].points.size(), 3u) << "a ring of three keeps its three";
  EXPECT_EQ(d.features[1].color, "#123456");
  EXPECT_FALSE(d.features[3].color) << "a colour must start with #";
  EXPECT_TRUE(log.has("map draft: skipping feature with bad coordinates"));

  EXPECT_EQ(f.run(f.repo->claim("no-such-draft")).value(), std::nullopt);
}

TEST(MapDraft, WrongKindsFailTheClaim) {
  for (const char* document : {R"({"features": {}})", R"({"zoom": "17"})", R"({"region": 4})", R"({"lang": []})",
                               R"({"features": [{"kind": "plant", "plant": {"id": "7"}, "geometry": {}}]})",
                               R"({"features": [{"previewAge": "old", "geometry": {}}]})", R"("[1, 2]")"}) {
    SCOPED_TRACE(document);
    DraftFixture f;
    f.backend->registerRpc("claim_map_draft", [document](EmbeddedBackend&, const CallContext&, const Json&) {
      return J(document);
    });
    LogCapture log;
    const auto claimed = f.run(f.repo->claim("d"));
    ASSERT_FALSE(claimed);
    EXPECT_EQ(claimed.error().kind(), DBFailure::Kind::UnexpectedFailure);
    EXPECT_TRUE(log.has("claim_map_draft failed for d", LogLevel::error));
  }
  DraftFixture f;
  f.backend->registerRpc("claim_map_draft", [](EmbeddedBackend&, const CallContext&, const Json&) {
    return Json(R"({"name": "As text", "features": []})");
  });
  EXPECT_EQ(f.run(f.repo->claim("d")).value()->name, "As text") << "a document given as JSON text";
}

TEST(MapDraft, ShapesImportAsLayersInOneInsertAndPlantPointsAsGardenPlants) {
  DraftFixture f;
  const MapDraft draft = f.run(f.repo->claim("draft-1")).value().value();
  const auto layers = f.run(f.repo->importLayers(draft, f.garden));
  ASSERT_TRUE(layers);
  EXPECT_EQ(*layers, 5);
  const Json rows = f.run(f.backend->from("garden_layers").select("type, title, color, display_order, geodata").order("display_order").execute());
  std::vector<std::string> types;
  for (const Json& row : rows) types.push_back(row["type"].get<std::string>());
  EXPECT_EQ(types, (std::vector<std::string>{"zones", "zones", "pathes", "walls", "pointOfInterest"}))
      << "the boundary is not a layer; unknown kinds by their shape";
  EXPECT_EQ(rows[0]["color"], "#123456");
  EXPECT_EQ(rows[2]["color"], "#4CAF50");
  const Json geo = rows[0]["geodata"].is_string() ? J(rows[0]["geodata"].get<std::string>()) : rows[0]["geodata"];
  EXPECT_EQ(geo["coordinates"][0].size(), 4u);

  MapDraft empty;
  empty.id = "e";
  f.backend->setUnreachable(true);
  EXPECT_EQ(f.run(f.repo->importLayers(empty, f.garden)).value(), 0) << "no layers: no backend call";
  EXPECT_FALSE(f.run(f.repo->importLayers(draft, f.garden)));
  f.backend->setUnreachable(false);

  const std::int64_t added = f.run(f.repo->importPlants(draft, f.garden));
  EXPECT_EQ(added, 3) << "the unknown plant 500 is skipped";
  EXPECT_EQ(f.plants->asked, (std::vector<std::vector<std::int64_t>>{{7, 8, 500}})) << "each plant loaded once";
  ASSERT_EQ(f.gardens->calls.size(), 3u);
}

TEST(MapDraft, ADraftClaimedByOneAccountIsNotAnothers) {
  DraftFixture f;
  ASSERT_TRUE(f.run(f.repo->claim("draft-1")));
  f.run(f.repo->markGarden("draft-1", f.garden));
  CallContext service;
  service.service = true;
  QuerySpec read;
  read.table = "map_drafts";
  const Json row = f.backend->query(service, read).data[0];
  EXPECT_EQ(row["claimed_by"], f.alice);
  EXPECT_EQ(row["garden_id"], f.garden);

  f.run(f.backend->auth().signInWithPassword("bob@example.org", "secret-2"));
  LogCapture log;
  EXPECT_FALSE(f.run(f.repo->claim("draft-1")));
  f.run(f.repo->markGarden("draft-1", 12345));
  EXPECT_TRUE(log.has("mark_map_draft_garden failed", LogLevel::error));
  EXPECT_EQ(f.backend->query(service, read).data[0]["garden_id"], f.garden);
}

}  // namespace
}  // namespace grv

// A visitor of someone else's garden writes nothing into it: gardens, layers and notes.
#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

using grv::testing::run;

std::optional<BackendException> visitorWriteFailure(const std::function<void()>& request) {
  try {
    request();
  } catch (const BackendException& e) {
    return e;
  }
  return std::nullopt;
}

TEST(GardenVisitorWrites, AreRefusedForOtherUsersGardensLayersAndNotes) {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time);
  declareEmbeddedBackendTables(*b);
  run(b->auth().signUp("visitor@example.org", "secret-1"));
  run(b->auth().signUp("owner@example.org", "secret-1"));  // signed in last
  const Json gardenId = run(b->from("gardens").insert({{"name", "Owner's"}, {"public_visibility", "public4_geodata"}}).select().single())["id"];
  const Json plantId = run(b->from("gardenPlants").insert({{"garden_id", gardenId}, {"plant_id", 7}}).select().single())["id"];
  const Json layerId = run(b->from("garden_layers").insert({{"garden_id", gardenId}, {"type", "zones"}}).select().single())["id"];
  const Json noteId = run(b->from("notes").insert({{"title", "Owner's note"}, {"garden_id", gardenId}}).select().single())["id"];

  run(b->auth().signInWithPassword("visitor@example.org", "secret-1"));
  const Json ownGarden = run(b->from("gardens").insert({{"name", "Visitor's"}}).select().single())["id"];
  const Json ownNote = run(b->from("notes").insert({{"title", "Mine"}, {"garden_id", ownGarden}}).select().single())["id"];

  const std::vector<std::pair<const char*, std::function<void()>>> refused = {
      {"layer moved into the garden",
       [&] {
         const Json mine = run(b->from("garden_layers").insert({{"garden_id", ownGarden}, {"type", "zones"}}).select().single())["id"];
         run(b->from("garden_layers").update({{"garden_id", gardenId}}).eq("id", mine).execute());
       }},
      {"note into the garden", [&] { run(b->from("notes").insert({{"title", "Hi"}, {"garden_id", gardenId}}).execute()); }},
      {"note on a plant of the garden", [&] { run(b->from("notes").insert({{"title", "Hi"}, {"gardenPlant_id", plantId}}).execute()); }},
      {"own note moved into the garden", [&] { run(b->from("notes").update({{"garden_id", gardenId}}).eq("id", ownNote).execute()); }},
      {"membership of the garden",
       [&] { run(b->from("garden_members").insert({{"garden_id", gardenId}, {"role", "editor"}}).execute()); }},
  };
  for (const auto& [name, request] : refused) {
    SCOPED_TRACE(name);
    auto e = visitorWriteFailure(request);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->code(), "42501");
  }
  // Updates and deletes of the owner's rows match nothing.
  EXPECT_TRUE(run(b->from("gardens").update({{"name", "Taken"}}).eq("id", gardenId).select().execute()).empty());
  EXPECT_TRUE(run(b->from("garden_layers").remove().eq("id", layerId).select().execute()).empty());
  EXPECT_TRUE(run(b->from("notes").update({{"title", "Changed"}}).eq("id", noteId).select().execute()).empty());
  EXPECT_TRUE(run(b->from("notes").remove().eq("id", noteId).select().execute()).empty());
  // The visitor's own notes and notes without a garden stay writable.
  EXPECT_NO_THROW(run(b->from("notes").insert({{"title", "Loose"}}).execute()));
  EXPECT_NO_THROW(run(b->from("notes").update({{"title", "Still mine"}}).eq("id", ownNote).execute()));

  // Nothing of the owner's changed.
  run(b->auth().signInWithPassword("owner@example.org", "secret-1"));
  EXPECT_EQ(run(b->from("gardens").select("name").eq("id", gardenId).single())["name"], "Owner's");
  EXPECT_EQ(run(b->from("garden_layers").select("garden_id").execute()).size(), 1u);
  EXPECT_EQ(run(b->from("notes").select("title").execute()), Json::array({{{"title", "Owner's note"}}}));
  // The owner still writes notes and memberships of the own garden.
  EXPECT_NO_THROW(run(b->from("notes").insert({{"title", "Again"}, {"gardenPlant_id", plantId}}).execute()));
}

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/services/release_notes_service.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

namespace {

void insertAsService(EmbeddedBackend& b, const std::string& table, Json rows) {
  CallContext service;
  service.service = true;
  QuerySpec spec;
  spec.table = table;
  spec.action = QuerySpec::Action::insert;
  spec.values = std::move(rows);
  b.query(service, spec);
}

}  // namespace

// The release notes are read over the backend client: the newest published release for the
// platform, with its notes in the user's language.
TEST(ReleaseTables, NotesOfTheNewestPublishedReleaseComeOverTheBackendClient) {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  declareEmbeddedBackendTables(*backend);
  insertAsService(*backend, "app_releases",
                  Json::array({{{"id", 1}, {"version", "2.5.0"}, {"build_number", 120}, {"version_key", 20500120},
                                {"is_published", true}, {"platforms", {"android", "macos"}}},
                               {{"id", 2}, {"version", "2.6.0"}, {"build_number", 137}, {"version_key", 20600137},
                                {"is_published", true}, {"platforms", {"android"}}},
                               {{"id", 3}, {"version", "2.7.0"}, {"build_number", 140}, {"version_key", 20700140},
                                {"is_published", false}, {"platforms", {"android"}}}}));
  insertAsService(*backend, "app_releases_i18n",
                  Json::array({{{"release_id", 2}, {"lang", "en"}, {"title", "Spring"},
                                {"highlights", Json::array({{{"kind", "new"}, {"text", " Beds "}}})}},
                               {{"release_id", 2}, {"lang", "de"}, {"title", "Frühling"}}}));

  ReleaseNotesService service(std::make_shared<BackendReleaseNotesSource>(backend), time);
  auto notes = run(service.fetch("en"));
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->version, "2.6.0");
  EXPECT_EQ(notes->title, "Spring");
  ASSERT_EQ(notes->highlights.size(), 1u);
  EXPECT_EQ(notes->highlights[0], (ReleaseHighlight{"new", "Beds"}));

  // Nobody but the service writes releases.
  EXPECT_THROW(run(backend->from("app_releases").insert({{"version", "9.9.9"}}).execute()), BackendException);
}

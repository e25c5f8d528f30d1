#include <gtest/gtest.h>

#include "app/services/release_notes_service.h"
#include "platform/json/json.h"

namespace grv {
namespace {

TEST(AppVersionSupport, ComparesWithTheMinimumVersion) {
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"2.0.0+105", false},     {"  2.0.0+105  ", false}, {"2.0.1", false},  {"3.0.0+1", false},
      {"2.0.0-beta+200", false}, {"2.0.0.9+105", false},  {"2.0.0+106-rc", false},
      {"2.0.0", true},          {"2.0", true},            {"2.0.0+abc", true}, {"v2.0.0+105", true},
      {"", true},               {std::nullopt, true},     {"1.9.9+999", true}, {"2.0.0+104", true},
  };
  for (const auto& [version, older] : cases) {
    EXPECT_EQ(AppVersionSupport::isOlderThan(version), older) << version.value_or("<none>");
  }
  EXPECT_EQ(AppVersionSupport::parse(std::string("2.1")), (std::array<std::int64_t, 4>{2, 1, 0, 0}));
}

Json row(Json i18n, Json build = 105) {
  return Json{{"version", "2.1.0"}, {"build_number", build}, {"version_key", "0002.0001"}, {"app_releases_i18n", i18n}};
}

TEST(ReleaseNotes, ChoosesTheLanguageWithFallbacksAndCleansHighlights) {
  Json de = {{"lang", "de"}, {"title", "Neu"},
             {"highlights", Json::array({Json{{"kind", "new"}, {"text", " Karte "}}, Json{{"text", "   "}},
                                          Json{{"kind", "fixed"}}, Json{{"text", 42}}, "not an object"})}};
  auto notes = ReleaseNotesService::parse(row(Json::array({de, 7})), "fr");
  ASSERT_TRUE(notes && *notes);
  EXPECT_EQ((*notes)->version, "2.1.0");
  EXPECT_EQ((*notes)->title, "Neu");
  EXPECT_EQ((*notes)->highlights, (std::vector<ReleaseHighlight>{{"new", "Karte"}, {"improved", "42"}}));

  Json en = {{"lang", "en"}, {"title", "New"}};
  EXPECT_EQ((*ReleaseNotesService::parse(row(Json::array({de, en})), "fr"))->title, "New");
  EXPECT_EQ((*ReleaseNotesService::parse(row(Json::array({de, en})), "de"))->title, "Neu");
  auto none = *ReleaseNotesService::parse(row(Json::array({Json{{"lang", "it"}, {"title", "Nuovo"}}})), "fr");
  EXPECT_EQ(none->title, std::nullopt);
  EXPECT_TRUE(none->highlights.empty());

  EXPECT_FALSE(ReleaseNotesService::parse(row(Json::array(), "105"), "en"));  // build number as text
  EXPECT_FALSE(ReleaseNotesService::parse(Json{{"version", 2}}, "en"));
  EXPECT_EQ(*ReleaseNotesService::parse(Json{{"title", "x"}}, "en"), std::nullopt);
}

struct FakeSource : ReleaseNotesSource {
  std::function<Task<Json>(Query)> answer;
  std::optional<Query> asked;
  Task<Json> select(Query q) override {
    asked = q;
    return answer(q);
  }
};

std::optional<ReleaseNotes> runFetch(FakeScheduler& time, ReleaseNotesService& service, std::string lang,
                                     std::chrono::seconds wait = std::chrono::seconds(0)) {
  auto done = std::make_shared<bool>(false);
  auto result = std::make_shared<std::optional<ReleaseNotes>>();
  spawnFn([&service, lang, done, result]() -> Task<void> {
    *result = co_await service.fetch(lang);
    *done = true;
  });
  time.advance(wait);
  EXPECT_TRUE(*done);
  return *result;
}

TEST(ReleaseNotes, FetchAsksForTheNewestPublishedReleaseAndAnswersNoneOnAnyFailure) {
  FakeScheduler time;
  auto source = std::make_shared<FakeSource>();
  ReleaseNotesService service(source, time);

  source->answer = [](ReleaseNotesSource::Query) -> Task<Json> {
    co_return Json::array({row(Json::array({Json{{"lang", "en"}, {"title", "New"}}}))});
  };
  auto notes = runFetch(time, service, "en");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->title, "New");
  ASSERT_TRUE(source->asked);
  EXPECT_EQ(source->asked->select, "version, build_number, version_key, app_releases_i18n(lang, title, highlights)");
  EXPECT_EQ(source->asked->platform, "android");
  EXPECT_EQ(source->asked->limit, 1);

  source->answer = [](ReleaseNotesSource::Query) -> Task<Json> { co_return Json::array(); };
  EXPECT_EQ(runFetch(time, service, "en"), std::nullopt);

  source->answer = [](ReleaseNotesSource::Query) -> Task<Json> {
    throw std::runtime_error("statusCode: 503");
    co_return Json();
  };
  EXPECT_EQ(runFetch(time, service, "en"), std::nullopt);

  source->answer = [](ReleaseNotesSource::Query) -> Task<Json> {
    co_return Json::array({Json{{"version", "2"}, {"build_number", "x"}}});
  };
  EXPECT_EQ(runFetch(time, service, "en"), std::nullopt);
}

TEST(ReleaseNotes, AQueryThatDoesNotAnswerEndsInNoneAfterEightSeconds) {
  FakeScheduler time;
  auto source = std::make_shared<FakeSource>();
  ReleaseNotesService service(source, time);
  auto finished = std::make_shared<bool>(false);
  source->answer = [&time, finished](ReleaseNotesSource::Query) -> Task<Json> {
    co_await delay(time, std::chrono::seconds(30));
    *finished = true;  // the query itself is not cancelled
    co_return Json::array({row(Json::array())});
  };
  auto done = std::make_shared<bool>(false);
  spawnFn([&service, done]() -> Task<void> {
    EXPECT_EQ(co_await service.fetch("en"), std::nullopt);
    *done = true;
  });
  time.advance(std::chrono::milliseconds(7999));
  EXPECT_FALSE(*done);
  time.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(*done);
  time.advance(std::chrono::seconds(30));
  EXPECT_TRUE(*finished);
}

}  // namespace
}  // namespace grv

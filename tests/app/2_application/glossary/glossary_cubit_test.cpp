// The glossary page's articles and search.
#include "app/2_application/glossary/glossary_cubit.h"

#include <gtest/gtest.h>

#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;

class GlossaryRepoFake final : public GlossaryRepository {
 public:
  std::vector<bool> refreshes;
  std::vector<Completion<GlossaryResult>> answers;
  void all(bool refresh, Completion<GlossaryResult> done) override {
    refreshes.push_back(refresh);
    answers.push_back(std::move(done));
  }
};

GlossaryArticle glossaryEntry(std::string slug, std::string category, std::string titleEn, std::string titleDe,
                              std::string summaryEn = "") {
  GlossaryArticle a;
  a.slug = std::move(slug);
  a.category = std::move(category);
  a.title = LanguageMap{{"en", std::move(titleEn)}, {"de", std::move(titleDe)}};
  if (!summaryEn.empty()) a.summary = LanguageMap{{"en", std::move(summaryEn)}};
  return a;
}

std::vector<GlossaryArticle> glossarySample() {
  return {glossaryEntry("swale", "water", "Swale", "Wasserrinne", "A ditch on contour"),
          glossaryEntry("keyline", "water", "Keyline design", "Keyline"),
          glossaryEntry("hugelkultur", "soil", "Mound bed", "Hügelbeet"),
          glossaryEntry("mulch", "soil", "Mulch", "Mulch", "Covers the soil")};
}

// category: slugs, for comparing groupings.
std::vector<std::pair<std::string, std::vector<std::string>>> slugsOf(const std::vector<GlossaryGroup>& groups) {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (const auto& [category, articles] : groups) {
    std::vector<std::string> slugs;
    for (const auto& a : articles) slugs.push_back(a.slug);
    out.emplace_back(category, std::move(slugs));
  }
  return out;
}

TEST(GlossaryState, MatchingArticlesAreGroupedByCategoryInTheOrderLoaded) {
  GlossaryState state;
  state.articles = glossarySample();
  using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;
  struct Case {
    const char* query;
    const char* language;
    Groups groups;
  };
  const std::vector<Case> cases = {
      {"", "en", {{"water", {"swale", "keyline"}}, {"soil", {"hugelkultur", "mulch"}}}},
      {"   ", "en", {{"water", {"swale", "keyline"}}, {"soil", {"hugelkultur", "mulch"}}}},
      {"hugel", "en", {{"soil", {"hugelkultur"}}}},          // only in the slug
      {" HÜGEL ", "de", {{"soil", {"hugelkultur"}}}},        // title in that language, any case
      {"contour", "en", {{"water", {"swale"}}}},             // the summary
      {"SOIL", "de", {{"soil", {"mulch"}}}},                 // the English summary stands in
      {"wasser", "en", {}},                                  // the German title is not the English one
      {"key", "de", {{"water", {"keyline"}}}},
  };
  for (const auto& c : cases) {
    state.query = c.query;
    EXPECT_EQ(slugsOf(state.grouped(c.language)), c.groups) << "'" << c.query << "' in " << c.language;
  }
}

TEST(GlossaryCubit, LoadingShowsTheArticlesAndAFailureThatTheNextChangeClears) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<GlossaryRepoFake>();
  auto cubit = std::make_shared<GlossaryCubit>(repo);
  EXPECT_TRUE(cubit->state().loading);

  auto failing = cubit->load();
  repo->answers[0](fail(DBFailure::unexpectedWithMessage("relation does not exist")));
  finish(time, std::move(failing));
  EXPECT_FALSE(cubit->state().loading);
  ASSERT_TRUE(cubit->state().failure);
  EXPECT_EQ(cubit->state().failure->text(), "relation does not exist");
  cubit->search("mulch");
  EXPECT_FALSE(cubit->state().failure) << "a search clears the failure";
  EXPECT_EQ(cubit->state().query, "mulch");

  auto refreshed = cubit->load(/*refresh=*/true);
  EXPECT_TRUE(cubit->state().loading);
  repo->answers[1](glossarySample());
  finish(time, std::move(refreshed));
  EXPECT_EQ(repo->refreshes, (std::vector<bool>{false, true}));
  EXPECT_FALSE(cubit->state().loading);
  EXPECT_EQ(cubit->state().articles.size(), 4u);
  EXPECT_EQ(slugsOf(cubit->state().grouped("en")),
            (std::vector<std::pair<std::string, std::vector<std::string>>>{{"soil", {"mulch"}}}));

  // A failed refresh keeps the articles shown.
  auto again = cubit->load(true);
  repo->answers[2](fail(DBFailure::unexpected()));
  finish(time, std::move(again));
  EXPECT_EQ(cubit->state().articles.size(), 4u);
  EXPECT_TRUE(cubit->state().failure);
  cubit->close();
  installScheduler(nullptr);
}

TEST(GlossaryCubit, AHolderClosedWhileLoadingPublishesNothing) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<GlossaryRepoFake>();
  auto cubit = std::make_shared<GlossaryCubit>(repo);
  auto load = cubit->load();
  const GlossaryState before = cubit->state();
  cubit->close();
  repo->answers[0](glossarySample());
  finish(time, std::move(load));
  EXPECT_EQ(cubit->state(), before);
  EXPECT_TRUE(cubit->state().articles.empty());
  installScheduler(nullptr);
}

}  // namespace
}  // namespace grv

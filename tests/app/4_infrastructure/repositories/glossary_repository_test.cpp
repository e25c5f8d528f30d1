// The glossary articles over the embedded backend: read once, kept, refreshed on request.
#include "app/4_infrastructure/repositories/glossary_repository_impl.h"

#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "tests/log_capture_support.h"

namespace grv {
namespace {

using grv::testing::runTask;

void addGlossaryRows(EmbeddedBackend& backend, Json rows) {
  CallContext service;
  service.service = true;
  QuerySpec spec;
  spec.table = "glossary_articles";
  spec.action = QuerySpec::Action::insert;
  spec.values = std::move(rows);
  backend.query(service, spec);
}

Json glossaryRow(const char* slug, Json category, Json sort) {
  return {{"slug", slug}, {"category", std::move(category)}, {"sort", std::move(sort)},
          {"title", {{"en", std::string("Title of ") + slug}}}, {"related", Json::array({"mulch"})}};
}

std::vector<std::string> glossarySlugs(const GlossaryResult& result) {
  std::vector<std::string> slugs;
  if (result)
    for (const auto& a : *result) slugs.push_back(a.slug);
  return slugs;
}

struct GlossaryRepositoryFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  std::shared_ptr<GlossaryRepositoryImpl> repo;
  void SetUp() override {
    declareEmbeddedBackendTables(*backend);
    repo = std::make_shared<GlossaryRepositoryImpl>(backend);
  }
  GlossaryResult all(bool refresh = false) { return runTask(repo->allTask(refresh), &time); }
};

TEST_F(GlossaryRepositoryFixture, EveryoneReadsTheArticlesByCategoryThenSortBothDescendingAndTheListIsKept) {
  addGlossaryRows(*backend, Json::array({glossaryRow("swale", "water", 1), glossaryRow("keyline", "water", 2),
                                         glossaryRow("mulch", "soil", 5), glossaryRow("compost", "soil", nullptr)}));
  // Nobody is signed in: the glossary is readable without a session.
  const GlossaryResult first = all();
  EXPECT_EQ(glossarySlugs(first), (std::vector<std::string>{"keyline", "swale", "mulch", "compost"}));
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)[0].titleIn("en"), "Title of keyline");
  EXPECT_EQ((*first)[0].related, std::vector<std::string>{"mulch"});

  addGlossaryRows(*backend, Json::array({glossaryRow("pond", "water", 3)}));
  EXPECT_EQ(glossarySlugs(all()).size(), 4u) << "the kept list, without a query";
  EXPECT_EQ(glossarySlugs(all(/*refresh=*/true)).front(), "pond");

  EXPECT_THROW(runTask(backend->from("glossary_articles").insert({{"slug", "x"}}).execute(), &time), BackendException)
      << "only the service writes the glossary";
}

TEST_F(GlossaryRepositoryFixture, AFailedReadGivesTheKeptListElseAFailureCarryingTheBackendsMessage) {
  CapturedLog log;
  backend->failNext("glossary_articles", 1,
                    BackendException::service(500, "42P01", "relation \"glossary_articles\" does not exist"));
  const GlossaryResult refused = all();
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().is(DBFailure::Kind::UnexpectedWithMessageFailure));
  EXPECT_EQ(refused.error().text(), "relation \"glossary_articles\" does not exist");
  ASSERT_EQ(log.matching("GlossaryRepository.all failed").size(), 1u);
  EXPECT_EQ(log.matching("GlossaryRepository.all failed")[0].level, LogLevel::error);

  backend->setUnreachable(true);
  const GlossaryResult offline = all();
  ASSERT_FALSE(offline);
  EXPECT_TRUE(offline.error().is(DBFailure::Kind::UnexpectedFailure)) << "no answer is not the backend's message";

  backend->setUnreachable(false);
  addGlossaryRows(*backend, Json::array({glossaryRow("mulch", "soil", 1)}));
  EXPECT_EQ(glossarySlugs(all()), std::vector<std::string>{"mulch"});
  backend->setUnreachable(true);
  EXPECT_EQ(glossarySlugs(all(/*refresh=*/true)), std::vector<std::string>{"mulch"}) << "a failed refresh keeps the list";
}

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include "app/4_infrastructure/datasources/content_translation_remote_data_source.h"
#include "app/4_infrastructure/repositories/content_translation_repository_impl.h"
#include "app/4_infrastructure/repositories/plant_services_support.h"

using namespace grv;
using grv::plantservicetest::functionAnswer;
using grv::plantservicetest::PlantServices;

namespace {

using TranslationResult = ContentTranslationRepositoryImpl::TranslationResult;

// The backend's data source, counting the lookup queries and the ids of each.
class CountingTranslationSource final : public ContentTranslationRemoteDataSource {
 public:
  using ContentTranslationRemoteDataSource::ContentTranslationRemoteDataSource;
  Task<std::map<std::string, ContentTranslation>> fetchStored(std::vector<std::string> ids, TranslatableSource source,
                                                               std::string language) override {
    queries.push_back(std::string(toCode(source)) + ":" + language + ":" + std::to_string(ids.size()));
    auto found = co_await ContentTranslationRemoteDataSource::fetchStored(std::move(ids), source, std::move(language));
    co_return found;
  }
  std::vector<std::string> queries;
};

struct TranslationFixture : PlantServices {
  std::shared_ptr<CountingTranslationSource> source = std::make_shared<CountingTranslationSource>(backend);
  std::shared_ptr<ContentTranslationRepositoryImpl> repo =
      std::make_shared<ContentTranslationRepositoryImpl>(source, &time);
  int calls = 0;
  Json lastBody;

  TranslationFixture() { as("ben@example.org"); }

  // The function answers `status` and `data` for every call.
  void functionAnswers(int status, Json data) {
    answer("translate-content", [this, status, data](EmbeddedBackend&, const CallContext&, const Json& body) {
      ++calls;
      lastBody = body;
      return functionAnswer(status, data);
    });
  }
  void stored(const std::string& type, const std::string& id, const std::string& lang, const std::string& body) {
    insert("content_translations",
           {{"source_type", type}, {"source_id", id}, {"lang", lang}, {"source_lang", "de"}, {"body", body}});
  }
  TranslationResult translate(TranslatableSource source, const std::string& id, const std::string& lang = "en") {
    return await<TranslationResult>([&](auto done) { repo->translate(source, id, lang, std::move(done)); });
  }

  // Asks for every lookup at once, lets the gathering window pass and waits for all answers.
  std::vector<std::optional<ContentTranslation>> lookUp(
      const std::vector<std::pair<TranslatableSource, std::string>>& keys, const std::string& lang = "en") {
    std::vector<std::optional<ContentTranslation>> results(keys.size());
    std::size_t answered = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      repo->lookupStored(keys[i].first, keys[i].second, lang, [&results, &answered, i](auto r) {
        results[i] = std::move(r);
        ++answered;
      });
    spinUntil([&] { return answered == keys.size(); }, std::chrono::milliseconds(10));
    return results;
  }
};

std::vector<std::pair<TranslatableSource, std::string>> comments(int from, int count) {
  std::vector<std::pair<TranslatableSource, std::string>> out;
  for (int i = from; i < from + count; ++i) out.emplace_back(TranslatableSource::comment, std::to_string(i));
  return out;
}

}  // namespace

TEST(ContentTranslationRepository, OneServerCallPerContentAndLanguage) {
  TranslationFixture f;
  f.functionAnswers(200, Json::parse(R"({"ok": true, "title": "Hi", "body": "  Hello  ", "source_lang": "de"})"));

  // two views ask at the same time: one call, one result
  std::vector<TranslationResult> results;
  for (int i = 0; i < 2; ++i)
    f.repo->translate(TranslatableSource::comment, "812", "en", [&results](TranslationResult r) { results.push_back(r); });
  f.spinUntil([&] { return results.size() == 2; });
  EXPECT_EQ(f.calls, 1);
  EXPECT_EQ(f.lastBody, Json::parse(R"({"source_type": "comment", "source_id": "812", "target_lang": "en"})"));
  const ContentTranslation expected{"Hi", "Hello", "de", false};
  ASSERT_TRUE(results[0] && results[1]);
  EXPECT_EQ(*results[0], expected);
  EXPECT_EQ(*results[1], expected);

  // later: from the memory, no call
  EXPECT_EQ(f.translate(TranslatableSource::comment, "812"), TranslationResult(expected));
  EXPECT_EQ(f.calls, 1);
  EXPECT_EQ(f.repo->recall(TranslatableSource::comment, "812", "en"),
            (ContentTranslationMemory{ContentTranslationMemoryKind::done, expected}));
  EXPECT_EQ(f.repo->recall(TranslatableSource::note, "812", "en").kind, ContentTranslationMemoryKind::none);
  // another language or source is another content
  f.translate(TranslatableSource::note, "812");
  f.translate(TranslatableSource::comment, "812", "fr");
  EXPECT_EQ(f.calls, 3);
}

TEST(ContentTranslationRepository, AnswersAndRefusalsGiveTranslationsOrReasons) {
  struct Case {
    const char* name;
    int status;
    const char* data;
    TranslationResult expected;
  };
  const Case cases[] = {
      {"same language", 200, R"({"ok": true, "same_language": true, "source_lang": "en", "body": "x"})",
       ContentTranslation{std::nullopt, "", "en", true}},
      {"answer as text", 200, R"("{\"ok\": true, \"body\": \"Hallo\"}")", ContentTranslation{std::nullopt, "Hallo", std::nullopt, false}},
      {"refused in the answer", 200, R"({"ok": false, "error": "guest"})", fail(TranslationErrorReason::guest)},
      {"user limit", 200, R"({"ok": false, "error": "user_limit"})", fail(TranslationErrorReason::dailyLimit)},
      {"global limit", 403, R"({"error": "global_limit"})", fail(TranslationErrorReason::dailyLimit)},
      {"not found word", 400, R"({"error": "not_found"})", fail(TranslationErrorReason::notFound)},
      {"429 without a word", 429, R"({"message": "slow down"})", fail(TranslationErrorReason::dailyLimit)},
      {"404", 404, R"({})", fail(TranslationErrorReason::notFound)},
      {"500", 500, R"({"error": "boom"})", fail(TranslationErrorReason::unknown)},
      {"503 unavailable", 503, R"({"error": "unavailable"})", fail(TranslationErrorReason::unknown)},
  };
  int id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TranslationFixture f;
    f.functionAnswers(c.status, Json::parse(c.data));
    EXPECT_EQ(f.translate(TranslatableSource::storyReply, std::to_string(++id)), c.expected);
  }

  TranslationFixture offline;
  offline.backend->setUnreachable(true);
  EXPECT_EQ(offline.translate(TranslatableSource::note, "1"), TranslationResult(fail(TranslationErrorReason::offline)));
}

TEST(ContentTranslationRepository, ATranslationThatTakesTooLongIsOffline) {
  TranslationFixture f;
  // a function that never answers within the time limit: its answer waits for a reply that
  // comes only after 30 s of the fake clock
  auto never = std::make_shared<Completer<ContentTranslation>>();
  class SlowSource final : public ContentTranslationRemoteDataSource {
   public:
    SlowSource(std::shared_ptr<BackendClient> c, std::shared_ptr<Completer<ContentTranslation>> w)
        : ContentTranslationRemoteDataSource(std::move(c)), wait_(std::move(w)) {}
    Task<ContentTranslation> translate(TranslatableSource, std::string, std::string) override {
      auto t = co_await wait_->future();
      co_return t;
    }
    std::shared_ptr<Completer<ContentTranslation>> wait_;
  };
  auto repo = std::make_shared<ContentTranslationRepositoryImpl>(std::make_shared<SlowSource>(f.backend, never), &f.time);
  std::optional<TranslationResult> result;
  repo->translate(TranslatableSource::comment, "1", "en", [&result](TranslationResult r) { result = r; });
  EXPECT_EQ(repo->recall(TranslatableSource::comment, "1", "en").kind, ContentTranslationMemoryKind::running);
  f.spinUntil([&] { return result.has_value(); }, std::chrono::seconds(5));
  EXPECT_EQ(*result, TranslationResult(fail(TranslationErrorReason::offline)));
  EXPECT_EQ(repo->recall(TranslatableSource::comment, "1", "en").kind, ContentTranslationMemoryKind::none);
  never->complete(ContentTranslation{});
}

TEST(ContentTranslationRepository, LookupsInOneWindowAreBatchedBySourceLanguageAndHundreds) {
  TranslationFixture f;
  f.stored("comment", "7", "en", " Seven ");
  f.stored("comment", "240", "en", "Two hundred forty");
  f.stored("note", "7", "en", "A note");
  f.stored("comment", "7", "fr", "Sept");

  auto keys = comments(1, 250);
  keys.emplace_back(TranslatableSource::note, "7");
  keys.emplace_back(TranslatableSource::note, "8");
  keys.emplace_back(TranslatableSource::comment, "7");  // the same key again: one lookup
  const auto results = f.lookUp(keys);
  EXPECT_EQ(f.source->queries,
            (std::vector<std::string>{"comment:en:100", "comment:en:100", "comment:en:50", "note:en:2"}));
  ASSERT_TRUE(results[6].has_value());
  EXPECT_EQ(results[6]->body, "Seven");
  EXPECT_EQ(results[6]->sourceLanguage, "de");
  EXPECT_TRUE(results[239].has_value());
  EXPECT_FALSE(results[0].has_value());
  EXPECT_EQ(results[250]->body, "A note");
  EXPECT_FALSE(results[251].has_value());
  EXPECT_EQ(results[252]->body, "Seven");

  // known translations and known absences ask nothing; a lookup also fills the memory
  f.source->queries.clear();
  const auto again = f.lookUp({{TranslatableSource::comment, "7"}, {TranslatableSource::comment, "1"}});
  EXPECT_TRUE(f.source->queries.empty());
  EXPECT_EQ(again[0]->body, "Seven");
  EXPECT_FALSE(again[1].has_value());
  EXPECT_EQ(f.repo->recall(TranslatableSource::comment, "7", "en").kind, ContentTranslationMemoryKind::done);

  // a translation stored later for a key known as missing is found by translating it
  f.functionAnswers(200, Json::parse(R"({"ok": true, "body": "One"})"));
  f.translate(TranslatableSource::comment, "1");
  EXPECT_EQ(f.lookUp({{TranslatableSource::comment, "1"}})[0]->body, "One");
  EXPECT_TRUE(f.source->queries.empty());
}

TEST(ContentTranslationRepository, AFailedLookupQueryAnswersNoneAndIsAskedAgain) {
  TranslationFixture f;
  f.stored("comment", "3", "en", "Three");
  f.backend->failNext("content_translations", 1);
  auto first = f.lookUp(comments(1, 150));
  EXPECT_EQ(f.source->queries, (std::vector<std::string>{"comment:en:100", "comment:en:50"}));
  EXPECT_FALSE(first[2].has_value());  // its chunk failed
  EXPECT_FALSE(first[119].has_value());

  // the failed chunk's keys are asked for again; the other chunk's absences are known
  f.source->queries.clear();
  auto second = f.lookUp(
      {{TranslatableSource::comment, "3"}, {TranslatableSource::comment, "50"}, {TranslatableSource::comment, "120"}});
  EXPECT_EQ(f.source->queries, (std::vector<std::string>{"comment:en:2"}));
  EXPECT_EQ(second[0]->body, "Three");
  EXPECT_FALSE(second[1].has_value());
  EXPECT_FALSE(second[2].has_value());
}

TEST(ContentTranslationRepository, TheMemoryKeepsTheLatest300Translations) {
  TranslationFixture f;
  f.functionAnswers(200, Json::parse(R"({"ok": true, "body": "x"})"));
  for (int i = 1; i <= 301; ++i) f.translate(TranslatableSource::comment, std::to_string(i));
  EXPECT_EQ(f.calls, 301);
  EXPECT_EQ(f.repo->recall(TranslatableSource::comment, "1", "en").kind, ContentTranslationMemoryKind::none);
  EXPECT_EQ(f.repo->recall(TranslatableSource::comment, "2", "en").kind, ContentTranslationMemoryKind::done);
  EXPECT_EQ(f.repo->recall(TranslatableSource::comment, "301", "en").kind, ContentTranslationMemoryKind::done);
  f.translate(TranslatableSource::comment, "1");
  EXPECT_EQ(f.calls, 302);
}

// Translating one piece of user content on the reader's request.
#include "app/2_application/content_translation/content_translation_cubit.h"

#include <gtest/gtest.h>

#include "platform/i18n/translations.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using Status = ContentTranslationStatus;

class TranslationsRepoFake final : public ContentTranslationRepository {
 public:
  ContentTranslationMemory memory;
  std::vector<std::string> requests;  // "translate:<id>", "lookup:<id>"
  std::vector<Completion<Result<ContentTranslation, TranslationErrorReason>>> translations;
  std::vector<Completion<std::optional<ContentTranslation>>> lookups;

  void translate(TranslatableSource source, std::string contentId, std::string language,
                 Completion<Result<ContentTranslation, TranslationErrorReason>> done) override {
    requests.push_back("translate:" + std::string(toCode(source)) + ":" + contentId + ":" + language);
    translations.push_back(std::move(done));
  }
  void lookupStored(TranslatableSource, std::string contentId, std::string,
                    Completion<std::optional<ContentTranslation>> done) override {
    requests.push_back("lookup:" + contentId);
    lookups.push_back(std::move(done));
  }
  ContentTranslationMemory recall(TranslatableSource, const std::string&, const std::string&) const override {
    return memory;
  }
};

ContentTranslation translationOf(std::string body, bool sameLanguage = false) {
  ContentTranslation t;
  t.body = std::move(body);
  t.sourceLanguage = "de";
  t.sameLanguage = sameLanguage;
  return t;
}

struct ContentTranslationFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<TranslationsRepoFake> repo = std::make_shared<TranslationsRepoFake>();
  std::shared_ptr<ContentTranslationCubit> cubit;
  void SetUp() override {
    time.install();
    cubit = std::make_shared<ContentTranslationCubit>(repo);
  }
  void TearDown() override {
    cubit->close();
    installScheduler(nullptr);
  }
  Task<void> press() { return cubit->translate(TranslatableSource::comment, "c1", "en"); }
  Task<void> resume() { return cubit->resume(TranslatableSource::comment, "c1", "en"); }
  const ContentTranslationState& state() const { return cubit->state(); }
};

TEST_F(ContentTranslationFixture, ATranslationAnotherViewFetchedShowsAtOnceWithoutARequest) {
  repo->memory.kind = ContentTranslationMemoryKind::done;
  repo->memory.translation = translationOf("Hello");
  finish(time, resume());
  EXPECT_EQ(state().status, Status::translated);
  EXPECT_EQ(state().translation->body, "Hello");
  EXPECT_TRUE(repo->requests.empty());
}

TEST_F(ContentTranslationFixture, ARunningRequestIsJoinedOnResume) {
  repo->memory.kind = ContentTranslationMemoryKind::running;
  auto resumed = resume();
  EXPECT_EQ(state().status, Status::loading);
  ASSERT_EQ(repo->requests, (std::vector<std::string>{"translate:comment:c1:en"}));
  repo->translations[0](translationOf("Hello"));
  finish(time, std::move(resumed));
  EXPECT_EQ(state().status, Status::translated);
}

TEST_F(ContentTranslationFixture, AStoredTranslationShowsAfterTheLookupUnlessTheUserActedFirst) {
  auto resumed = resume();
  EXPECT_EQ(repo->requests, (std::vector<std::string>{"lookup:c1"}));
  repo->lookups[0](translationOf("Stored"));
  finish(time, std::move(resumed));
  EXPECT_EQ(state().status, Status::translated);
  EXPECT_EQ(state().translation->body, "Stored");

  // Nothing stored: the text stays as written.
  auto other = std::make_shared<ContentTranslationCubit>(repo);
  auto nothing = other->resume(TranslatableSource::note, "n1", "en");
  repo->lookups[1](std::nullopt);
  finish(time, std::move(nothing));
  EXPECT_EQ(other->state(), ContentTranslationState{});

  // The user pressed translate before the lookup answered: the lookup changes nothing.
  auto third = std::make_shared<ContentTranslationCubit>(repo);
  auto lookingUp = third->resume(TranslatableSource::note, "n2", "en");
  auto pressed = third->translate(TranslatableSource::note, "n2", "en");
  repo->lookups[2](translationOf("Stored"));
  finish(time, std::move(lookingUp));
  EXPECT_EQ(third->state().status, Status::loading);
  repo->translations[0](fail(TranslationErrorReason::offline));
  finish(time, std::move(pressed));
  EXPECT_EQ(third->state().status, Status::idle);
  EXPECT_EQ(third->state().error, TranslationErrorReason::offline);
  other->close();
  third->close();
}

TEST_F(ContentTranslationFixture, PressingTwiceMakesOneRequestAndTheTextAsWrittenSwitchesBackWithoutOne) {
  auto first = press();
  auto second = press();
  finish(time, std::move(second));
  EXPECT_EQ(repo->requests.size(), 1u) << "the second press finds the status loading";
  repo->translations[0](translationOf("Hello"));
  finish(time, std::move(first));
  EXPECT_EQ(state().status, Status::translated);

  cubit->showOriginal();
  EXPECT_TRUE(state().showOriginal);
  finish(time, press());
  EXPECT_FALSE(state().showOriginal);
  EXPECT_EQ(state().status, Status::translated);
  EXPECT_EQ(repo->requests.size(), 1u);
}

TEST_F(ContentTranslationFixture, TextInTheReadersLanguageEndsInSameLanguageAndALaterPressAsksAgain) {
  auto first = press();
  repo->translations[0](translationOf("Hallo", /*sameLanguage=*/true));
  finish(time, std::move(first));
  EXPECT_EQ(state().status, Status::sameLanguage);
  auto again = press();
  EXPECT_EQ(repo->requests.size(), 2u);
  repo->translations[1](translationOf("Hallo", true));
  finish(time, std::move(again));
  EXPECT_EQ(state().status, Status::sameLanguage);
}

TEST_F(ContentTranslationFixture, ARefusalLeavesIdleWithItsReasonUntilTheViewClearsIt) {
  auto pressed = press();
  repo->translations[0](fail(TranslationErrorReason::dailyLimit));
  finish(time, std::move(pressed));
  EXPECT_EQ(state().status, Status::idle);
  EXPECT_EQ(state().error, TranslationErrorReason::dailyLimit);
  EXPECT_FALSE(state().translation);
  cubit->clearError();
  EXPECT_EQ(state().status, Status::idle);
  EXPECT_EQ(state().error, std::nullopt);

  // The next request clears an error as it starts.
  auto retried = press();
  repo->translations[1](fail(TranslationErrorReason::guest));
  finish(time, std::move(retried));
  auto once = press();
  EXPECT_EQ(state().error, std::nullopt);
  repo->translations[2](translationOf("Hello"));
  finish(time, std::move(once));
}

TEST_F(ContentTranslationFixture, AHolderClosedWhileTranslatingPublishesNothing) {
  int states = 0;
  auto pressed = press();
  auto sub = cubit->stream().listen([&states](const ContentTranslationState&) { ++states; });
  cubit->close();
  repo->translations[0](translationOf("Late"));
  finish(time, std::move(pressed));
  EXPECT_EQ(states, 0);
  EXPECT_EQ(state().status, Status::loading);
}

TEST(ContentTranslationMessages, EachRefusalHasAnEnglishMessage) {
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  for (auto reason : {TranslationErrorReason::dailyLimit, TranslationErrorReason::guest, TranslationErrorReason::notFound,
                      TranslationErrorReason::offline, TranslationErrorReason::unknown}) {
    const std::string key(translationErrorMessageKey(reason));
    EXPECT_TRUE(translations().has(key)) << key;
  }
  EXPECT_TRUE(translations().has("tTRANSLATE_SAME_LANGUAGE"));
}

}  // namespace
}  // namespace grv

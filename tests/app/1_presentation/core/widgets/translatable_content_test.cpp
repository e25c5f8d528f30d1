// Translatable content: when the link is offered, what a translation shows, and the messages for
// the backend's answers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <deque>

#include "app/1_presentation/core/widgets/translatable_content.h"
#include "event_loop_support.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"

namespace grv {
namespace {

// Answers each translation with the next scripted result; nothing is stored on the backend.
class ScriptedTranslations final : public ContentTranslationRepository {
 public:
  std::deque<Result<ContentTranslation, TranslationErrorReason>> answers;
  int requests = 0;

  void translate(TranslatableSource, std::string, std::string,
                 Completion<Result<ContentTranslation, TranslationErrorReason>> done) override {
    ++requests;
    auto answer = answers.empty() ? Result<ContentTranslation, TranslationErrorReason>(std::unexpected(TranslationErrorReason::unknown))
                                  : answers.front();
    if (!answers.empty()) answers.pop_front();
    done(std::move(answer));
  }
  void lookupStored(TranslatableSource, std::string, std::string, Completion<std::optional<ContentTranslation>> done) override {
    done(std::nullopt);
  }
  ContentTranslationMemory recall(TranslatableSource, const std::string&, const std::string&) const override { return {}; }
};

ContentTranslation translated(std::optional<std::string> title, std::string body, std::optional<std::string> language,
                              bool same = false) {
  ContentTranslation t;
  t.title = std::move(title);
  t.body = std::move(body);
  t.sourceLanguage = std::move(language);
  t.sameLanguage = same;
  return t;
}

class TranslatableContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(translations().loadFromAssets("en"));
    host.resize(400, 300);
    host.show();
  }

  TranslatableContent* make(std::optional<std::string> sourceId, std::optional<std::string> language,
                            std::optional<std::string> title = "Hallo", std::string body = "Guten Morgen") {
    auto cubit = std::make_shared<ContentTranslationCubit>(repo);
    auto* view = new TranslatableContent(
        TranslatableSource::comment, std::move(sourceId), std::move(language), std::move(title), std::move(body),
        [](const QString& t, const QString& b) { return new QLabel(t + "|" + b); }, content, cubit);
    view->show();
    QCoreApplication::processEvents();
    return view;
  }
  static QString shownText(TranslatableContent* view) { return static_cast<QLabel*>(view->content())->text(); }
  static QPushButton* link(TranslatableContent* view) { return view->findChild<QPushButton*>(); }
  static QString status(TranslatableContent* view) { return view->findChild<QLabel*>("translate.status")->text(); }
  void tap(TranslatableContent* view) {
    link(view)->click();
    spinUntil([] { return false; }, 20);
  }

  FakeScheduler time;
  QWidget* content = new QWidget;
  ui::OverlayHost host{content, time};
  std::shared_ptr<ScriptedTranslations> repo = std::make_shared<ScriptedTranslations>();
};

TEST_F(TranslatableContentTest, OffersTheLinkOnlyForContentThatMayBeInAnotherLanguage) {
  struct Case {
    const char* name;
    std::optional<std::string> sourceId;
    std::optional<std::string> language;
    bool offered;
  };
  const Case cases[] = {
      {"no source id", std::nullopt, "de", false},
      {"empty source id", "", "de", false},
      {"viewer's language in capitals and spaces", "c1", "  EN ", false},
      {"another language", "c1", "de", true},
      {"language unknown", "c1", std::nullopt, true},
  };
  for (const auto& c : cases) {
    auto* view = make(c.sourceId, c.language);
    EXPECT_EQ(view->offersTranslation(), c.offered) << c.name;
    EXPECT_EQ(view->linkLine() != nullptr && view->linkLine()->isVisible(), c.offered) << c.name;
    EXPECT_EQ(shownText(view), "Hallo|Guten Morgen") << c.name;
    if (c.offered) {
      EXPECT_EQ(link(view)->text(), "Translate") << c.name;
    }
    delete view;
  }
}

TEST_F(TranslatableContentTest, ShowsTheTranslationAndSwitchesBackToTheOriginal) {
  struct Case {
    const char* name;
    ContentTranslation translation;
    QString shown;
    QString label;
  };
  const Case cases[] = {
      {"from a known language", translated("Hello", "Good morning", "de"), "Hello|Good morning", "Translated from Deutsch"},
      {"empty title keeps the original", translated("  ", "Good morning", "DE"), "Hallo|Good morning", "Translated from Deutsch"},
      {"language outside the table", translated("Hello", "Good morning", "xx"), "Hello|Good morning", "Translated"},
      {"no source language", translated("Hello", "Good morning", std::nullopt), "Hello|Good morning", "Translated"},
  };
  for (const auto& c : cases) {
    repo->answers.push_back(c.translation);
    auto* view = make("c1", "de");
    tap(view);
    EXPECT_EQ(shownText(view), c.shown) << c.name;
    EXPECT_EQ(status(view), c.label) << c.name;
    EXPECT_EQ(link(view)->text(), "Show original") << c.name;
    const int asked = repo->requests;
    tap(view);
    EXPECT_EQ(shownText(view), "Hallo|Guten Morgen") << c.name;
    EXPECT_EQ(link(view)->text(), "Show translation") << c.name;
    tap(view);
    EXPECT_EQ(shownText(view), c.shown) << c.name;
    EXPECT_EQ(repo->requests, asked) << c.name;  // switching asks nobody
    delete view;
  }
}

TEST_F(TranslatableContentTest, ContentAlreadyInTheViewersLanguageDropsTheLinkWithOneMessage) {
  repo->answers.push_back(translated(std::nullopt, "Guten Morgen", "en", true));
  auto* view = make("c1", std::nullopt);
  tap(view);
  EXPECT_FALSE(view->linkLine()->isVisible());
  EXPECT_EQ(host.snackbarText(), "This text is already in your language.");
  EXPECT_EQ(shownText(view), "Hallo|Guten Morgen");
  delete view;
}

TEST_F(TranslatableContentTest, RefusalsAreShownOnceAndLeaveTheLinkReady) {
  struct Case {
    TranslationErrorReason reason;
    QString message;
  };
  const Case cases[] = {
      {TranslationErrorReason::dailyLimit, "You have reached today's limit of translations. Please try again tomorrow."},
      {TranslationErrorReason::guest, "Register for free to translate posts of other gardeners."},
      {TranslationErrorReason::notFound, "This text no longer exists and cannot be translated."},
      {TranslationErrorReason::offline, "This feature needs an internet connection."},
      {TranslationErrorReason::unknown, "The translation failed. Please try again later."},  // the friendly error
  };
  for (const auto& c : cases) {
    auto* view = make("c1", "de");
    for (int attempt = 0; attempt < 2; ++attempt) {
      host.hideSnackbar();
      repo->answers.push_back(std::unexpected(c.reason));
      tap(view);
      EXPECT_EQ(host.snackbarText(), c.message) << static_cast<int>(c.reason) << " attempt " << attempt;
      EXPECT_EQ(link(view)->text(), "Translate");
      EXPECT_EQ(shownText(view), "Hallo|Guten Morgen");
    }
    delete view;
  }
}

}  // namespace
}  // namespace grv

// The app rating dialog: no rating without a star, the last star tapped counts, every rating is
// stored once (a quick second tap finds the first running), four stars and up open the store
// page and fewer are thanked, a failed store keeps the dialog with its stars and comment.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>

#include "app/1_presentation/core/widgets/app_rating_dialog.h"
#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/4_infrastructure/repositories/app_feedback_repository_impl.h"
#include "platform/i18n/translations.h"
#include "tests/app/1_presentation/core/error_kit_support.h"

namespace grv {
namespace {

using errorkittest::ErrorKitPage;

constexpr const char* kStorePage = "https://store.example.org/grovanthel";

struct AppRatingFixture : ::testing::Test {
  ErrorKitPage page;
  std::vector<QString> opened;
  bool closed = false;

  void SetUp() override {
    setUrlOpenerForTesting([this](const QUrl& url) {
      opened.push_back(url.toString());
      return true;
    });
    page.signUp("rater@example.org");
  }
  void TearDown() override { setUrlOpenerForTesting({}); }
  void open() {
    AppRatingDialogOptions options;
    options.ratings = std::make_shared<AppFeedbackRepositoryImpl>(page.backend);
    options.storePageUrl = kStorePage;
    options.scheduler = &page.time;
    spawnFn([this, options]() -> Task<void> {
      co_await showAppRatingDialog(page.content, options);
      closed = true;
    });
    page.settle();
  }
  void star(int n) {
    page.find<QToolButton>(("app-rating.star." + std::to_string(n)).c_str())->click();
    page.settle();
  }
  QPushButton* submit() { return page.find<QPushButton>("app-rating.submit"); }
  QString stars() {
    QString out;
    for (int n = 1; n <= 5; ++n) {
      const QByteArray id = QByteArrayLiteral("app-rating.star.") + QByteArray::number(n);
      out += page.find<QToolButton>(id.constData())->text();
    }
    return out;
  }
};

TEST_F(AppRatingFixture, NoStarNoSubmitAndTheLastStarTappedCounts) {
  open();
  ASSERT_NE(submit(), nullptr);
  page.find<QPlainTextEdit>("app-rating.comment")->setPlainText("Only words");
  EXPECT_FALSE(submit()->isEnabled());
  star(3);
  EXPECT_EQ(stars(), QString::fromUtf8("★★★☆☆"));
  star(1);
  EXPECT_EQ(stars(), QString::fromUtf8("★☆☆☆☆"));
  EXPECT_TRUE(submit()->isEnabled());
}

TEST_F(AppRatingFixture, EveryRatingIsStoredOnceFourAndUpGoToTheStoreFewerAreThanked) {
  struct Case {
    int stars;
    bool toStore;
  };
  for (const Case c : {Case{3, false}, Case{4, true}, Case{5, true}, Case{1, false}}) {
    opened.clear();
    closed = false;
    open();
    star(c.stars);
    page.find<QPlainTextEdit>("app-rating.comment")->setPlainText("   ");
    submit()->click();
    submit()->click();  // a quick second tap finds the first submission running
    page.settle();
    EXPECT_TRUE(closed) << c.stars;
    EXPECT_EQ(opened, c.toStore ? std::vector<QString>{kStorePage} : std::vector<QString>{}) << c.stars;
    EXPECT_EQ(page.host.snackbarText(), c.toStore ? QString() : qtr("tRATING_THANKS_FEEDBACK")) << c.stars;
    page.host.hideSnackbar();
    const Json rows = page.rows("app_feedback");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()["stars"], c.stars);
    EXPECT_TRUE(rows.back()["comment"].is_null());
  }
  EXPECT_EQ(page.rows("app_feedback").size(), 4u);
}

TEST_F(AppRatingFixture, AFailedStoreKeepsTheDialogWithItsStarsAndComment) {
  open();
  star(2);
  page.find<QPlainTextEdit>("app-rating.comment")->setPlainText("The map is slow");
  page.backend->failNext("app_feedback", 1);
  submit()->click();
  page.settle();
  EXPECT_FALSE(closed);
  EXPECT_EQ(page.labelText("friendly-error.message"), qtr("tRATING_STORE_FAILED"));
  EXPECT_EQ(stars(), QString::fromUtf8("★★☆☆☆"));
  EXPECT_EQ(page.find<QPlainTextEdit>("app-rating.comment")->toPlainText(), "The map is slow");
  ASSERT_TRUE(submit()->isEnabled());
  EXPECT_TRUE(page.find<QPushButton>("app-rating.cancel")->isEnabled());
  submit()->click();
  page.settle();
  EXPECT_TRUE(closed);
  const Json rows = page.rows("app_feedback");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["comment"], "The map is slow");
}

}  // namespace
}  // namespace grv

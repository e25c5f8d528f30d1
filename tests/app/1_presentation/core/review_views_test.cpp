// The review card and the review dialog: who is offered what, how ratings are drawn, what the
// dialog sends, and both drawn for people to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSlider>

#include "app/1_presentation/core/comments/add_review_dialog.h"
#include "app/1_presentation/core/comments/review_item.h"
#include "app/2_application/user/user_cache_cubit.h"
#include "app/1_presentation/core/app_theme.h"
#include "community_views_support.h"
#include "platform/i18n/translations.h"
#include "platform/ui/theme.h"

namespace grv {
namespace {

using communitytest::CommunityViews;

// ---- the menu and the ratings, as rules ----

struct ReviewMenuCase {
  const char* name;
  const char* viewer;  // "author", "other", "" (signed out)
  std::vector<ReviewMenuEntry> entries;
};

class ReviewMenus : public ::testing::TestWithParam<ReviewMenuCase> {};

// Staff see what any other viewer sees on someone else's review: the review store refuses their
// edits and deletions, so they are not offered.
TEST_P(ReviewMenus, OfferEditAndDeleteToTheAuthorOnlyAndReportAndBlockToEveryoneElse) {
  EXPECT_EQ(reviewMenuEntries(GetParam().viewer, std::string("author")), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, ReviewMenus,
    ::testing::Values(ReviewMenuCase{"Author", "author", {ReviewMenuEntry::edit, ReviewMenuEntry::remove}},
                      ReviewMenuCase{"StaffOrOther", "other", {ReviewMenuEntry::report, ReviewMenuEntry::block}},
                      ReviewMenuCase{"SignedOut", "", {ReviewMenuEntry::report, ReviewMenuEntry::block}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReviewRatings, StarsFillUpToTheRatingRoundedUpAndTheTextShowsItsWholePart) {
  const std::vector<std::tuple<double, int, const char*>> cases = {
      {6, 6, "6/9"}, {5.5, 6, "5/9"}, {7, 7, "7/9"}, {9, 9, "9/9"}, {0, 0, "0/9"}, {1, 1, "1/9"}};
  for (const auto& [rating, stars, text] : cases) {
    EXPECT_EQ(filledReviewStars(rating), stars) << rating;
    EXPECT_EQ(reviewRatingText(rating), text) << rating;
  }
}

// ---- the card ----

Review reviewBy(const std::string& author, std::optional<double> edibility, std::optional<double> medicinal,
                std::optional<double> otherUse) {
  Review r;
  r.commentId = 11;
  r.ratingId = 5;
  r.plantId = 1;
  r.userId = author;
  r.content = "  Sweet, crisp apples every autumn.  ";
  r.createdAt = DateTime::now();
  r.edibilityRating = edibility;
  r.medicinalRating = medicinal;
  r.otherUseRating = otherUse;
  return r;
}

// A card whose author's profile has loaded.
std::unique_ptr<ReviewItem> shownItem(CommunityViews& v, Review review) {
  auto item = std::make_unique<ReviewItem>(std::move(review), v.page);
  v.until([&] { return v.find(item.get(), "review.author") != nullptr; });
  return item;
}

TEST(ReviewItem, ShowsTheRatingsBoxOnlyWithRatingsAndARowForEachNonZeroOne) {
  CommunityViews v;
  {
    auto none = shownItem(v, reviewBy(v.ben, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_NE(v.find(none.get(), "review.author"), nullptr);
    EXPECT_EQ(v.find(none.get(), "review.ratings.title"), nullptr);
  }
  {
    auto otherUse = shownItem(v, reviewBy(v.ben, std::nullopt, std::nullopt, 7));
    EXPECT_NE(v.find(otherUse.get(), "review.ratings.title"), nullptr);
    EXPECT_EQ(v.find(otherUse.get(), "review.rating.edibility"), nullptr);
    EXPECT_EQ(v.find<QLabel>(otherUse.get(), "review.rating.otherUse")->text(), "7/9");
    EXPECT_EQ(v.find<QLabel>(otherUse.get(), "review.stars.otherUse")->text().count(QChar(0x2605)), 7);
  }
  {
    auto zero = shownItem(v, reviewBy(v.ben, 0, std::nullopt, std::nullopt));
    EXPECT_NE(v.find(zero.get(), "review.ratings.title"), nullptr);
    EXPECT_EQ(v.find(zero.get(), "review.rating.edibility"), nullptr);
  }
  auto item = shownItem(v, reviewBy(v.ben, 6, 5.5, std::nullopt));
  EXPECT_EQ(v.find<QLabel>(item.get(), "review.author")->text().toStdString().rfind("Ben - ", 0), 0u);
  EXPECT_EQ(v.find<QLabel>(item.get(), "review.badge")->text(), qtr("tREVIEW"));
  EXPECT_NE(v.find(item.get(), "review.text"), nullptr);
  EXPECT_EQ(v.find(item.get(), "review.image"), nullptr);
}

TEST(ReviewItem, ItsMenuReportsAnotherUsersReviewOnTheNextTurnAndDeletesTheOwnAfterAsking) {
  CommunityViews v;
  auto others = shownItem(v, reviewBy(v.ben, 6, std::nullopt, std::nullopt));
  spawn(others->openMenu());
  QWidget* menu = v.dialog("review.menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(v.find(menu, "review.menu.edit"), nullptr);
  EXPECT_EQ(v.find(menu, "review.menu.delete"), nullptr);
  ASSERT_TRUE(v.click(menu, "review.menu.report"));
  QWidget* report = v.dialog("report.dialog");
  ASSERT_NE(report, nullptr);
  v.find<QPlainTextEdit>(report, "report.dialog.reason")->setPlainText("fake review");
  v.click(report, "report.dialog.submit");
  ASSERT_TRUE(v.until([&] { return v.rows("usercontent_reports").size() == 1; }));
  EXPECT_EQ(v.rows("usercontent_reports")[0]["content_id"], "11");

  // Ann's own review, stored, then deleted from its menu.
  v.system("plants", QuerySpec::Action::insert, Json{{"id", 1}, {"name_latin", "Malus domestica"}, {"name_common", "Apple"}});
  auto repo = std::make_shared<ReviewRepositoryImpl>(v.backend);
  Review mine = reviewBy(v.ann, 8, std::nullopt, std::nullopt);
  const Review stored = testing::runTask(repo->add(mine), &v.time).value();
  auto own = shownItem(v, stored);
  spawn(own->openMenu());
  menu = v.dialog("review.menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(v.find(menu, "review.menu.report"), nullptr);
  v.click(menu, "review.menu.delete");
  QWidget* confirm = v.dialog("dialog.confirmDelete");
  ASSERT_NE(confirm, nullptr);
  v.click(confirm, "dialog.confirmDelete.delete");
  ASSERT_TRUE(v.until([&] { return v.rows("comments").empty(); }));
  EXPECT_TRUE(v.rows("plant_ratings").empty());
}

// ---- the dialog ----

struct OpenReviewDialog {
  QWidget* panel = nullptr;
  AddReviewForm* form = nullptr;
  bool closed = false;
};

void openReviewDialog(CommunityViews& v, OpenReviewDialog& open, std::optional<Review> review) {
  spawnFn([&v, &open, review]() -> Task<void> {
    co_await showAddReviewDialog(v.page, "1", review);
    open.closed = true;
  });
  open.panel = v.dialog("review.dialog");
  ASSERT_NE(open.panel, nullptr);
  open.form = static_cast<AddReviewForm*>(ui::findBySemanticsId(open.panel, "review.dialog.form"));
  ASSERT_NE(open.form, nullptr);
}

TEST(AddReviewDialog, UntouchedSlidersSendFiveAndAbsentStoredRatingsStartAtFive) {
  CommunityViews v;
  v.system("plants", QuerySpec::Action::insert, Json{{"id", 1}, {"name_latin", "Malus domestica"}, {"name_common", "Apple"}});
  {
    OpenReviewDialog open;
    openReviewDialog(v, open, std::nullopt);
    EXPECT_EQ(v.find<QPushButton>(open.panel, "review.dialog.save")->text(), qtr("tPOST"));
    v.find<QPlainTextEdit>(open.panel, "review.dialog.text")->setPlainText("Lovely");
    v.click(open.panel, "review.dialog.save");
    ASSERT_TRUE(v.until([&] { return open.closed; }));
    ASSERT_TRUE(v.until([&] { return v.rows("plant_ratings").size() == 1; }));
    const Json rating = v.rows("plant_ratings")[0];
    EXPECT_EQ(rating["edibility_rating"], 5.0);
    EXPECT_EQ(rating["medicinal_rating"], 5.0);
    EXPECT_EQ(rating["other_use_rating"], 5.0);
  }
  v.until([&] { return std::holds_alternative<ReviewSuccess>(v.scope->reviewBloc()->state()); });
  Review stored = std::get<ReviewSuccess>(v.scope->reviewBloc()->state()).reviews.at(0);
  v.system("plant_ratings", QuerySpec::Action::update,
           Json{{"edibility_rating", nullptr}, {"medicinal_rating", nullptr}, {"other_use_rating", nullptr}});
  stored.edibilityRating = stored.medicinalRating = stored.otherUseRating = std::nullopt;
  OpenReviewDialog edit;
  openReviewDialog(v, edit, stored);
  EXPECT_EQ(v.find<QPushButton>(edit.panel, "review.dialog.save")->text(), qtr("tSAVE"));
  for (const char* scale : {"edibility", "medicinal", "otherUse"})
    EXPECT_EQ(v.find<QSlider>(edit.panel, QString("review.dialog.slider.") + scale)->value(), 5) << scale;
  v.find<QSlider>(edit.panel, "review.dialog.slider.medicinal")->setValue(8);
  v.click(edit.panel, "review.dialog.save");
  ASSERT_TRUE(v.until([&] { return edit.closed; }));
  ASSERT_TRUE(v.until([&] { return v.rows("plant_ratings")[0]["medicinal_rating"] == 8.0; }));
  EXPECT_EQ(v.rows("plant_ratings")[0]["edibility_rating"], 5.0);
}

TEST(AddReviewDialog, TheTextStopsAt2000AndBlankWithoutPhotoIsRefusedInTheDialog) {
  CommunityViews v;
  OpenReviewDialog open;
  openReviewDialog(v, open, std::nullopt);
  auto* text = v.find<QPlainTextEdit>(open.panel, "review.dialog.text");
  text->setPlainText(QString(2000, 'a'));
  EXPECT_EQ(v.find<QLabel>(open.panel, "review.dialog.counter")->text(), "2000/2000");
  EXPECT_TRUE(open.form->validationError().isEmpty());
  text->moveCursor(QTextCursor::End);
  text->insertPlainText("b");
  EXPECT_EQ(text->toPlainText(), QString(2000, 'a'));
  text->setPlainText("   ");
  v.click(open.panel, "review.dialog.save");
  EXPECT_FALSE(open.closed);
  EXPECT_EQ(v.find<QLabel>(open.panel, "review.dialog.error")->text(), qtr("tPLEASE_ENTER_REVIEW_OR_IMAGE"));
  EXPECT_TRUE(v.rows("comments").empty());
  v.click(open.panel, "review.dialog.cancel");
  EXPECT_TRUE(v.until([&] { return open.closed; }));
}

TEST(AddReviewDialog, SaveStaysDisabledWhileNobodyIsSignedInInBothModes) {
  CommunityViews v;
  v.signOut();
  for (const bool editing : {false, true}) {
    OpenReviewDialog open;
    std::optional<Review> review;
    if (editing) review = reviewBy(v.ann, 3, 3, 3);
    openReviewDialog(v, open, review);
    EXPECT_FALSE(v.find<QPushButton>(open.panel, "review.dialog.save")->isEnabled()) << editing;
    v.click(open.panel, "review.dialog.cancel");
    ASSERT_TRUE(v.until([&] { return open.closed; }));
  }
}

// ---- pictures ----

// Loads the English texts while it lives, and leaves the keys as they were afterwards.
struct EnglishTexts {
  EnglishTexts() {
    QFile file(QString::fromUtf8(qgetenv("GROVANTHEL_SOURCE_DIR")) + "/assets/translations/en.json");
    if (file.open(QIODevice::ReadOnly)) translations().load("en", Json::parse(file.readAll().toStdString(), nullptr, false));
  }
  ~EnglishTexts() { translations().load("en", Json::object()); }
};

TEST(ReviewViews, TheCardAndTheDialogAreDrawnForPeopleToLookAt) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  const QPalette paletteBefore = app->palette();
  const QString sheetBefore = app->styleSheet();
  ui::applyTheme(*app, AppThemes::lightTheme());
  {
    EnglishTexts english;
    CommunityViews v;
    v.system("users", QuerySpec::Action::update, Json{{"rank_index", 16}}, {Filter::where("id", FilterOp::eq, v.ben)});
    Review review = reviewBy(v.ben, 7, 4.5, std::nullopt);
    review.createdAt = DateTime::now() - std::chrono::hours(3);
    review.imagePath = "comment-images/1_b.jpg";
    auto item = shownItem(v, review);
    item->resize(420, item->sizeHint().height());
    item->show();
    v.settle();
    const QImage card = item->grab().toImage();
    EXPECT_FALSE(card.isNull());
    EXPECT_NE(v.find(item.get(), "review.image"), nullptr);
    item->hide();

    OpenReviewDialog open;
    openReviewDialog(v, open, review);
    v.find<QSlider>(open.panel, "review.dialog.slider.otherUse")->setValue(3);
    v.settle();
    const QImage dialog = v.host.grab().toImage();
    const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
    if (!folder.isEmpty()) {
      const QString dir = QString::fromUtf8(folder) + "/reviews";
      QDir().mkpath(dir);
      EXPECT_TRUE(card.save(dir + "/review_item.png"));
      EXPECT_TRUE(dialog.save(dir + "/add_review_dialog.png"));
    }
    v.click(open.panel, "review.dialog.cancel");
    v.until([&] { return open.closed; });
  }
  app->setStyleSheet(sheetBefore);
  app->setPalette(paletteBefore);
}

}  // namespace
}  // namespace grv

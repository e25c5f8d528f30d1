// Friendly errors: the hint follows the error's kind (network first, then a lost session, case
// by case), a repository failure brings its own message and hint, every bar draws its headline
// anew and goes after 6 s also with an action; the plant confirmation and the recording message.
#include <gtest/gtest.h>

#include <set>

#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "platform/i18n/translations.h"
#include "tests/app/1_presentation/core/error_kit_support.h"

namespace grv {
namespace {

using errorkittest::ErrorKitPage;

TEST(FriendlyError, TheHintFollowsTheErrorKindNetworkFirstAndTheSessionTestIsCaseSensitive) {
  struct Case {
    std::optional<std::string> error;
    const char* hint;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "tERR_HINT_RETRY"},
      {"SocketException: Connection refused (JWT expired)", "tERR_HINT_INTERNET"},
      {"PostgrestException(message: JWT expired, code: PGRST301)", "tERR_HINT_RESTART"},
      {"permission denied for table gardens", "tERR_HINT_RESTART"},
      {"Permission denied for table gardens", "tERR_HINT_RETRY"},
      {"the compost is too wet", "tERR_HINT_RETRY"},
  };
  for (const auto& c : cases) EXPECT_EQ(FriendlyError::hintForError(c.error), qtr(c.hint)) << c.error.value_or("<none>");
}

TEST(FriendlyError, EachFailureBringsItsMessageAndHint) {
  struct Case {
    DBFailure failure;
    QString detail;
    const char* hint;
  };
  const std::vector<Case> cases = {
      {DBFailure::noUser(), qtr("tNO_USER_FOUND"), "tERR_HINT_RESTART"},
      {DBFailure::unexpected(), qtr("tERR_UNKNOWN_DETAIL"), "tERR_HINT_RESTART"},
      {DBFailure::sessionExpired(), qtr("tSESSION_EXPIRED_DETAIL"), "tERR_HINT_SIGN_IN_KEEPS_CHANGE"},
      {DBFailure::noInternet(), qtr("tNO_INTERNET"), "tERR_HINT_INTERNET"},
      {DBFailure::insert(), qtr("tINSERT_ERROR"), "tERR_HINT_RETRY"},
      {DBFailure::ruleDenied("Only three beds per garden"), "Only three beds per garden", "tERR_HINT_RETRY"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FriendlyError::detailFor(c.failure), c.detail) << c.failure.debugLabel();
    EXPECT_EQ(FriendlyError::hintFor(c.failure), qtr(c.hint)) << c.failure.debugLabel();
  }
}

TEST(FriendlyError, AFailureBarWithAnActionShowsItsTextsRunsTheActionAndStillGoesAfterSixSeconds) {
  ErrorKitPage page;
  int pressed = 0;
  FriendlyError::showForFailure(page.content, DBFailure::sessionExpired(),
                                FriendlyErrorAction{"More", [&pressed] { ++pressed; }});
  EXPECT_EQ(page.labelText("friendly-error.message"), qtr("tSESSION_EXPIRED_DETAIL"));
  EXPECT_EQ(page.labelText("friendly-error.hint"), qtr("tERR_HINT_SIGN_IN_KEEPS_CHANGE"));
  ASSERT_NE(page.find<QPushButton>("friendly-error.action"), nullptr);
  page.advance(std::chrono::milliseconds(5900));
  EXPECT_FALSE(page.host.snackbarText().isEmpty()) << "the bar went before its 6 s";
  page.advance(std::chrono::milliseconds(200));
  EXPECT_TRUE(page.host.snackbarText().isEmpty()) << "a bar with an action stays after its 6 s";

  FriendlyError::showForFailure(page.content, DBFailure::unexpected(), FriendlyErrorAction{"More", [&pressed] { ++pressed; }});
  page.find<QPushButton>("friendly-error.action")->click();
  page.settle();
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(page.host.snackbarText().isEmpty());

  // A context without a host shows nothing anywhere.
  QWidget alone;
  FriendlyError::show(&alone, "lost", std::string("boom"));
  FriendlyError::showForFailure(&alone, DBFailure::insert());
  EXPECT_TRUE(page.host.snackbarText().isEmpty());
}

TEST(FriendlyError, EveryBarDrawsItsHeadlineAnewAlsoForTheSameFailure) {
  ErrorKitPage page;
  const std::set<QString> allowed = {qtr("tERR_HEAD_1"), qtr("tERR_HEAD_2"), qtr("tERR_HEAD_3")};
  std::set<QString> seen;
  for (int i = 0; i < 40; ++i) {
    FriendlyError::showForFailure(page.content, DBFailure::insert());
    page.settle();
    const QString headline = page.labelText("friendly-error.headline");
    EXPECT_TRUE(allowed.contains(headline)) << headline.toStdString();
    seen.insert(headline);
  }
  EXPECT_GT(seen.size(), 1u);  // 40 draws of the same headline: one chance in 3^39
  // The value form keeps its headline and shows on the host the caller chose.
  const FriendlyErrorBar bar = FriendlyError::snackBar(page.content, "message", "hint");
  bar.showOn(&page.host);
  page.settle();
  EXPECT_EQ(page.labelText("friendly-error.headline"), bar.headline);
  EXPECT_EQ(page.labelText("friendly-error.hint"), "hint");
}

TEST(FriendlyError, ThePlantConfirmationNamesThePlantAndGoesAfterTwoSeconds) {
  ErrorKitPage page;
  SnackBarHelper::showPlantSnackBar(page.content, PlantSnackBarAction::added, "Quince");
  EXPECT_EQ(page.host.snackbarText(), "Quince " + qtr("tADDED_TO") + " " + qtr("tYOUR_GARDEN"));
  page.advance(std::chrono::milliseconds(2100));
  EXPECT_TRUE(page.host.snackbarText().isEmpty());
  SnackBarHelper::showPlantSnackBar(page.content, PlantSnackBarAction::edited, "Quince");
  EXPECT_EQ(page.host.snackbarText(), "Quince " + qtr("tEDITED_TO") + " " + qtr("tYOUR_GARDEN"));
}

TEST(FriendlyError, ARecordingFailureOnLinuxNamesTheDesktopsRecordingTools) {
  EXPECT_EQ(recordingErrorMessage(std::string("anything")), qtr("tRECORDING_ERROR_LINUX_TOOLS"));
}

}  // namespace
}  // namespace grv

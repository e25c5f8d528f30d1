// The messages button with its unread chip and its place for the sync icon offline, the page of
// a missing item, the empty web update slot and the interface mode.
#include "app/1_presentation/widgets/app_bar_message_actions.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "app/1_presentation/core/web/web_update_banner.h"
#include "app/1_presentation/widgets/not_found_screen.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "tests/app/1_presentation/widgets/app_bar_support.h"

namespace grv {
namespace {

struct MessageActionsFixture : ::testing::Test, appbartest::AppBarSetup {};

TEST_F(MessageActionsFixture, TheChipShowsTheUnreadCountAndPressingOpensTheConversations) {
  MessageActionIcon icon(false, deps());
  EXPECT_EQ(icon.button()->toolTip(), qtr("tMESSAGES"));
  struct Case {
    int count;
    const char* chip;  // "-": no chip
  };
  for (const Case& c : {Case{0, "-"}, Case{1, "1"}, Case{99, "99"}, Case{100, "99+"}}) {
    SCOPED_TRACE(c.count);
    badges->show(BadgeState{c.count, 4, 5});
    EXPECT_EQ(icon.badge()->isHidden() ? QString("-") : icon.badge()->text(), c.chip);
  }
  icon.button()->click();
  EXPECT_EQ(router.current()->name, "MessagesRoute");
  EXPECT_EQ(badges->state(), (BadgeState{0, 4, 5}));
  EXPECT_TRUE(icon.badge()->isHidden());
}

TEST_F(MessageActionsFixture, OfflineTheAppBarShowsTheSyncIconWhileTheHomeButtonStays) {
  online(true);
  auto* extra = new QToolButton;
  extra->setObjectName("extra.action");
  AppBarMessageActions actions({extra}, deps());
  MessageActionIcon home(false, deps());
  EXPECT_EQ(actions.findChild<QToolButton*>("extra.action"), extra);
  EXPECT_TRUE(actions.messageIcon()->watchConnectivity());
  EXPECT_TRUE(actions.messageIcon()->showsMessagesButton());
  online(false);
  EXPECT_FALSE(actions.messageIcon()->showsMessagesButton());
  EXPECT_TRUE(home.showsMessagesButton());
  online(true);
  EXPECT_TRUE(actions.messageIcon()->showsMessagesButton());
}

TEST_F(MessageActionsFixture, TheNotFoundPageShowsItsMessageAndGoesBack) {
  ASSERT_TRUE(router.push(ProfileRoute()).has_value());
  NotFoundScreen page(qtr("tPLANT_NOT_FOUND"), &router);
  auto* message = qobject_cast<QLabel*>(ui::findBySemanticsId(&page, "not-found.message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), qtr("tPLANT_NOT_FOUND"));
  EXPECT_EQ(qobject_cast<QLabel*>(ui::findBySemanticsId(&page, "not-found.title"))->text(), qtr("tERROR"));
  qobject_cast<QAbstractButton*>(ui::findBySemanticsId(&page, "not-found.back"))->click();
  EXPECT_EQ(router.current()->name, "SplashRoute");
}

TEST(WebUpdateBanner, KeepsItsPlaceAndShowsNothing) {
  WebUpdateBanner banner;
  EXPECT_FALSE(banner.showsNotice());
  EXPECT_TRUE(banner.isHidden());
  EXPECT_EQ(banner.maximumHeight(), 0);
}

TEST(AppSettingsUiMode, AChangeIsAnnouncedOnceAndTheCurrentModeTellsNobody) {
  AppSettings settings;
  EXPECT_EQ(settings.uiMode(), UiMode::simple);
  std::vector<UiMode> heard;
  auto listening = settings.addListener([&](UiMode mode) { heard.push_back(mode); });
  settings.setUiMode(UiMode::simple);
  settings.setUiMode(UiMode::expert);
  settings.setUiMode(UiMode::expert);
  settings.setUiMode(UiMode::professional);
  EXPECT_EQ(heard, (std::vector<UiMode>{UiMode::expert, UiMode::professional}));
  EXPECT_EQ(toString(UiMode::professional), "UiMode.professional");
  listening.cancel();
}

}  // namespace
}  // namespace grv

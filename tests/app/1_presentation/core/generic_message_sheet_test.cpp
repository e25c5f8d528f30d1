// The guest gate and the first-message sheet: only guests are asked to register; the sheet never
// opens for oneself, a guest gets the sign-up page and no sheet, an empty text sends nothing, a
// sent message lands in the two users' conversation with its links and opens it, a failed one
// keeps the sheet and its text.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/generic_message_bottom_sheet.h"
#include "app/1_presentation/core/widgets/guest_gate.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/4_infrastructure/repositories/message_repository_impl.h"
#include "app/utils/conversation_id_helper.h"
#include "platform/i18n/translations.h"
#include "tests/app/1_presentation/core/error_kit_support.h"

namespace grv {
namespace {

using errorkittest::ErrorKitPage;

struct MessageSheetFixture : ::testing::Test {
  ErrorKitPage page;
  AppRouter router{[] { return true; }};
  bool done = false;

  void SetUp() override {
    auto* layout = new QVBoxLayout(page.content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.host());
    router.setAnimationsEnabled(false);
    (void)router.replaceAll(HomeRoute());
  }
  void open(std::string targetId, QString prefilled = {}) {
    GenericMessageBottomSheet::Target target{std::move(targetId), "Hazel", std::nullopt};
    GenericMessageBottomSheet::Options options;
    options.linkedEntities = Json{{"type", "admin_contact"}};
    options.prefilledText = std::move(prefilled);
    options.messages = std::make_shared<MessageRepositoryImpl>(page.backend);
    options.router = &router;
    spawnFn([this, target, options]() -> Task<void> {
      co_await GenericMessageBottomSheet::show(page.content, target, options);
      done = true;
    });
    page.settle();
  }
  std::string route() const { return router.current() ? router.current()->name : ""; }
};

TEST_F(MessageSheetFixture, TheGuestGateAsksGuestsOnlyAndADismissedQuestionOpensNothing) {
  struct Case {
    const char* who;
    bool asked;
    bool answer;
  };
  for (const Case c : {Case{"nobody", false, true}, Case{"account", false, true}, Case{"guest", true, false}}) {
    (void)grv::testing::runTask(page.backend->auth().signOut(), &page.time);
    if (std::string(c.who) == "account") page.signUp(std::string("gate-") + c.who + "@example.org");
    if (std::string(c.who) == "guest") (void)grv::testing::runTask(page.backend->auth().signInAnonymously(), &page.time);
    std::optional<bool> answer;
    spawnFn([&]() -> Task<void> { answer = co_await GuestGate::ensureRegistered(page.content, "tGUEST_REGISTER_TO_CONTINUE", &router); });
    page.settle();
    EXPECT_EQ(page.find("guest-register.dialog") != nullptr, c.asked) << c.who;
    if (c.asked) {
      page.host.closeModal(page.host.topModal());  // a click outside: no answer
      page.settle();
    }
    EXPECT_EQ(answer, c.answer) << c.who;
    EXPECT_EQ(route(), "HomeRoute") << c.who;
  }
}

TEST_F(MessageSheetFixture, NoSheetOpensForOneself) {
  const std::string me = page.signUp("me@example.org");
  open(me);
  EXPECT_TRUE(done);
  EXPECT_EQ(page.host.topModal(), nullptr);
}

TEST_F(MessageSheetFixture, AGuestIsAskedToRegisterAndGetsTheSignUpPageButNoSheet) {
  (void)grv::testing::runTask(page.backend->auth().signInAnonymously(), &page.time);
  open("someone-else");
  ASSERT_NE(page.find("guest-register.dialog"), nullptr);
  EXPECT_EQ(page.labelText("guest-register.dialog.text"), qtr("tGUEST_REGISTER_TO_MESSAGE"));
  page.find<QPushButton>("guest-register.register")->click();
  page.settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(route(), "RegisterRoute");
  EXPECT_EQ(page.find("message-sheet"), nullptr);
}

TEST_F(MessageSheetFixture, AnEmptyTextSendsNothingAndASentMessageOpensTheConversation) {
  const std::string me = page.signUp("me@example.org");
  open("hazel-id", "   ");
  auto* field = page.find<QPlainTextEdit>("message-sheet.text");
  ASSERT_NE(field, nullptr);
  page.find<QPushButton>("message-sheet.send")->click();
  page.settle();
  EXPECT_TRUE(page.rows("messages").empty());
  EXPECT_NE(page.host.topModal(), nullptr) << "an empty text closed the sheet";

  field->setPlainText("  Could I have a cutting of your fig?  ");
  page.find<QPushButton>("message-sheet.send")->click();
  page.settle();
  const Json rows = page.rows("messages");
  ASSERT_EQ(rows.size(), 1u);
  const std::string conversation = ConversationIdHelper::generate(me, "hazel-id");
  EXPECT_EQ(rows[0]["content"], "Could I have a cutting of your fig?");
  EXPECT_EQ(rows[0]["conversation_id"], conversation);
  EXPECT_EQ(rows[0]["linked_entities"], (Json{{"type", "admin_contact"}}));
  EXPECT_TRUE(done);
  EXPECT_EQ(page.host.topModal(), nullptr);
  ASSERT_EQ(route(), "ConversationDetailRoute");
  const auto* args = router.current()->argsAs<ConversationDetailRouteArgs>();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->conversationId, conversation);
  EXPECT_EQ(args->name, "Hazel");
  EXPECT_EQ(args->avatarUrl, "");
  EXPECT_EQ(args->otherUserId, "hazel-id");
}

TEST_F(MessageSheetFixture, AFailedSendKeepsTheSheetAndItsText) {
  page.signUp("me@example.org");
  open("hazel-id", "Hello");
  page.backend->failNext("messages", 1);
  page.find<QPushButton>("message-sheet.send")->click();
  page.settle();
  EXPECT_FALSE(done);
  ASSERT_NE(page.find<QPlainTextEdit>("message-sheet.text"), nullptr);
  EXPECT_EQ(page.find<QPlainTextEdit>("message-sheet.text")->toPlainText(), "Hello");
  EXPECT_TRUE(page.find<QPushButton>("message-sheet.send")->isEnabled());
  EXPECT_EQ(page.labelText("friendly-error.message"), qtr("tMESSAGE_SEND_FAILED"));
  EXPECT_EQ(route(), "HomeRoute");
}

}  // namespace
}  // namespace grv

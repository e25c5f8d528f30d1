// The error details dialog: a signed-in user sends the text to the support team as a direct
// message from themselves, once per press while it is on its way; nobody signed in is offered no
// sending; a failed send is logged, said and leaves the dialog open; a dialog closed before the
// answer shows nothing and still reports the sent report.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "app/1_presentation/core/widgets/error_details_popup.h"
#include "app/4_infrastructure/repositories/message_repository_impl.h"
#include "app/utils/conversation_id_helper.h"
#include "platform/i18n/translations.h"
#include "tests/app/1_presentation/core/error_kit_support.h"
#include "tests/log_capture_support.h"

namespace grv {
namespace {

using errorkittest::ErrorKitPage;

// Holds each message until the test lets it go on to the real store.
class HeldMessages final : public MessageRepository {
 public:
  explicit HeldMessages(std::shared_ptr<MessageRepository> real) : real_(std::move(real)) {}
  void sendMessage(OutgoingMessage message, Completion<std::exception_ptr> done) override {
    held_.emplace_back(std::move(message), std::move(done));
  }
  void releaseAll() {
    auto held = std::move(held_);
    for (auto& [message, done] : held) real_->sendMessage(message, done);
  }

 private:
  std::shared_ptr<MessageRepository> real_;
  std::vector<std::pair<OutgoingMessage, Completion<std::exception_ptr>>> held_;
};

constexpr const char* kSupportId = "5a1e5a1e-0000-4000-8000-00000000feed";

struct ErrorDetailsFixture : ::testing::Test {
  ErrorKitPage page;
  int sent = 0;
  bool closed = false;

  std::shared_ptr<HeldMessages> held;

  void open(const QString& details = "Could not save the bed\n\n(InsertFailure)") {
    ErrorDetailsPopupOptions options;
    options.messages = std::make_shared<MessageRepositoryImpl>(page.backend);
    if (held) options.messages = held;
    options.supportUserId = kSupportId;
    spawnFn([this, details, options]() -> Task<void> {
      co_await showErrorDetailsPopup(page.content, details, [this] { ++sent; }, options);
      closed = true;
    });
    page.settle();
  }
  QPushButton* send() { return page.find<QPushButton>("error-details.send"); }
};

TEST_F(ErrorDetailsFixture, ASignedInUserSendsTheReportToTheSupportTeamFromThemselves) {
  const std::string me = page.signUp("gardener@example.org");
  held = std::make_shared<HeldMessages>(std::make_shared<MessageRepositoryImpl>(page.backend));
  open();
  ASSERT_NE(page.host.topModal(), nullptr);
  auto* text = page.find<QPlainTextEdit>("error-details.text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText(), "Could not save the bed\n\n(InsertFailure)");
  EXPECT_TRUE(text->isReadOnly());
  ASSERT_NE(send(), nullptr);
  send()->click();
  page.settle();
  EXPECT_FALSE(send()->isEnabled()) << "the button stays enabled while the report is on its way";
  send()->click();  // a second press while sending sends nothing more
  held->releaseAll();
  page.settle();

  const Json rows = page.rows("messages");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["sender_id"], me);
  EXPECT_EQ(rows[0]["receiver_id"], kSupportId);
  EXPECT_EQ(rows[0]["conversation_id"], ConversationIdHelper::generate(me, kSupportId));
  const std::string content = rows[0]["content"].get<std::string>();
  EXPECT_EQ(content.rfind("ERROR REPORT\n\nUser: " + me + "\nTime: ", 0), 0u) << content;
  EXPECT_TRUE(content.ends_with("\n\nCould not save the bed\n\n(InsertFailure)\n")) << content;
  EXPECT_TRUE(closed);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(page.host.snackbarText(), qtr("tERROR_REPORT_SENT"));
}

TEST_F(ErrorDetailsFixture, NobodySignedInIsOfferedNoSendingAndNoPlaceholderSender) {
  open();
  ASSERT_NE(page.host.topModal(), nullptr);
  EXPECT_EQ(send(), nullptr);
  page.find<QPushButton>("error-details.close")->click();
  page.settle();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(page.rows("messages").empty());
  EXPECT_EQ(sent, 0);
}

TEST_F(ErrorDetailsFixture, AFailedSendIsLoggedSaidAndTheDialogStaysForAnotherTry) {
  page.signUp("gardener@example.org");
  open();
  page.backend->failNext("messages", 1);
  CapturedLog log;
  send()->click();
  page.settle();
  EXPECT_FALSE(log.matching("Failed to send error report").empty());
  EXPECT_EQ(page.host.snackbarText(), qtr("tERROR_REPORT_FAILED"));
  EXPECT_FALSE(closed);
  EXPECT_EQ(sent, 0);
  ASSERT_TRUE(send()->isEnabled());
  send()->click();  // the try again goes through
  page.settle();
  EXPECT_EQ(page.rows("messages").size(), 1u);
  EXPECT_EQ(sent, 1);
}

TEST_F(ErrorDetailsFixture, ClosingBeforeTheAnswerShowsNothingButStillReportsTheSentReport) {
  page.signUp("gardener@example.org");
  held = std::make_shared<HeldMessages>(std::make_shared<MessageRepositoryImpl>(page.backend));
  open();
  send()->click();
  page.find<QPushButton>("error-details.close")->click();  // before the insert answered
  page.settle();
  EXPECT_EQ(sent, 0);
  held->releaseAll();
  page.settle();
  EXPECT_TRUE(closed);
  EXPECT_EQ(page.rows("messages").size(), 1u);
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(page.host.snackbarText().isEmpty());
}

}  // namespace
}  // namespace grv

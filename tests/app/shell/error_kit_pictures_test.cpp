// The rating dialog, the error details dialog and the account deletion overlay in the app's
// light theme with English texts, drawn to <test output>/kit/ for people to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/account_deleting_overlay.h"
#include "app/1_presentation/core/widgets/app_rating_dialog.h"
#include "app/1_presentation/core/widgets/error_details_popup.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/4_infrastructure/backend/message_feedback_tables.h"
#include "app/4_infrastructure/repositories/app_feedback_repository_impl.h"
#include "app/4_infrastructure/repositories/message_repository_impl.h"
#include "app/core/supabase_client.h"
#include "app/1_presentation/core/app_theme.h"
#include "platform/async/scheduler.h"
#include "platform/backend/embedded_backend.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"
#include "shell_services_support.h"

namespace grv {
namespace {

void settleKitPicture(FakeScheduler& time) {
  for (int i = 0; i < 20; ++i) {
    time.flush();
    QCoreApplication::processEvents();
  }
}

// Draws `host` and keeps the picture below the test output folder.
QImage keepKitPicture(QWidget& host, const char* name) {
  const QImage image = host.grab().toImage();
  const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
  if (!folder.isEmpty()) {
    const QString dir = QString::fromUtf8(folder) + "/kit";
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/" + name));
  }
  return image;
}

TEST(ErrorKitPictures, DialogsAndOverlayInTheLightTheme) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  const QPalette paletteBefore = app->palette();
  const QString sheetBefore = app->styleSheet();
  const Translations textsBefore = translations();
  const auto english = translations().loadFromAssets("en");
  ASSERT_TRUE(english.has_value()) << english.error();
  const ui::Theme& theme = AppThemes::lightTheme();
  ui::applyTheme(*app, theme);
  {
    FakeScheduler time;
    time.install();
    std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
    declareMessageFeedbackTables(*backend);
    setSupabaseClient(backend);
    (void)shelltest::drive(time, backend->auth().signUp("picture@example.org", "secret-1"));
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    ui::OverlayHost host(content, time);
    host.resize(900, 640);
    host.show();

    AppRatingDialogOptions rating;
    rating.ratings = std::make_shared<AppFeedbackRepositoryImpl>(backend);
    rating.storePageUrl = "https://store.example.org/grovanthel";
    rating.scheduler = &time;
    spawn(showAppRatingDialog(content, rating));
    settleKitPicture(time);
    qobject_cast<QToolButton*>(ui::findBySemanticsId(&host, "app-rating.star.4"))->click();
    qobject_cast<QPlainTextEdit*>(ui::findBySemanticsId(&host, "app-rating.comment"))
        ->setPlainText("Lovely for planning my forest garden.");
    settleKitPicture(time);
    const QImage ratingPicture = keepKitPicture(host, "app_rating_dialog.png");
    ASSERT_NE(host.topModal(), nullptr);
    // Just above and left of the comment box lies the card's own padding.
    const QPoint card = ui::findBySemanticsId(&host, "app-rating.comment")->mapTo(&host, QPoint(-10, -10));
    EXPECT_EQ(ratingPicture.pixelColor(card).lightness() > 200, true) << "the card is not light";
    host.closeModal(host.topModal());
    settleKitPicture(time);

    ErrorDetailsPopupOptions details;
    details.messages = std::make_shared<MessageRepositoryImpl>(backend);
    details.supportUserId = "5a1e5a1e-0000-4000-8000-00000000feed";
    spawn(showErrorDetailsPopup(content,
                                "The bed could not be saved.\n\n(InsertFailure: BackendException(message: "
                                "Service Unavailable, statusCode: 503, code: 503, details: null, hint: null))",
                                [] {}, details));
    settleKitPicture(time);
    EXPECT_NE(ui::findBySemanticsId(&host, "error-details.send"), nullptr);
    keepKitPicture(host, "error_details_dialog.png");
    host.closeModal(host.topModal());
    settleKitPicture(time);

    StreamController<AuthBlocState> states(true);
    AccountDeletingOverlay::follow(content, AuthStateInProgress{}, states.stream(), time);
    settleKitPicture(time);
    EXPECT_NE(ui::findBySemanticsId(&host, "account-deleting.overlay"), nullptr);
    keepKitPicture(host, "account_deleting_overlay.png");
    setSupabaseClient(nullptr);
  }
  translations() = textsBefore;
  app->setStyleSheet(sheetBefore);
  app->setPalette(paletteBefore);
}

}  // namespace
}  // namespace grv

#include "app/1_presentation/core/widgets/app_rating_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "app/1_presentation/core/widgets/busy_ring.h"
#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/2_application/core/await_completion.h"
#include "app/3_domain/repositories/app_feedback_repository.h"
#include "app/core/account_settings.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/scheduler.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

const QColor kRatingAmber(0xFF, 0xC1, 0x07);

// The dialog's state, shared by its buttons and the submission that may outlive it.
struct AppRatingRun {
  std::shared_ptr<AppFeedbackRepository> ratings;
  std::string storePageUrl;
  int stars = 0;
  bool submitting = false;
  std::array<QPointer<QToolButton>, 5> starButtons;
  QPointer<QPlainTextEdit> comment;
  QPointer<QPushButton> submit;
  QPointer<QPushButton> cancel;
  QPointer<BusyRing> ring;
  QPointer<QWidget> panel;
  QPointer<QWidget> context;
  std::function<bool(int)> close;

  void render() {
    for (int i = 0; i < 5; ++i) {
      if (!starButtons[i]) continue;
      starButtons[i]->setText(QString::fromUtf8(i < stars ? "\xE2\x98\x85" : "\xE2\x98\x86"));  // filled or outlined
      starButtons[i]->setChecked(i < stars);
    }
    if (submit) {
      submit->setEnabled(stars >= 1 && !submitting);
      submit->setText(submitting ? QString() : qtr("tRATING_SUBMIT"));
    }
    if (ring) ring->setVisible(submitting);
    if (cancel) cancel->setEnabled(!submitting);
  }
};

Task<void> submitAppRating(std::shared_ptr<AppRatingRun> run) {
  if (run->stars < 1 || run->submitting) co_return;
  run->submitting = true;
  run->render();
  AppRating rating;
  rating.stars = run->stars;
  if (run->comment) rating.comment = run->comment->toPlainText().toStdString();
  std::function<void(Completion<std::exception_ptr>)> start =
      [ratings = run->ratings, rating = std::move(rating)](Completion<std::exception_ptr> done) {
        ratings->storeRating(rating, std::move(done));
      };
  CompletionError stored = co_await awaitErrorCompletion(std::move(start));
  if (stored) {
    // The rating is not lost: the dialog stays with its stars and comment for another try.
    logger().error("Failed to store app feedback", errorText(stored.error));
    run->submitting = false;
    run->render();
    if (run->panel) FriendlyError::show(run->panel, qtr("tRATING_STORE_FAILED"), errorText(stored.error));
    co_return;
  }
  const int stars = run->stars;
  if (run->close) run->close(1);
  if (stars >= 4 && !run->storePageUrl.empty()) {
    if (run->context) openUrlSafe(run->context, QString::fromStdString(run->storePageUrl));
    co_return;
  }
  if (stars >= 4) logger().warning("Could not open store url: no store page address is configured");
  if (auto* host = ui::OverlayHost::of(run->context)) host->showSnackbar(qtr("tRATING_THANKS_FEEDBACK"));
}

}  // namespace

Task<void> showAppRatingDialog(QWidget* context, AppRatingDialogOptions options) {
  auto run = std::make_shared<AppRatingRun>();
  run->ratings = options.ratings;
  if (!run->ratings && sl().isRegistered<AppFeedbackRepository>()) run->ratings = sl().get<AppFeedbackRepository>();
  if (!run->ratings) {
    logger().error("The rating dialog cannot open: no rating store is registered");
    co_return;
  }
  run->storePageUrl = options.storePageUrl.empty() ? accountSettings().storePageUrl : options.storePageUrl;
  run->context = context;
  Scheduler& time = options.scheduler ? *options.scheduler : scheduler();

  DialogSpec spec;
  spec.id = "app-rating";
  spec.title = qtr("tRATING_TITLE");
  spec.text = qtr("tRATING_QUESTION");
  spec.content = [run](QWidget* panel, QVBoxLayout* body) {
    auto* stars = new QHBoxLayout;
    stars->addStretch(1);
    for (int i = 0; i < 5; ++i) {
      auto* star = new QToolButton(panel);
      star->setCheckable(true);
      star->setAutoRaise(true);
      star->setCursor(Qt::PointingHandCursor);
      star->setStyleSheet("QToolButton { color: " + kRatingAmber.name() + "; font-size: 36px; border: none; }");
      ui::setSemanticsLabel(star, "app-rating.star." + QString::number(i + 1), QString::number(i + 1));
      QObject::connect(star, &QToolButton::clicked, panel, [run, n = i + 1] {
        if (run->submitting) return;
        run->stars = n;
        run->render();
      });
      run->starButtons[i] = star;
      stars->addWidget(star);
    }
    stars->addStretch(1);
    body->addLayout(stars);
    auto* comment = new QPlainTextEdit(panel);
    comment->setPlaceholderText(qtr("tRATING_COMMENT_HINT"));
    comment->setStyleSheet("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 8px; padding: 6px; }");
    comment->setFixedHeight(comment->fontMetrics().lineSpacing() * 3 + 20);
    ui::setSemanticsLabel(comment, "app-rating.comment", qtr("tRATING_COMMENT_HINT"));
    run->comment = comment;
    body->addWidget(comment);
  };
  spec.actions.push_back({"app-rating.cancel", qtr("tCANCEL"), DialogAction::Style::text, 0});
  spec.actions.push_back({"app-rating.submit", qtr("tRATING_SUBMIT"), DialogAction::Style::filled, 1});

  OpenDialog open = openDialog(context, std::move(spec));
  run->close = open.close;
  run->panel = open.panel;
  run->cancel = open.button ? open.button("app-rating.cancel") : nullptr;
  if (QPushButton* submit = open.takeOverButton("app-rating.submit")) {
    run->submit = submit;
    submit->setMinimumWidth(submit->sizeHint().width());
    auto* ring = new BusyRing(time, 18, submit->palette().color(QPalette::ButtonText), 2, submit);
    auto* centre = new QHBoxLayout(submit);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(ring, 0, Qt::AlignCenter);
    run->ring = ring;
    QObject::connect(submit, &QPushButton::clicked, submit, [run] { spawn(submitAppRating(run)); });
  }
  run->render();
  (void)co_await open.answer();
}

}  // namespace grv

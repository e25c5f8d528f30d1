#include "app/1_presentation/core/comments/add_review_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "app/1_presentation/core/user_feedback/user_feedback_support.h"
#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/guest_gate.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/2_application/review/review_bloc.h"
#include "app/3_domain/repositories/review_repository.h"
#include "app/2_application/core/app_scope.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/background_executor.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr int kReviewPreviewHeight = 100;
const char* const kReviewScaleKeys[3] = {"tEDIBILITY", "tMEDICINAL", "tOTHER_USE"};
const char* const kReviewScaleIds[3] = {"edibility", "medicinal", "otherUse"};

// A rating as the dialog starts it: the stored one within 1 to 9, else 5.
double startRating(const std::optional<double>& stored) {
  if (!stored || !std::isfinite(*stored) || *stored <= 0) return 5;
  return std::clamp(*stored, 1.0, 9.0);
}

QString wholeOfNine(double value) { return QString::number(static_cast<int>(std::floor(value))) + "/9"; }

std::optional<double> sentRating(double value) {
  if (value > 0) return value;
  return std::nullopt;
}

// A red round button with a white cross, which removes the photo beside it.
QPushButton* reviewPhotoRemoveButton(QWidget* parent, const QString& id) {
  auto* button = new QPushButton(QString::fromUtf8("\xE2\x9C\x95"), parent);
  button->setFixedSize(24, 24);
  button->setStyleSheet("QPushButton { background: #d32f2f; color: white; border-radius: 12px; padding: 0; }");
  ui::setSemanticsLabel(button, id, qtr("tDELETE"));
  return button;
}

}  // namespace

struct AddReviewForm::Alive {
  AddReviewForm* form = nullptr;
};

AddReviewForm::AddReviewForm(QString plantIdText, std::optional<Review> review, QWidget* parent)
    : QWidget(parent), alive_(std::make_shared<Alive>()), plantIdText_(std::move(plantIdText)), review_(std::move(review)) {
  alive_->form = this;
  ui::setSemanticsId(this, "review.dialog.form", false);
  if (review_) {
    storedPath_ = review_->imagePath;
    ratings_[0] = startRating(review_->edibilityRating);
    ratings_[1] = startRating(review_->medicinalRating);
    ratings_[2] = startRating(review_->otherUseRating);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);

  auto* card = new QFrame(this);
  card->setProperty("role", "card");
  auto* cardLayout = new QVBoxLayout(card);
  auto* cardTitle = new QLabel(qtr("tRATINGS"), card);
  cardTitle->setStyleSheet("font-weight: 700;");
  cardLayout->addWidget(cardTitle);
  for (int scale = 0; scale < 3; ++scale) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(qtr(kReviewScaleKeys[scale]), card);
    auto* value = new QLabel(wholeOfNine(ratings_[scale]), card);
    ui::setSemanticsLabel(value, QString("review.dialog.value.") + kReviewScaleIds[scale], value->text(), false);
    row->addWidget(label, 1);
    row->addWidget(value);
    cardLayout->addLayout(row);
    auto* slider = new QSlider(Qt::Horizontal, card);
    slider->setRange(1, 9);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(static_cast<int>(std::floor(ratings_[scale])));  // the whole part, as the label shows
    ui::setSemanticsLabel(slider, QString("review.dialog.slider.") + kReviewScaleIds[scale], qtr(kReviewScaleKeys[scale]));
    connect(slider, &QSlider::valueChanged, this, [this, scale, value](int v) {
      ratings_[scale] = v;
      value->setText(wholeOfNine(v));
    });
    sliders_[scale] = slider;
    cardLayout->addWidget(slider);
  }
  layout->addWidget(card);

  auto* fieldLabel = new QLabel(qtr("tYOUR_REVIEW"), this);
  layout->addWidget(fieldLabel);
  textField_ = new QPlainTextEdit(this);
  textField_->setPlainText(review_ ? QString::fromStdString(review_->content) : QString());
  textField_->setFixedHeight(textField_->fontMetrics().lineSpacing() * 4 + 16);  // up to 4 visible lines
  ui::setSemanticsLabel(textField_, "review.dialog.text", qtr("tYOUR_REVIEW"), false);
  layout->addWidget(textField_);
  counter_ = new QLabel(this);
  counter_->setAlignment(Qt::AlignRight);
  ui::setSemanticsId(counter_, "review.dialog.counter", false);
  layout->addWidget(counter_);
  error_ = new QLabel(this);
  error_->setStyleSheet("color: #b3261e;");
  error_->setWordWrap(true);
  error_->hide();
  ui::setSemanticsId(error_, "review.dialog.error", false);
  layout->addWidget(error_);
  connect(textField_, &QPlainTextEdit::textChanged, this, [this] { clampText(); });
  clampText();

  photos_ = new QWidget(this);
  photosLayout_ = new QVBoxLayout(photos_);
  photosLayout_->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(photos_);
  photoButton_ = new QPushButton(this);
  photoButton_->setProperty("variant", "outlined");
  connect(photoButton_, &QPushButton::clicked, this, [this] { spawn(pickImage()); });
  layout->addWidget(photoButton_);
  refreshPhotos();
}

AddReviewForm::~AddReviewForm() {
  alive_->form = nullptr;
  discardPickedPhoto();
}

QString AddReviewForm::text() const { return textField_->toPlainText(); }

// The field refuses characters past 2000; the counter follows the text.
void AddReviewForm::clampText() {
  QString current = textField_->toPlainText();
  if (current.size() > static_cast<qsizetype>(kReviewMaxLength)) {
    const QSignalBlocker quiet(textField_);
    const int cursor = std::min<int>(textField_->textCursor().position(), static_cast<int>(kReviewMaxLength));
    current.truncate(static_cast<qsizetype>(kReviewMaxLength));
    textField_->setPlainText(current);
    QTextCursor place = textField_->textCursor();
    place.setPosition(cursor);
    textField_->setTextCursor(place);
  }
  counter_->setText(QString::number(current.size()) + "/" + QString::number(kReviewMaxLength));
}

QString AddReviewForm::validationError() const {
  const QString typed = text();
  if (typed.trimmed().isEmpty() && !picked_ && !storedPath_) return qtr("tPLEASE_ENTER_REVIEW_OR_IMAGE");
  if (typed.size() > static_cast<qsizetype>(kReviewMaxLength)) return "Review content cannot exceed 2000 characters";
  return {};
}

void AddReviewForm::attachButtons(QPushButton* save, QPushButton* cancel) {
  saveButton_ = save;
  cancelButton_ = cancel;
  setBusy(busy_);
}

void AddReviewForm::setBusy(bool busy) {
  busy_ = busy;
  textField_->setEnabled(!busy);
  photoButton_->setEnabled(!busy);
  for (QSlider* slider : sliders_) slider->setEnabled(!busy);
  if (cancelButton_) cancelButton_->setEnabled(!busy);
  if (saveButton_) saveButton_->setEnabled(!busy && !signedInViewerId().empty());
}

void AddReviewForm::refreshPhotos() {
  while (QLayoutItem* item = photosLayout_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  if (storedPath_ && !removeStored_) {
    auto* row = new QWidget(photos_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* stored = new QLabel(QString::fromUtf8("\xF0\x9F\x96\xBC"), row);  // the stored picture's place
    stored->setFixedHeight(kReviewPreviewHeight);
    stored->setMinimumWidth(kReviewPreviewHeight);
    stored->setAlignment(Qt::AlignCenter);
    stored->setStyleSheet("background: rgba(0,0,0,0.06); border-radius: 8px; font-size: 32px;");
    ui::setSemanticsId(stored, "review.dialog.storedImage", false);
    line->addWidget(stored);
    auto* remove = reviewPhotoRemoveButton(row, "review.dialog.removeStored");
    connect(remove, &QPushButton::clicked, this, [this] {
      removeStored_ = true;
      refreshPhotos();
    });
    line->addWidget(remove, 0, Qt::AlignTop);
    line->addStretch(1);
    photosLayout_->addWidget(row);
  }
  if (picked_) {
    auto* row = new QWidget(photos_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* preview = new QLabel(row);
    preview->setFixedHeight(kReviewPreviewHeight);
    ui::setSemanticsId(preview, "review.dialog.pickedImage", false);
    line->addWidget(preview);
    auto* remove = reviewPhotoRemoveButton(row, "review.dialog.removePicked");
    connect(remove, &QPushButton::clicked, this, [this] {
      discardPickedPhoto();
      refreshPhotos();
    });
    line->addWidget(remove, 0, Qt::AlignTop);
    line->addStretch(1);
    photosLayout_->addWidget(row);
    // The preview is decoded off the loop.
    QPointer<QLabel> target = preview;
    const QByteArray bytes = picked_->bytes();
    spawnFn([target, bytes]() -> Task<void> {
      auto decode = [bytes] {
        QImage image = QImage::fromData(bytes);
        return image.isNull() ? image : image.scaledToHeight(kReviewPreviewHeight, Qt::SmoothTransformation);
      };
      BackgroundExecutor executor;
      const QImage image = co_await executor.run(std::move(decode));
      if (target && !image.isNull()) target->setPixmap(QPixmap::fromImage(image));
    });
  }
  const bool hasPhoto = picked_ || storedPath_;
  photoButton_->setText(QString::fromUtf8("\xF0\x9F\x93\xB7 ") + qtr(hasPhoto ? "tREPLACE_PHOTO" : "tADD_PHOTO"));
  ui::setSemanticsLabel(photoButton_, "review.dialog.photo", photoButton_->text());
}

void AddReviewForm::discardPickedPhoto() {
  if (!picked_) return;
  auto photo = std::make_shared<PickedPhoto>(std::move(*picked_));
  picked_.reset();
  spawnFn([photo]() -> Task<void> { co_await photo->discard(); });
}

Task<void> AddReviewForm::pickImage() {
  if (busy_) co_return;
  std::shared_ptr<Alive> alive = alive_;
  setBusy(true);
  PickPhotoResult result;
  bool failed = false;
  try {
    result = co_await pickPhoto(this);
  } catch (...) {
    logger().warning("AddReviewDialog: picking image failed", errorText(std::current_exception()));
    failed = true;
  }
  AddReviewForm* form = alive->form;
  if (!form) {
    if (result.photo) {
      const PickedPhoto late = std::move(*result.photo);
      co_await late.discard();
    }
    co_return;
  }
  if (result.photo) {
    form->discardPickedPhoto();
    form->picked_ = std::move(result.photo);
    form->refreshPhotos();
  }
  form->setBusy(false);
  if (failed || (!result.photo && !result.cancelled)) FriendlyError::show(form, qtr("tIMAGE_FAILED"));
}

Task<bool> AddReviewForm::save(std::shared_ptr<ReviewBloc> bloc) {
  if (busy_) co_return false;
  std::shared_ptr<Alive> alive = alive_;
  const bool mayPost = co_await GuestGate::ensureRegistered(this, "tGUEST_REGISTER_TO_COMMENT");
  AddReviewForm* form = alive->form;
  if (!mayPost || !form) co_return false;
  const QString problem = form->validationError();
  form->error_->setText(problem);
  form->error_->setVisible(!problem.isEmpty());
  if (!problem.isEmpty()) co_return false;
  if (!bloc || bloc->isClosed()) {
    logger().warning("AddReviewDialog: no review state holder, nothing is sent");
    co_return false;
  }
  form->setBusy(true);
  std::optional<std::string> bytes;
  if (form->picked_) bytes = form->picked_->bytes().toStdString();
  bool idRead = false;
  const std::int64_t plantId = form->plantIdText_.toLongLong(&idRead);
  if (!idRead) logger().warning("AddReviewDialog: the plant id is not a number: " + form->plantIdText_.toStdString());
  if (form->review_) {
    UpdateReviewEvent event;
    event.commentId = form->review_->commentId;
    event.ratingId = form->review_->ratingId;
    event.content = form->text().toStdString();
    event.imageBytes = std::move(bytes);
    event.imageRemoved = form->removeStored_;
    event.plantId = plantId;
    event.edibilityRating = sentRating(form->ratings_[0]);
    event.medicinalRating = sentRating(form->ratings_[1]);
    event.otherUseRating = sentRating(form->ratings_[2]);
    event.currentImagePath = form->storedPath_;
    bloc->add(std::move(event));
  } else {
    AddReviewEvent event;
    event.content = form->text().toStdString();
    event.imageBytes = std::move(bytes);
    event.plantId = plantId;
    event.edibilityRating = sentRating(form->ratings_[0]);
    event.medicinalRating = sentRating(form->ratings_[1]);
    event.otherUseRating = sentRating(form->ratings_[2]);
    bloc->add(std::move(event));
  }
  co_return true;
}

Task<void> showAddReviewDialog(QWidget* context, QString plantIdText, std::optional<Review> review,
                               std::shared_ptr<ReviewBloc> bloc) {
  if (!bloc && AppScope::current()) bloc = AppScope::current()->reviewBloc();
  constexpr int kSaved = 1;
  const bool editing = review.has_value();
  auto formRef = std::make_shared<QPointer<AddReviewForm>>();
  DialogSpec spec;
  spec.id = "review.dialog";
  spec.title = qtr(editing ? "tEDIT_REVIEW" : "tWRITE_REVIEW");
  spec.dismissAnswer = -1;
  spec.actions = {{"review.dialog.cancel", qtr("tCANCEL"), DialogAction::Style::text, 0},
                  {"review.dialog.save", qtr(editing ? "tSAVE" : "tPOST"), DialogAction::Style::filled, kSaved}};
  spec.content = [formRef, plantIdText, review](QWidget* panel, QVBoxLayout* body) {
    auto* form = new AddReviewForm(plantIdText, review, panel);
    *formRef = form;
    body->addWidget(form);
  };
  OpenDialog open = openDialog(context, std::move(spec));
  if (AddReviewForm* form = *formRef) {
    QPushButton* save = open.takeOverButton("review.dialog.save");
    form->attachButtons(save, open.button("review.dialog.cancel"));
    if (save) {
      auto close = open.close;
      QObject::connect(save, &QPushButton::clicked, form, [formRef, bloc, close] {
        if (!*formRef) return;
        spawnFn([formRef, bloc, close]() -> Task<void> {
          AddReviewForm* form = *formRef;
          if (!form) co_return;
          const bool sent = co_await form->save(bloc);
          if (sent) close(kSaved);
        });
      });
    }
  }
  (void)co_await open.answer();
  // The dialog is closed: a picked photo's temporary file goes (its bytes were sent).
  if (AddReviewForm* form = *formRef) form->discardPickedPhoto();
}

}  // namespace grv

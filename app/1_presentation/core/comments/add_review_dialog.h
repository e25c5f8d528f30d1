#pragma once
// AddReviewDialog: writes a new review of a plant or edits one: three ratings from 1 to 9, a
// text of up to 2000 characters and one photo. Hands the result to the ReviewBloc and closes;
// storing and its failures are the holder's. A picked photo's temporary file is deleted when it
// is replaced or the dialog closes.
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/1_presentation/core/images/picked_photo.h"
#include "app/3_domain/entities/plant_rating.h"
#include "platform/async/task.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace grv {

class ReviewBloc;

// The dialog's form and its state; the buttons are the dialog's.
class AddReviewForm : public QWidget {
 public:
  AddReviewForm(QString plantIdText, std::optional<Review> review, QWidget* parent = nullptr);
  ~AddReviewForm() override;

  bool editing() const { return review_.has_value(); }
  bool busy() const { return busy_; }
  double rating(int scale) const { return ratings_[scale]; }  // 0 edibility, 1 medicinal, 2 other use
  QString text() const;
  const std::optional<PickedPhoto>& pickedPhoto() const { return picked_; }
  bool removeStoredImage() const { return removeStored_; }
  // The validation message, or empty when the form may be saved.
  QString validationError() const;
  // The Save or Post button and Cancel, which the form enables with its state.
  void attachButtons(QPushButton* save, QPushButton* cancel);

  // Picks a photo (the desktop's file dialog); a failed pick shows "tIMAGE_FAILED".
  Task<void> pickImage();
  // Guest gate, validation, then the event to `bloc`; answers whether it was sent.
  Task<bool> save(std::shared_ptr<ReviewBloc> bloc);
  // Deletes the picked photo's temporary file (the dialog closed).
  void discardPickedPhoto();

 private:
  struct Alive;
  void setBusy(bool busy);
  void refreshPhotos();
  void clampText();

  std::shared_ptr<Alive> alive_;
  QString plantIdText_;
  std::optional<Review> review_;
  bool busy_ = false;
  std::optional<PickedPhoto> picked_;
  std::optional<std::string> storedPath_;
  bool removeStored_ = false;
  double ratings_[3] = {5, 5, 5};

  QPlainTextEdit* textField_ = nullptr;
  QLabel* counter_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* photos_ = nullptr;
  QVBoxLayout* photosLayout_ = nullptr;
  QPushButton* photoButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QSlider* sliders_[3] = {nullptr, nullptr, nullptr};
};

// Opens the dialog on the context's overlay host ("tEDIT_REVIEW" with a review, else
// "tWRITE_REVIEW"); completes when it closes. The holder is the view tree's unless given.
Task<void> showAddReviewDialog(QWidget* context, QString plantIdText, std::optional<Review> review = std::nullopt,
                               std::shared_ptr<ReviewBloc> bloc = nullptr);

}  // namespace grv

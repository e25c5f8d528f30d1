#include "app/1_presentation/core/images/picked_photo.h"

namespace grv {

QString PickedPhoto::path() const { return path_; }
const QByteArray& PickedPhoto::bytes() const { return bytes_; }
QString PickedPhoto::mimeType() const { return "image/jpeg"; }
Task<void> PickedPhoto::discard() const { co_return; }

Task<PickPhotoResult> pickPhoto(QWidget* context) {
  (void)context;
  PickPhotoResult result;
  result.cancelled = true;
  co_return result;
}

}  // namespace grv

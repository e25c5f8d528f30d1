#include "app/1_presentation/core/images/picked_photo.h"

namespace grv {

Task<void> PickedPhoto::discard() const { co_return; }

Task<PickPhotoResult> pickPhoto(QWidget* /*context*/) {
  PickPhotoResult cancelled;
  cancelled.cancelled = true;
  co_return cancelled;
}

}  // namespace grv

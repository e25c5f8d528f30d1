#pragma once
// The garden page's header photos: one picture after the other in the header's place, turning to
// the next every 15 s on the Scheduler while there are at least two. A picture that cannot be shown
// gives way to the options' fallback. The timer ends with the view.
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/core/images/safe_image.h"
#include "platform/async/scheduler.h"

class QStackedLayout;

namespace grv {

class GardenHeaderPhotoCarousel : public QWidget {
 public:
  static constexpr std::chrono::seconds kAutoPlayInterval{15};

  GardenHeaderPhotoCarousel(std::vector<std::optional<std::string>> photos, SafeImageOptions options, Scheduler& scheduler,
                            QWidget* parent = nullptr);
  ~GardenHeaderPhotoCarousel() override;
  int currentIndex() const;
  int count() const;

 private:
  QStackedLayout* stack_ = nullptr;
  TimerHandle autoPlay_;
};

}  // namespace grv

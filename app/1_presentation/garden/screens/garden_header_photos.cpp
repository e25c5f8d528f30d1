#include "app/1_presentation/garden/screens/garden_header_photos.h"

#include <QStackedLayout>

namespace grv {

GardenHeaderPhotoCarousel::GardenHeaderPhotoCarousel(std::vector<std::optional<std::string>> photos,
                                                     SafeImageOptions options, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("garden.header.photos"));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  if (photos.empty()) photos.emplace_back(std::nullopt);
  for (auto& photo : photos) stack_->addWidget(safeAssetImage(std::move(photo), options));
  if (stack_->count() >= 2) {
    autoPlay_ = scheduler.every(kAutoPlayInterval, [stack = stack_] {
      stack->setCurrentIndex((stack->currentIndex() + 1) % stack->count());
    });
  }
}

GardenHeaderPhotoCarousel::~GardenHeaderPhotoCarousel() { autoPlay_.cancel(); }

int GardenHeaderPhotoCarousel::currentIndex() const { return stack_->currentIndex(); }

int GardenHeaderPhotoCarousel::count() const { return stack_->count(); }

}  // namespace grv

#pragma once
// CropAvatar: a crop in the bed planner, as a small round picture. A circle in the crop's colour
// (BedPalette::crop), and inside it, 2 logical pixels in, the plant's picture cut to a circle;
// without a plant a leaf on the theme's highest surface container colour.
#include <QWidget>
#include <memory>
#include <optional>

#include "app/3_domain/beds/crop_profile.h"

namespace grv {

struct Plant;
class PersistentPlantImage;
class PlantImageRequests;

class CropAvatar : public QWidget {
 public:
  static constexpr double kInset = 2.0;

  // `plant` and `profile` may be null. `requests`: the picture request table (none: the app's).
  CropAvatar(const Plant* plant, const CropProfile* profile, double diameter, QWidget* parent = nullptr,
             std::shared_ptr<PlantImageRequests> requests = nullptr);

  QColor ringColor() const { return ring_; }
  // The plant's picture; null without a plant.
  PersistentPlantImage* image() const { return image_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double diameter_;
  QColor ring_;
  PersistentPlantImage* image_ = nullptr;
};

}  // namespace grv

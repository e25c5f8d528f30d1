#pragma once
// GardenShareHelper: shares a short summary of a garden (its trees, shrubs, herbs and climbers,
// the area they cover and the share of a person's yearly calories they give) with a picture: the
// garden's first note photo, else the app's logo, written as "shared_garden_image.jpg" in the
// temporary folder. Any failure on the way ends with "tSHARE_FAILED".
#include <string>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

struct GardenShareHelper {
  static Task<void> shareGarden(QWidget* context, Garden garden);
  // The summary (keys translated) ending with `siteAddress`. Throws std::invalid_argument for a
  // garden without a size.
  static std::string summaryText(const Garden& garden, const std::string& siteAddress);
};

}  // namespace grv

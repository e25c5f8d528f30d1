#pragma once
// BedPalette: the colour of a crop, the same everywhere beds are shown (strips, patch dots,
// timelines, crop avatars): it follows the crop's botanical family.
#include <QColor>
#include <string_view>

namespace grv {

struct CropProfile;

struct BedPalette {
  // Green-grey without a profile, yellow for cover crops, else the family's colour from a table;
  // a family outside the table gets a colour of its own, derived from its name (the same on
  // every run and platform).
  static QColor crop(const CropProfile* profile);
  // The derived colour of a family name: hue from a hash of the name, saturation 0.42,
  // lightness 0.52.
  static QColor familyFallback(std::string_view family);
};

}  // namespace grv

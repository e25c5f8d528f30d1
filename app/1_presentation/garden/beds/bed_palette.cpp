#include "app/1_presentation/garden/beds/bed_palette.h"

#include <cstdint>
#include <map>
#include <string>

#include "app/3_domain/beds/crop_profile.h"

namespace grv {

QColor BedPalette::crop(const CropProfile* profile) {
  if (!profile) return QColor::fromRgba(0xFF7E9B6A);
  if (profile->isCoverCrop) return QColor::fromRgba(0xFFD8C35A);
  static const std::map<std::string, QRgb, std::less<>> families = {
      {"Brassicaceae", 0xFF3F8F7A},   {"Solanaceae", 0xFFC8553D}, {"Cucurbitaceae", 0xFFE59A2F},
      {"Fabaceae", 0xFF7A6BB0},       {"Apiaceae", 0xFFE07A2E},   {"Amaryllidaceae", 0xFFB06AA6},
      {"Asteraceae", 0xFF8DBF4A},     {"Amaranthaceae", 0xFFB8445E}, {"Poaceae", 0xFFD1B23E},
      {"Lamiaceae", 0xFF4F9E5B},      {"Rosaceae", 0xFFD9475A},   {"Polygonaceae", 0xFF9A5B3C},
      {"Boraginaceae", 0xFF5C7FC4},
  };
  if (auto it = families.find(profile->family); it != families.end()) return QColor::fromRgba(it->second);
  return familyFallback(profile->family);
}

QColor BedPalette::familyFallback(std::string_view family) {
  // FNV-1a over the UTF-8 bytes: fixed across runs and platforms.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : family) {
    hash ^= c;
    hash *= 16777619u;
  }
  const int hue = static_cast<int>(hash % 360u);
  QColor color = QColor::fromHslF(static_cast<float>(hue) / 360.0f, 0.42f, 0.52f);
  color.setAlpha(255);
  return color.toRgb();
}

}  // namespace grv

#pragma once
// The garden-type vocabulary of the garden pages: each of the 16 garden types with its icon, its
// label key and its two pictures. A garden without a type counts as open.
#include <QString>
#include <map>
#include <optional>
#include <string>

#include "app/3_domain/entities/garden_enums.h"

namespace grv {

// The map from garden type to label key ("tGARDEN_TYPE_OPEN", ...).
const std::map<GardenType, std::string>& gardenTypeTranslations();
// The type's label key, or "tUNKNOWN" for a type missing from the map (callers translate it).
std::string getTranslationForGardenType(GardenType type);
// The type's icon, chosen by the type's position in the enumeration (a glyph of the emoji font:
// the yard for open, the home for private, ...); a position beyond the table gets the grass.
QString gardenTypeIcon(GardenType type);
QString gardenTypeIcon(std::optional<GardenType> type);  // none: open
// "assets/photos/gt_<name>.jpg" and "assets/photos/thumbs/gt_<name>.jpg".
std::optional<QString> gardenTypePhotoPath(GardenType type);
std::optional<QString> gardenTypeThumbPath(GardenType type);

}  // namespace grv

#pragma once
// The garden edit dialog: name, size, boundary, type, zone, soil, fertility, pH, biomes and the
// active flag of one garden, edited on a copy. Answers the edited garden after Save (or after the
// boundary button, which stores the edits itself before the map opens), nothing after Cancel or
// a click outside; the opener saves it. Offline it does not open, and Save offline shows
// "tNO_INTERNET_CONNECTION_BY_EDIT" and keeps the dialog and every typed edit.
// Semantics ids: "garden.edit" and "garden.edit.<name|size|boundary|sizeManual|type|biome.<code>|
// active|cancel|save>"; the manual size dialog "garden.size" with "garden.size.<field|cancel|done>".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/garden/widgets/garden_edit_widgets/garden_dialog_deps.h"
#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<std::optional<Garden>> showEditGardenDialog(QWidget* context, Garden garden);
Task<std::optional<Garden>> showEditGardenDialog(QWidget* context, Garden garden, GardenDialogDeps deps);

// The form's working values, from the garden with the form's defaults (size 1000, type open,
// zone 7, soil M, fertility 5, pH 6.0, active).
struct EditGardenValues {
  std::string name;
  std::int64_t size = 1000;
  GardenType gardenType = GardenType::open;
  int hardinessZone = 7;
  SoilType soilType = SoilType::M;
  int soilFertility = 5;
  std::vector<SoilConditions> soilConditions;
  std::vector<Ecosystem> landscapeType;
  bool isActive = true;
  double phValue = 6.0;

  static EditGardenValues from(const Garden& garden);
  // The garden with these values; every other field as it was.
  Garden collect(const Garden& garden) const;
};

// Removes the biome when present, else appends it (the list keeps the order of selection).
std::vector<Ecosystem> toggleBiome(std::vector<Ecosystem> biomes, Ecosystem biome);

// The manual size dialog: the size read from the typed text when it is above 0, else none.
Task<std::optional<std::int64_t>> showManualSizeDialog(QWidget* context, std::int64_t current);

}  // namespace grv

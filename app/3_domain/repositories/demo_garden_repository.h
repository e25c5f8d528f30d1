#pragma once
// The demo garden: one ready-made public garden that people explore before they have a garden of
// their own (the sign-in showcase, the demo pages). Loaded once per process in the user's
// language with full catalogue plants and its layers; nothing of it is written anywhere.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_layer.h"

namespace grv {

struct DemoGardenData {
  Garden garden;
  std::vector<GardenLayer> layers;
  std::map<std::int64_t, bool> layerVisibility;  // every layer with an id: shown
};

class DemoGardenRepository {
 public:
  virtual ~DemoGardenRepository() = default;
  // The demo garden, or none when it is not available. Never fails; loads that overlap share one
  // request, and a loaded garden is kept for the process.
  virtual void load(Completion<std::optional<DemoGardenData>> done) = 0;
  // Forgets the kept garden, so the next load asks again (retry, a change of language).
  virtual void resetCache() = 0;
};

}  // namespace grv

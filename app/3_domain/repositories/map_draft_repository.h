#pragma once
// Map drafts: a garden sketch drawn on the public web map, claimed in the app by its id and
// imported into a new garden (its shapes as layers, its plant points as garden plants).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/map_draft.h"
#include "platform/result/result.h"

namespace grv {

class MapDraftRepository {
 public:
  virtual ~MapDraftRepository() = default;
  // The draft, none when the backend has none of that id, or UnexpectedFailure.
  virtual void claim(std::string draftId, Completion<Result<std::optional<MapDraft>, DBFailure>> done) = 0;
  // The number of layers made (all or none), or UnexpectedFailure.
  virtual void importLayers(MapDraft draft, std::int64_t gardenId, Completion<Result<std::int64_t, DBFailure>> done) = 0;
  // The number of garden plants added; plants that fail are logged and skipped.
  virtual void importPlants(MapDraft draft, std::int64_t gardenId, Completion<std::int64_t> done) = 0;
  // Records the garden on the draft; a failure is only logged.
  virtual void markGarden(std::string draftId, std::int64_t gardenId, std::function<void()> done) = 0;
};

}  // namespace grv

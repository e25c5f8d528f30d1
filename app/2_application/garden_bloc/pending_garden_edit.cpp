#include "app/2_application/garden_bloc/pending_garden_edit.h"

#include <algorithm>

#include "platform/async/scheduler.h"

namespace grv {

void PendingGardenEdit::park(EditGardenEvent event, const Garden& garden) {
  event_ = std::move(event);
  gardenId_ = garden.id;
  parkedAt_ = DateTime::now();
}

std::optional<EditGardenEvent> PendingGardenEdit::takeIfReady(const std::vector<Garden>& gardens, bool ready) {
  if (!event_ || !parkedAt_) return std::nullopt;
  if (DateTime::now() - *parkedAt_ > maxAge_) {
    clear();
    return std::nullopt;
  }
  if (!ready || !gardenId_) return std::nullopt;
  const bool shown = std::any_of(gardens.begin(), gardens.end(), [this](const Garden& g) { return g.id == gardenId_; });
  if (!shown) return std::nullopt;
  auto event = std::move(event_);
  clear();
  return event;
}

void PendingGardenEdit::clear() {
  event_.reset();
  gardenId_.reset();
  parkedAt_.reset();
}

}  // namespace grv

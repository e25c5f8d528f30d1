#pragma once
// GardenPlantEventCubit: the dated events of one garden plant for the event list and buttons of
// the garden plant sheet (a factory of the service locator; closed with its view). Loads the
// first page of 20 events (each id once), adds, removes and changes events through the garden
// plant event repository, and puts every list it shows into the app-wide GardenPlantEventCache.
// A failed operation leaves the list as it was, records the failure in the state (it stays there
// for the life of the holder) and is reported as an error. Nothing is emitted after close.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/2_application/core/awaitable_cubit.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/gardenplant_event.h"
#include "platform/result/result.h"

namespace grv {

class GardenPlantEventRepository;

struct GardenPlantEventState {
  std::vector<GardenPlantEvent> events;
  bool isLoading = false;
  bool hasMore = true;  // the last load filled a whole page
  std::optional<DBFailure> failure;

  static GardenPlantEventState initial() { return {}; }
  // A field given as none keeps its value (a failure, once set, stays).
  GardenPlantEventState copyWith(std::optional<std::vector<GardenPlantEvent>> newEvents,
                                 std::optional<bool> newIsLoading = std::nullopt,
                                 std::optional<bool> newHasMore = std::nullopt,
                                 std::optional<DBFailure> newFailure = std::nullopt) const;
  bool operator==(const GardenPlantEventState&) const = default;
};

class GardenPlantEventCubit : public AwaitableCubit<GardenPlantEventState> {
 public:
  static constexpr int kPageSize = 20;

  explicit GardenPlantEventCubit(std::shared_ptr<GardenPlantEventRepository> events);

  Task<void> loadEvents(std::int64_t gardenPlantId);
  Task<void> addEvent(GardenPlantEvent event);
  Task<void> removeEvent(std::int64_t id);
  Task<void> updateEventDate(std::int64_t id, DateTime date);
  Task<void> updateEventNote(std::int64_t id, std::optional<std::string> note);

 private:
  // Shows the list and keeps it in the app-wide cache of the plant's events.
  void publish(Emitter<GardenPlantEventState>& emit, std::vector<GardenPlantEvent> events,
               std::optional<std::int64_t> gardenPlantId);
  void fail(Emitter<GardenPlantEventState>& emit, const char* what, const DBFailure& failure);
  // Puts the changed event in the place of its id (order unchanged).
  void replaceWith(Emitter<GardenPlantEventState>& emit, Result<GardenPlantEvent, DBFailure> changed,
                   const char* failureText);

  std::shared_ptr<GardenPlantEventRepository> repository_;
  std::optional<std::int64_t> gardenPlantId_;  // the plant of the last load
};

// The events with each id once: at the place of its first occurrence, with its last value.
std::vector<GardenPlantEvent> uniqueGardenPlantEvents(const std::vector<GardenPlantEvent>& events);

}  // namespace grv

#include "app/2_application/garden_plant_events/garden_plant_event_cubit.h"

#include <algorithm>
#include <map>

#include "app/3_domain/repositories/garden_plant_event_repository.h"
#include "app/3_domain/services/garden_plant_event_cache.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

using EventEmitter = Emitter<GardenPlantEventState>;

std::vector<GardenPlantEvent> uniqueGardenPlantEvents(const std::vector<GardenPlantEvent>& events) {
  std::vector<GardenPlantEvent> out;
  std::map<std::int64_t, std::size_t> placeOf;
  for (const auto& event : events) {
    if (const auto it = placeOf.find(event.id); it != placeOf.end()) {
      out[it->second] = event;
      continue;
    }
    placeOf.emplace(event.id, out.size());
    out.push_back(event);
  }
  return out;
}

GardenPlantEventState GardenPlantEventState::copyWith(std::optional<std::vector<GardenPlantEvent>> newEvents,
                                                      std::optional<bool> newIsLoading, std::optional<bool> newHasMore,
                                                      std::optional<DBFailure> newFailure) const {
  GardenPlantEventState next = *this;
  if (newEvents) next.events = std::move(*newEvents);
  if (newIsLoading) next.isLoading = *newIsLoading;
  if (newHasMore) next.hasMore = *newHasMore;
  if (newFailure) next.failure = std::move(newFailure);
  return next;
}

GardenPlantEventCubit::GardenPlantEventCubit(std::shared_ptr<GardenPlantEventRepository> events)
    : AwaitableCubit(GardenPlantEventState::initial()), repository_(std::move(events)) {}

void GardenPlantEventCubit::publish(EventEmitter& emit, std::vector<GardenPlantEvent> events,
                                    std::optional<std::int64_t> gardenPlantId) {
  if (emit.isDone()) return;
  if (gardenPlantId) GardenPlantEventCache::instance().setEvents(*gardenPlantId, events);
  emit(state().copyWith(std::move(events)));
}

void GardenPlantEventCubit::fail(EventEmitter& emit, const char* what, const DBFailure& failure) {
  if (emit.isDone()) return;
  logger().error(what, failure.debugLabel());
  emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, failure));
}

Task<void> GardenPlantEventCubit::loadEvents(std::int64_t gardenPlantId) {
  if (isClosed()) return run(Work());
  emit(state().copyWith(std::nullopt, true));
  return run([this, gardenPlantId](EventEmitter& emit) -> Task<void> {
    using Loaded = Result<std::vector<GardenPlantEvent>, DBFailure>;
    std::function<void(Completion<Loaded>)> call = [repository = repository_, gardenPlantId](auto done) {
      repository->getEventsForPlant(gardenPlantId, kPageSize, 0, true, std::move(done));
    };
    Loaded loaded = co_await awaitCallback(std::move(call));
    if (emit.isDone()) co_return;
    if (!loaded) {
      logger().error("❌ Failed to load events", loaded.error().debugLabel());
      emit(state().copyWith(std::nullopt, false, std::nullopt, loaded.error()));
      co_return;
    }
    std::vector<GardenPlantEvent> events = uniqueGardenPlantEvents(*loaded);
    const bool wholePage = events.size() == static_cast<std::size_t>(kPageSize);
    gardenPlantId_ = gardenPlantId;
    GardenPlantEventCache::instance().setEvents(gardenPlantId, events);
    emit(state().copyWith(std::move(events), false, wholePage));
  });
}

Task<void> GardenPlantEventCubit::addEvent(GardenPlantEvent event) {
  return run([this, event](EventEmitter& emit) -> Task<void> {
    using Added = Result<GardenPlantEvent, DBFailure>;
    std::function<void(Completion<Added>)> call = [repository = repository_, event](auto done) {
      repository->addEvent(event, std::move(done));
    };
    Added added = co_await awaitCallback(std::move(call));
    if (!added) {
      fail(emit, "❌ Failed to add event", added.error());
      co_return;
    }
    std::vector<GardenPlantEvent> events = state().events;
    events.push_back(*added);
    publish(emit, std::move(events), gardenPlantId_ ? gardenPlantId_ : std::optional<std::int64_t>(added->gardenplantId));
  });
}

Task<void> GardenPlantEventCubit::removeEvent(std::int64_t id) {
  return run([this, id](EventEmitter& emit) -> Task<void> {
    using Removed = Result<void, DBFailure>;
    std::function<void(Completion<Removed>)> call = [repository = repository_, id](auto done) {
      repository->removeEvent(id, std::move(done));
    };
    Removed removed = co_await awaitCallback(std::move(call));
    if (!removed) {
      fail(emit, "❌ Failed to remove event", removed.error());
      co_return;
    }
    std::vector<GardenPlantEvent> events = state().events;
    std::erase_if(events, [id](const GardenPlantEvent& e) { return e.id == id; });
    publish(emit, std::move(events), gardenPlantId_);
  });
}

void GardenPlantEventCubit::replaceWith(EventEmitter& emit, Result<GardenPlantEvent, DBFailure> changed,
                                        const char* failureText) {
  if (!changed) return fail(emit, failureText, changed.error());
  std::vector<GardenPlantEvent> events = state().events;
  for (auto& event : events)
    if (event.id == changed->id) event = *changed;
  publish(emit, std::move(events), gardenPlantId_ ? gardenPlantId_ : std::optional<std::int64_t>(changed->gardenplantId));
}

Task<void> GardenPlantEventCubit::updateEventDate(std::int64_t id, DateTime date) {
  return run([this, id, date](EventEmitter& emit) -> Task<void> {
    using Changed = Result<GardenPlantEvent, DBFailure>;
    std::function<void(Completion<Changed>)> call = [repository = repository_, id, date](auto done) {
      repository->updateEventDate(id, date, std::move(done));
    };
    Changed changed = co_await awaitCallback(std::move(call));
    replaceWith(emit, std::move(changed), "❌ Failed to update event date");
  });
}

Task<void> GardenPlantEventCubit::updateEventNote(std::int64_t id, std::optional<std::string> note) {
  return run([this, id, note](EventEmitter& emit) -> Task<void> {
    using Changed = Result<GardenPlantEvent, DBFailure>;
    std::function<void(Completion<Changed>)> call = [repository = repository_, id, note](auto done) {
      repository->updateEventNote(id, note, std::move(done));
    };
    Changed changed = co_await awaitCallback(std::move(call));
    replaceWith(emit, std::move(changed), "❌ Failed to update event note");
  });
}

}  // namespace grv

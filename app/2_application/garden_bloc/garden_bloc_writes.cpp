// GardenBloc's writes: garden plants (add, edit, remove, the plant filter) and gardens (create,
// edit, remove, awards).
#include <algorithm>
#include <cmath>
#include <set>

#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/3_domain/services/contest_garden_adapter.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::string gardenBlocIdText(std::optional<std::int64_t> id) { return id ? std::to_string(*id) : std::string("null"); }

std::string gardenBlocJoinIds(const std::vector<std::int64_t>& ids) {
  std::string out = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + std::to_string(ids[i]);
  return out + "]";
}

std::string gardenBlocJoinTexts(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + texts[i];
  return out + "]";
}

// A whole number of play money, as the budget message shows it.
std::string gardenBlocWholeMoney(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  return std::to_string(std::llround(value));
}

// The garden in gardens whose id is the plant's garden id, with the plant appended (or, with
// replace, put in place of the plant of the same id).
std::vector<Garden> gardenBlocWithPlant(std::vector<Garden> gardens, const GardenPlant& plant, bool replace) {
  for (auto& garden : gardens) {
    if (garden.id != plant.gardenId) continue;
    auto& plants = garden.gardenPlants;
    const auto same = std::find_if(plants.begin(), plants.end(), [&](const GardenPlant& p) { return p.id == plant.id; });
    if (replace) {
      if (same != plants.end()) *same = plant;
    } else if (same == plants.end()) {
      plants.push_back(plant);
    }
  }
  return gardens;
}

}  // namespace

// ---- garden plants ----

GardenPlant GardenBloc::applyContestDefaults(GardenPlant gardenPlant) const {
  gardenPlant.plantStatus = PlantStatus::idea;
  gardenPlant.isPlanted = true;
  gardenPlant.germYear = DateTime::now().year() - 3;
  gardenPlant.diameter = services_.widthAtAge(3, gardenPlant.plant.get());
  return gardenPlant;
}

Task<std::optional<std::string>> GardenBloc::contestBudgetDenial(Garden garden, GardenPlant gardenPlant) {
  if (!garden.contestId || !services_.contests) co_return std::nullopt;
  std::optional<DesignContest> contest = services_.contests->cachedContest(*garden.contestId);
  if (!contest) {
    std::function<void(Completion<Result<DesignContest, DBFailure>>)> read =
        [contests = services_.contests, id = *garden.contestId](auto done) { contests->getContest(id, std::move(done)); };
    auto loaded = co_await awaitCallback(std::move(read));
    if (loaded) contest = std::move(*loaded);
  }
  if (!contest) co_return std::nullopt;
  const double spent = contestBudgetSpent(garden.gardenPlants);
  const double cost = contestPlantCost(contestRowFromGardenPlant(gardenPlant));
  const double budget = contest->budget;
  const double total = spent + cost;
  if (!std::isnan(total) && total <= budget + 0.001) co_return std::nullopt;
  const double left = std::clamp(budget - spent, 0.0, std::max(budget, 0.0));
  TranslationArgs args;
  args["price"] = gardenBlocWholeMoney(cost);
  args["left"] = gardenBlocWholeMoney(std::isnan(left) ? 0.0 : left);
  co_return translate(services_.translate, "tCONTEST_BUDGET_EXCEEDED", args);
}

Task<void> GardenBloc::onAddGardenPlant(AddGardenPlantEvent event, Emitter<GardenState>& emit) {
  GardenPlant plant = std::move(event.gardenPlant);
  logger().debug("🆕 NewGardenBloc[" + instanceTag_ + "] AddGardenPlantEvent: adding plant " +
                 std::to_string(plant.plant->id) + " to garden " + std::to_string(plant.gardenId));
  const GardenState before = state();
  try {
    if (auto garden = gardenById(plant.gardenId); garden && garden->isContestGarden()) {
      plant = applyContestDefaults(std::move(plant));
      Garden contestGarden = std::move(*garden);
      auto denial = co_await contestBudgetDenial(std::move(contestGarden), plant);
      if (denial) {
        failureShown_ = true;
        emit(GardenFailure{DBFailure::ruleDenied(std::move(*denial))});
        if (std::holds_alternative<GardenListLoaded>(before) || std::holds_alternative<GardenLoaded>(before))
          emit(before);
        co_return;
      }
    }
    std::function<void(Completion<Result<GardenPlant, DBFailure>>)> write = [repo = gardens_, plant](auto done) {
      repo->addGardenPlant(plant, std::move(done));
    };
    auto stored = co_await awaitCallback(std::move(write));
    if (!stored) {
      logger().debug("❌ Failed to add garden plant: " + stored.error().debugLabel());
      failureShown_ = true;
      emit(GardenFailure{stored.error()});
      co_return;
    }
    failureShown_ = false;
    std::optional<GardenListLoaded> base;
    if (const auto* list = std::get_if<GardenListLoaded>(&state())) {
      base = *list;
    } else {
      base = lastListState_;
    }
    emit(GardenPlantAddedSuccessfully{*stored});
    reportRoadmap("add_plant");
    if (!base) co_return;
    GardenListLoaded next = base->copyWith(gardenBlocWithPlant(freshestGardens(base->gardens), *stored, false));
    lastListState_ = next;
    emit(std::move(next));
  } catch (...) {
    logger().debug("❌ Exception adding garden plant: " + describeException(std::current_exception()));
    emit(GardenFailure{DBFailure::unexpected()});
  }
}

Task<void> GardenBloc::onEditGardenPlant(EditGardenPlantEvent event, Emitter<GardenState>& emit) {
  GardenPlant plant = std::move(event.gardenPlant);
  logger().debug("✏️ EditGardenPlantEvent: editing plant " + gardenBlocIdText(plant.id));
  if (plant.isSimulated) {
    logger().debug("🔮 Blocked: attempt to save a simulated plant " + gardenBlocIdText(plant.id));
    const GardenState shown = state();
    emit(GardenSimulationWriteBlocked{std::nullopt, plant.gardenId});
    restoreOrRewatch(shown, emit);
    co_return;
  }
  if (auto garden = gardenById(plant.gardenId); garden && garden->isContestGarden())
    plant = applyContestDefaults(std::move(plant));
  const GardenState before = state();
  emit(NewGardenLoading{});
  try {
    std::function<void(Completion<Result<GardenPlant, DBFailure>>)> write = [repo = gardens_, plant](auto done) {
      repo->editGardenPlant(plant, true, std::move(done));
    };
    auto stored = co_await awaitCallback(std::move(write));
    if (!stored) {
      if (stored.error().is(DBFailure::Kind::NotFoundFailure)) {
        logger().debug("Edit on a deleted garden plant: " + stored.error().debugLabel());
      } else {
        logger().error("❌ Failed to edit garden plant: " + stored.error().debugLabel());
      }
      failureShown_ = true;
      emit(GardenFailure{stored.error()});
      co_return;
    }
    logger().debug("✅ Garden plant edited successfully: " + gardenBlocIdText(stored->id));
    failureShown_ = false;
    if (const auto* loaded = std::get_if<GardenLoaded>(&before)) {
      Garden garden = loaded->garden;
      for (auto& p : garden.gardenPlants)
        if (p.id == stored->id) p = *stored;
      emit(GardenLoaded{std::move(garden)});
    } else if (const auto* list = std::get_if<GardenListLoaded>(&before)) {
      emit(list->copyWith(gardenBlocWithPlant(freshestGardens(list->gardens), *stored, true)));
    } else {
      // Still loading: the garden stream's next list, which the local write causes, follows.
      logger().debug("Garden plant edited while the state was " + gardenStateName(before));
    }
  } catch (...) {
    logger().fatal("❌ Exception editing garden plant", describeException(std::current_exception()));
    failureShown_ = true;
    emit(GardenFailure{DBFailure::unexpected()});
  }
}

Task<void> GardenBloc::cancelNoteReminders(NotesFilter filter, std::string what) {
  std::function<void(Completion<Result<std::vector<Note>, content::Failure>>)> read =
      [notes = notes_, filter](auto done) { notes->getNotes(filter, std::move(done)); };
  auto found = co_await awaitCallback(std::move(read));
  if (!found) {
    logger().debug("❌ Failed to fetch notes for " + what + ": " + found.error().debugLabel());
    co_return;
  }
  if (!reminders_) co_return;
  for (const Note& note : *found) {
    if (!note.task) continue;
    logger().debug("   - Canceling reminder for note task " + note.task->id);
    std::string taskId = note.task->id;
    co_await reminders_->cancelTaskReminders(std::move(taskId));
  }
}

Task<void> GardenBloc::onRemoveGardenPlant(RemoveGardenPlantEvent event, Emitter<GardenState>& emit) {
  const std::int64_t id = event.gardenPlantId;
  logger().debug("🗑️ NewGardenBloc[" + instanceTag_ + "] RemoveGardenPlantEvent: gardenPlantId=" + std::to_string(id));
  NotesFilter filter;
  filter.gardenPlantId = std::to_string(id);
  co_await cancelNoteReminders(std::move(filter), "gardenPlantId " + std::to_string(id));
  std::function<void(Completion<Result<void, DBFailure>>)> remove = [repo = gardens_, id](auto done) {
    repo->removeGardenPlant(id, true, std::move(done));
  };
  auto removed = co_await awaitCallback(std::move(remove));
  if (removed) {
    logger().debug("✅ Garden plant with ID " + std::to_string(id) + " removed successfully");
    failureShown_ = false;
  } else {
    logger().debug("❌ Failed to remove garden plant: " + removed.error().debugLabel());
    failureShown_ = true;
    emit(GardenFailure{removed.error()});
  }
}

Task<void> GardenBloc::onRemoveGardenPlants(RemoveGardenPlantsEvent event, Emitter<GardenState>& emit) {
  const std::vector<std::int64_t> ids = std::move(event.gardenPlantIds);
  logger().debug("🗑️ NewGardenBloc[" + instanceTag_ + "] RemoveGardenPlantsEvent: gardenPlantIds=" + gardenBlocJoinIds(ids));
  if (ids.empty()) co_return;
  emit(NewGardenLoading{});
  for (const std::int64_t id : ids) {
    NotesFilter filter;
    filter.gardenPlantId = std::to_string(id);
    co_await cancelNoteReminders(std::move(filter), "gardenPlantId " + std::to_string(id));
  }
  std::function<void(Completion<Result<void, DBFailure>>)> remove = [repo = gardens_, ids](auto done) {
    repo->removeGardenPlants(ids, std::move(done));
  };
  auto removed = co_await awaitCallback(std::move(remove));
  if (removed) {
    logger().debug("✅ Garden plants removed successfully: " + gardenBlocJoinIds(ids));
    failureShown_ = false;
    emit(NewGardenLoading{});
  } else {
    logger().debug("❌ Failed to remove garden plants: " + removed.error().debugLabel());
    failureShown_ = true;
    emit(GardenFailure{removed.error()});
  }
}

void GardenBloc::onUpdateGardenPlants(const UpdateGardenPlantsEvent& event, Emitter<GardenState>& emit) {
  const auto* list = std::get_if<GardenListLoaded>(&state());
  if (!list) return;
  std::vector<Garden> gardens = list->gardens;
  bool found = false;
  for (auto& garden : gardens) {
    if (garden.id != event.gardenId) continue;
    garden.gardenPlants = event.gardenPlants;
    found = true;
  }
  if (found) emit(list->copyWith(std::move(gardens)));
}

Task<void> GardenBloc::onSearchFilter(GardenPlantSearchFilterEvent event, Emitter<GardenState>& emit) {
  logger().debug("🔍 GardenBloc: Filtering plants with searchFilter=\"" + event.searchFilter.plantname + "\"");
  const GardenState taken = state();
  if (const auto* list = std::get_if<GardenListLoaded>(&taken)) {
    try {
      std::function<void(Completion<Result<std::vector<Plant>, DBFailure>>)> search =
          [plants = plants_, filter = event.searchFilter](auto done) { plants->getFiltered(filter, std::move(done)); };
      auto found = co_await awaitCallback(std::move(search));
      if (!found) {
        logger().error("Failed to filter plants", found.error().debugLabel());
        emit(GardenFailure{found.error()});
        co_return;
      }
      std::set<std::int64_t> ids;
      for (const Plant& p : *found) ids.insert(p.id);
      std::map<std::int64_t, std::vector<GardenPlant>> matches;
      std::string summary;
      for (const Garden& garden : list->gardens) {
        auto& matching = matches[garden.id.value_or(0)];
        for (const GardenPlant& gp : garden.gardenPlants)
          if (ids.contains(gp.plant->id)) matching.push_back(gp);
        summary += (summary.empty() ? "" : ", ") + gardenBlocIdText(garden.id) + ": " + std::to_string(matching.size());
      }
      logger().debug("Search result per garden: {" + summary + "}");
      emit(list->copyWith(std::nullopt, std::nullopt, std::move(matches)));
    } catch (...) {
      logger().fatal("Unexpected error during filtering", describeException(std::current_exception()));
      emit(GardenFailure{DBFailure::unexpected()});
    }
    co_return;
  }
  if (std::holds_alternative<NewGardenLoading>(taken) || std::holds_alternative<GardenInitial>(taken)) {
    pendingSearchFilter_ = std::move(event.searchFilter);
    co_return;
  }
  logger().debug("Cannot filter: invalid state " + gardenStateName(taken));
}

// ---- gardens ----

Task<void> GardenBloc::onCreateGarden(CreateGardenEvent event, Emitter<GardenState>& emit) {
  const DateTime started = scheduler_.now();
  Garden garden = std::move(event.garden);
  logger().debug("🆕 CreateGardenEvent: " + garden.name);
  emit(NewGardenLoading{});
  try {
    if (!hasUser()) {
      logNoUser("garden creation", garden.id);
      emit(GardenFailure{DBFailure::noUser()});
      co_return;
    }
    std::function<void(Completion<Result<Garden, DBFailure>>)> write = [repo = gardens_, garden](auto done) {
      repo->createGarden(garden, std::move(done));
    };
    auto stored = co_await awaitCallback(std::move(write));
    if (!stored) {
      logger().error("❌ Failed to create garden: " + stored.error().debugLabel());
      emit(GardenFailure{stored.error()});
      co_return;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.now() - started).count();
    logger().debug("✅ Garden created: " + stored->name + " (bloc total " + std::to_string(ms) + "ms)");
    emit(GardenCreatedSuccessfully{*stored});
    reportRoadmap("create_garden");
    if (!isClosed()) add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
  } catch (...) {
    logger().fatal("❌ Fatal exception creating garden: " + describeException(std::current_exception()));
    emit(GardenFailure{DBFailure::unexpected()});
  }
}

Task<void> GardenBloc::onEditGarden(EditGardenEvent event, Emitter<GardenState>& emit) {
  const Garden garden = event.garden;
  logger().debug("✏️ EditGardenEvent: " + gardenBlocIdText(garden.id));
  if (garden.isContestGarden()) {
    logger().debug("🏆 Blocked: attempt to edit contest garden " + gardenBlocIdText(garden.id));
    const GardenState shown = state();
    emit(GardenFailure{DBFailure::unexpectedWithMessage(translate(services_.translate, "tCONTEST_NO_GARDEN_EDIT"))});
    restoreOrRewatch(shown, emit);
    co_return;
  }
  if (garden.isSimulated && !event.overrideSimulation) {
    logger().debug("🔮 Blocked: attempt to save the future simulation over garden " + gardenBlocIdText(garden.id));
    const GardenState shown = state();
    emit(GardenSimulationWriteBlocked{garden, std::nullopt});
    restoreOrRewatch(shown, emit);
    co_return;
  }
  const GardenState before = state();
  emit(NewGardenLoading{});
  try {
    if (!hasUser()) {
      logNoUser("garden edit", garden.id);
      if (services_.hasSession()) {
        emit(GardenFailure{DBFailure::noUser()});
      } else {
        pendingEdit_.park(std::move(event), garden);
        watchForSignIn();
        emit(GardenFailure{DBFailure::sessionExpired()});
      }
      restoreOrRewatch(before, emit);
      co_return;
    }
    std::function<void(Completion<Result<Garden, DBFailure>>)> write = [repo = gardens_, garden](auto done) {
      repo->updateGarden(garden, std::move(done));
    };
    auto stored = co_await awaitCallback(std::move(write));
    if (!stored) {
      logger().error("❌ Failed to update garden: " + stored.error().debugLabel());
      emit(GardenFailure{stored.error()});
      restoreOrRewatch(before, emit);
      co_return;
    }
    logger().debug("✅ Garden updated: " + gardenBlocIdText(stored->id));
    if (const auto* list = std::get_if<GardenListLoaded>(&before)) {
      std::vector<Garden> gardens = list->gardens;
      for (auto& g : gardens)
        if (g.id == stored->id) g = *stored;
      emit(list->copyWith(std::move(gardens)));
    } else if (std::holds_alternative<GardenLoaded>(before)) {
      emit(GardenLoaded{*stored});
    } else {
      emit(GardenLoaded{*stored});
      if (!isClosed()) add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
    }
  } catch (...) {
    logger().fatal("❌ Exception editing garden", describeException(std::current_exception()));
    emit(GardenFailure{DBFailure::unexpected()});
    restoreOrRewatch(before, emit);
  }
}

Task<void> GardenBloc::onRemoveGarden(RemoveGardenEvent event, Emitter<GardenState>& emit) {
  const std::int64_t id = event.gardenId;
  logger().debug("🗑️ NewGardenBloc[" + instanceTag_ + "] RemoveGardenEvent: gardenId=" + std::to_string(id));
  emit(NewGardenLoading{});
  NotesFilter filter;
  filter.gardenId = std::to_string(id);
  co_await cancelNoteReminders(std::move(filter), "gardenId " + std::to_string(id));
  std::function<void(Completion<Result<void, DBFailure>>)> remove = [repo = gardens_, id](auto done) {
    repo->removeGarden(id, true, std::move(done));
  };
  auto removed = co_await awaitCallback(std::move(remove));
  if (removed) {
    logger().debug("✅ Garden with ID " + std::to_string(id) + " removed successfully");
    failureShown_ = false;
    if (!isClosed()) add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
  } else {
    logger().debug("❌ Failed to remove garden: " + removed.error().debugLabel());
    failureShown_ = true;
    emit(GardenFailure{removed.error()});
  }
}

Task<void> GardenBloc::onUpdateGardenAwards(UpdateGardenAwardsEvent event, Emitter<GardenState>&) {
  const std::int64_t id = event.gardenId;
  try {
    std::optional<std::vector<std::string>> previous;
    if (auto garden = gardenById(id)) previous = garden->unlockedAwards;
    const std::set<std::string> before = previous ? std::set<std::string>(previous->begin(), previous->end())
                                                  : std::set<std::string>();
    const std::set<std::string> after(event.awards.begin(), event.awards.end());
    std::vector<std::string> unlocked, removed;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(unlocked));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(removed));
    logger().debug("🏆 UpdateGardenAwards: garden " + std::to_string(id) + " → previous=" +
                   gardenBlocJoinTexts(std::vector<std::string>(before.begin(), before.end())) +
                   ", next=" + gardenBlocJoinTexts(std::vector<std::string>(after.begin(), after.end())) +
                   ", newlyUnlocked=" + gardenBlocJoinTexts(unlocked) + ", removed=" + gardenBlocJoinTexts(removed) +
                   ", state=" + gardenStateName(state()));
    if (unlocked.empty() && removed.empty()) {
      logger().debug("🏆 UpdateGardenAwards: no diff for garden " + std::to_string(id) + " → skip persist");
      co_return;
    }
    const std::size_t count = event.awards.size();
    std::function<void(Completion<Result<void, DBFailure>>)> write = [repo = gardens_, id,
                                                                      awards = std::move(event.awards)](auto done) {
      repo->updateGardenUnlockedAwards(id, awards, std::move(done));
    };
    auto stored = co_await awaitCallback(std::move(write));
    if (stored) {
      logger().debug("🏆 UpdateGardenAwards: persisted " + std::to_string(count) + " awards for garden " +
                     std::to_string(id));
    } else {
      logger().debug("⚠️ UpdateGardenAwards: persist failed for garden " + std::to_string(id));
    }
  } catch (...) {
    logger().error("❌ Exception in _onUpdateGardenAwards", describeException(std::current_exception()));
  }
}

}  // namespace grv

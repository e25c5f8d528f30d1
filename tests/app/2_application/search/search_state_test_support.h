#pragma once
// Fakes for the search, favourites and animal state holder tests: repositories whose answers the
// test gives when it wants (kept completions), a connectivity switch, a recording snack bar
// presenter, a credit source answering on demand, and a driver of the fake scheduler.
#include <QCoreApplication>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/2_application/search/observer_bloc.h"
#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "app/3_domain/repositories/animal_repository.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/favorite_plants_repository.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"

namespace grv::searchtest {

// Fires what is due now, a few rounds (work that posts more work).
inline void settleSearch(FakeScheduler& time) {
  for (int i = 0; i < 20; ++i) {
    time.flush();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

// The English texts, so messages read as the user sees them.
inline bool loadEnglishTexts() { return translations().loadFromAssets("en").has_value(); }

inline Plant plantOf(std::int64_t id, std::string name, std::string permission = "P") {
  Plant p(id, std::move(name), "Latina " + std::to_string(id));
  p.read_permission = std::move(permission);
  return p;
}

using PlantsAnswer = Result<std::vector<Plant>, DBFailure>;

// Answers at once with `catalogue` unless `hold` is set; held calls wait in `pending` until the
// test answers them. Latin name look-ups match the catalogue's Latin names exactly.
class ScriptedPlantRepository final : public PlantRepository {
 public:
  std::vector<Plant> catalogue;
  std::optional<DBFailure> failure;
  bool hold = false;
  std::deque<std::function<void()>> pending;
  std::vector<std::string> latinQueries;

  void answerNext() {
    auto next = std::move(pending.front());
    pending.pop_front();
    next();
  }
  void answerAll() {
    while (!pending.empty()) answerNext();
  }

  void getOneByID(std::int64_t, Completion<Result<Plant, DBFailure>> done) override {
    done(std::unexpected(DBFailure::plantNotFound()));
  }
  void getAllByIDs(std::vector<std::int64_t> ids, Completion<PlantsAnswer> done) override {
    respond([this, ids, done] {
      if (failure) return done(std::unexpected(*failure));
      std::vector<Plant> out;
      for (const auto& p : catalogue)
        if (std::find(ids.begin(), ids.end(), p.id) != ids.end()) out.push_back(p);
      done(out);
    });
  }
  void getAll(Completion<PlantsAnswer> done) override { respond([this, done] { list(done); }); }
  void getFiltered(SearchFilterPlants, Completion<PlantsAnswer> done) override { respond([this, done] { list(done); }); }
  void getByName(std::string, Completion<PlantsAnswer> done) override { list(done); }
  void getBySlug(std::string, Completion<Result<Plant, DBFailure>> done) override {
    done(std::unexpected(DBFailure::plantNotFound()));
  }
  void getLatinName(std::string latinName, Completion<Result<Plant, DBFailure>> done) override {
    latinQueries.push_back(latinName);
    respond([this, latinName, done] {
      for (const auto& p : catalogue)
        if (p.name_latin == latinName) return done(p);
      done(std::unexpected(DBFailure::plantNotFound()));
    });
  }
  void getManyByIdsOffline(std::vector<std::int64_t>, Completion<std::map<std::int64_t, Plant>> done) override {
    done({});
  }
  void upsert(Plant plant, DateTime, Completion<Result<Plant, DBFailure>> done) override { done(plant); }
  void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) override { done({}); }
  void remoteSourceIsNewer(Completion<std::optional<DateTime>> done) override { done(std::nullopt); }

 private:
  void list(const Completion<PlantsAnswer>& done) {
    if (failure) return done(std::unexpected(*failure));
    done(catalogue);
  }
  void respond(std::function<void()> answer) {
    if (hold) {
      pending.push_back(std::move(answer));
    } else {
      answer();
    }
  }
};

class SwitchedConnectivity final : public ConnectivityStatus {
 public:
  bool online = true;
  bool hasInternetAccess() const override { return online; }
};

class RecordingPresenter final : public SnackbarPresenter {
 public:
  bool hasView = true;
  std::vector<SnackbarRequest> shown;
  bool present(const SnackbarRequest& request) override {
    if (!hasView) return false;
    shown.push_back(request);
    return true;
  }
  // Presses the action button of the last snack bar.
  void pressAction() { shown.back().buttonCallback(); }
};

// Each look-up waits until the test answers it; every look-up's ids are kept.
class ScriptedCreditSource final : public PlantCardCreditSource {
 public:
  std::vector<std::vector<std::int64_t>> asked;
  std::vector<Completer<PlantCardCredits>> answers;

  Task<PlantCardCredits> cardCreditsFor(std::vector<std::int64_t> plantIds) override {
    asked.push_back(plantIds);
    Completer<PlantCardCredits> answer;
    answers.push_back(answer);
    auto credits = co_await answer.future();
    co_return credits;
  }
  std::string publicUrlFor(const PlantPhotoCredit& credit) const override {
    return "https://photos.test/" + credit.filename;
  }
  static PlantCardCredits creditsFor(std::vector<std::int64_t> ids) {
    PlantCardCredits out;
    for (auto id : ids) {
      auto credit = std::make_shared<PlantPhotoCredit>();
      credit->plantId = id;
      credit->filename = "free-" + std::to_string(id) + ".jpg";
      out[id] = credit;
    }
    return out;
  }
};

// The favourites list in memory: saves publish the new list to the watchers when the test says so.
class MemoryFavorites final : public FavoritePlantsRepository {
 public:
  std::vector<std::int64_t> stored;
  std::vector<std::vector<std::int64_t>> saves;
  int watchCount = 0;
  bool holdSaves = false;
  bool failSaves = false;  // answers NoUserFailure and publishes nothing
  std::deque<std::function<void()>> pendingSaves;
  std::vector<std::function<void(const FavoriteList&)>> watchers;

  NoticeSubscription watchFavoritePlants(std::function<void(const FavoriteList&)> onList) override {
    ++watchCount;
    watchers.push_back(onList);
    onList(stored);
    return std::make_shared<int>(0);
  }
  void updateFavoritePlants(std::vector<std::int64_t> ids, DateTime, Completion<Result<void, DBFailure>> done) override {
    saves.push_back(ids);
    if (failSaves) return done(std::unexpected(DBFailure::noUser()));
    auto apply = [this, ids, done] {
      stored = ids;
      done({});
      for (auto& w : watchers) w(stored);
    };
    if (holdSaves) {
      pendingSaves.push_back(apply);
    } else {
      apply();
    }
  }
  void finishSaves() {
    while (!pendingSaves.empty()) {
      auto next = std::move(pendingSaves.front());
      pendingSaves.pop_front();
      next();
    }
  }
};

}  // namespace grv::searchtest

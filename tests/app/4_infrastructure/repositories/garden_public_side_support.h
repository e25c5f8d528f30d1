#pragma once
// The public side of gardens on the embedded backend in memory: every backend table of the app,
// a few accounts with gardens, a small catalogue, the preferences of UserPreferences in a
// temporary folder and a fixed clock.
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/core/user_preferences.h"
#include "platform/backend/embedded_backend.h"
#include "platform/prefs/preferences.h"
#include "tests/app/account_test_support.h"

namespace grv::publictest {

// A catalogue that answers from a map.
class MapPlantCatalogue final : public PlantRepository {
 public:
  std::map<std::int64_t, Plant> plants;

  void getOneByID(std::int64_t id, Completion<Result<Plant, DBFailure>> done) override {
    const auto it = plants.find(id);
    if (it == plants.end()) return done(std::unexpected(DBFailure::plantNotFound()));
    done(it->second);
  }
  void getManyByIdsOffline(std::vector<std::int64_t> ids, Completion<std::map<std::int64_t, Plant>> done) override {
    std::map<std::int64_t, Plant> out;
    for (auto id : ids)
      if (const auto it = plants.find(id); it != plants.end()) out.emplace(id, it->second);
    done(std::move(out));
  }
  void getAllByIDs(std::vector<std::int64_t>, Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(refused<std::vector<Plant>>()); }
  void getAll(Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(refused<std::vector<Plant>>()); }
  void getFiltered(SearchFilterPlants, Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(refused<std::vector<Plant>>()); }
  void getByName(std::string, Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(refused<std::vector<Plant>>()); }
  void getBySlug(std::string, Completion<Result<Plant, DBFailure>> done) override { done(refused<Plant>()); }
  void getLatinName(std::string, Completion<Result<Plant, DBFailure>> done) override { done(refused<Plant>()); }
  void upsert(Plant, DateTime, Completion<Result<Plant, DBFailure>> done) override { done(refused<Plant>()); }
  void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void remoteSourceIsNewer(Completion<std::optional<DateTime>> done) override { done(std::nullopt); }

 private:
  template <class T>
  static Result<T, DBFailure> refused() {
    return std::unexpected(DBFailure::unexpected());
  }
};

struct PublicSide {
  FakeScheduler time;
  testing::FixedClock clock{DateTime::utc(2026, 6, 1, 12)};
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  QTemporaryDir dir;
  std::shared_ptr<Preferences> prefs = std::make_shared<Preferences>((dir.path() + "/prefs.json").toStdString());
  std::shared_ptr<MapPlantCatalogue> catalogue = std::make_shared<MapPlantCatalogue>();

  PublicSide() {
    declareEmbeddedBackendTables(*backend);
    UserPreferences::instance().init(prefs);
  }
  ~PublicSide() {
    UserPreferences::instance().resetForTesting();
    (void)prefs->flush();
  }

  template <class T>
  T run(Task<T> task) {
    return accounttest::finish<T>(time, std::move(task));
  }
  void run(Task<void> task) { accounttest::finish(time, std::move(task)); }

  // Makes the account (nickname as given) and leaves it signed in.
  std::string account(const std::string& nickname) {
    const std::string email = nickname + "@example.org";
    const std::string id = run(backend->auth().signUp(email, "secret-pass-1")).user->id;
    Json values = {{"nickname", nickname}, {"avatar_url", "https://img/" + nickname}};
    (void)run(backend->from("users").update(values).eq("id", id).execute());
    return id;
  }
  void signIn(const std::string& nickname) {
    (void)run(backend->auth().signInWithPassword(nickname + "@example.org", "secret-pass-1"));
  }
  void signOut() { run(backend->auth().signOut()); }

  // A garden of the signed-in user.
  std::int64_t garden(const std::string& name, Json extra = Json::object()) {
    Json row = {{"name", name}};
    for (auto& [k, v] : extra.items()) row[k] = v;
    return run(backend->from("gardens").insert(row).select("id").single())["id"].get<std::int64_t>();
  }
  Json system(QuerySpec spec) {
    CallContext c;
    c.service = true;
    return backend->query(c, spec).data;
  }
  Json insertAsSystem(const std::string& table, Json rows) {
    QuerySpec q;
    q.table = table;
    q.action = QuerySpec::Action::insert;
    q.values = std::move(rows);
    q.returning = true;
    return system(q);
  }
  Json selectAsSystem(const std::string& table, std::vector<Filter> filters = {}) {
    QuerySpec q;
    q.table = table;
    q.filters = std::move(filters);
    return system(q);
  }
};

}  // namespace grv::publictest

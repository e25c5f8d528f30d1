#pragma once
// A plant repository whose operations a test does not look at: each answers at once, with a
// failure, an empty value or none. Tests derive from it and override what they check.
#include "app/3_domain/repositories/plant_repository.h"

namespace grv::testing {

template <class Base = PlantRepository>
class PlantRepositoryStub : public Base {
 public:
  using Base::Base;
  void getFiltered(SearchFilterPlants, Completion<Result<std::vector<Plant>, DBFailure>> done) override {
    done(std::vector<Plant>{});
  }
  void getByName(std::string, Completion<Result<std::vector<Plant>, DBFailure>> done) override {
    done(fail(DBFailure::plantNotFound()));
  }
  void getBySlug(std::string, Completion<Result<Plant, DBFailure>> done) override { done(fail(DBFailure::plantNotFound())); }
  void getLatinName(std::string, Completion<Result<Plant, DBFailure>> done) override {
    done(fail(DBFailure::unexpected()));
  }
  void getManyByIdsOffline(std::vector<std::int64_t>, Completion<std::map<std::int64_t, Plant>> done) override {
    done({});
  }
  void upsert(Plant, DateTime, Completion<Result<Plant, DBFailure>> done) override { done(fail(DBFailure::upsert())); }
  void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) override { done({}); }
  void remoteSourceIsNewer(Completion<std::optional<DateTime>> done) override { done(std::nullopt); }
};

}  // namespace grv::testing

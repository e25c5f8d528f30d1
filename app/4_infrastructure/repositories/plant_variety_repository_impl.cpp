#include "app/4_infrastructure/repositories/plant_variety_repository_impl.h"

#include <exception>

#include "app/4_infrastructure/datasources/plant_variety_remote_data_source.h"
#include "app/4_infrastructure/models/plant_variety_model.h"
#include "app/utils/network_error_classifier.h"
#include "app/3_domain/core/text_util.h"
#include "platform/async/task.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kVarietyGoneKey = "tNOT_FOUND_OR_DELETED";

void recordVarietyFailure(const std::string& what, std::exception_ptr error) {
  logger().error("[Variety] " + what + " failed", errorText(error));
}

std::vector<PlantVariety> varietiesOf(const std::vector<Json>& rows) {
  std::vector<PlantVariety> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(PlantVarietyModel::fromRow(row));
  return out;
}

std::string quotedText(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

Task<Result<std::vector<PlantVariety>, DBFailure>> PlantVarietyRepositoryImpl::getForPlantTask(std::int64_t plantId,
                                                                                                 bool raw) {
  auto self = shared_from_this();
  try {
    std::vector<Json> rows;
    if (raw) {
      rows = co_await remote_->fetchRawForPlant(plantId);
    } else {
      rows = co_await remote_->fetchForPlant(plantId);
    }
    co_return varietiesOf(rows);
  } catch (...) {
    recordVarietyFailure(std::string(raw ? "getRawForPlant(" : "getForPlant(") + std::to_string(plantId) + ")",
                         std::current_exception());
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<PlantVariety, DBFailure>> PlantVarietyRepositoryImpl::getByIdTask(std::int64_t varietyId, bool raw) {
  auto self = shared_from_this();
  try {
    std::optional<Json> row;
    if (raw) {
      row = co_await remote_->fetchRawById(varietyId);
    } else {
      row = co_await remote_->fetchById(varietyId);
    }
    if (!row) co_return fail(DBFailure::unexpectedWithMessage(kVarietyGoneKey));
    co_return PlantVarietyModel::fromRow(*row);
  } catch (...) {
    recordVarietyFailure(std::string(raw ? "getRawById(" : "getById(") + std::to_string(varietyId) + ")",
                         std::current_exception());
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<PlantVariety, DBFailure>> PlantVarietyRepositoryImpl::getBySlugTask(std::int64_t plantId, std::string slug) {
  auto self = shared_from_this();
  try {
    std::string trimmed = text::trim(slug);
    auto row = co_await remote_->fetchBySlug(plantId, std::move(trimmed));
    if (!row) co_return fail(DBFailure::unexpectedWithMessage(kVarietyGoneKey));
    co_return PlantVarietyModel::fromRow(*row);
  } catch (...) {
    recordVarietyFailure("getBySlug(" + std::to_string(plantId) + ", " + quotedText(slug) + ")",
                         std::current_exception());
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<std::vector<PlantVariety>, DBFailure>> PlantVarietyRepositoryImpl::searchTask(std::string text) {
  auto self = shared_from_this();
  try {
    auto rows = co_await remote_->search(text);
    co_return varietiesOf(rows);
  } catch (...) {
    recordVarietyFailure("search(" + quotedText(text) + ")", std::current_exception());
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<PlantVariety, DBFailure>> PlantVarietyRepositoryImpl::createTask(PlantVariety variety) {
  auto self = shared_from_this();
  try {
    Json row = PlantVarietyModel::toWriteMap(variety);
    const std::int64_t id = co_await remote_->insert(std::move(row));
    auto stored = co_await remote_->fetchById(id);
    if (!stored) co_return fail(DBFailure::insert());
    co_return PlantVarietyModel::fromRow(*stored);
  } catch (...) {
    recordVarietyFailure("create(" + quotedText(variety.name) + ")", std::current_exception());
  }
  co_return fail(DBFailure::insert());
}

Task<Result<PlantVariety, DBFailure>> PlantVarietyRepositoryImpl::updateTask(PlantVariety variety) {
  auto self = shared_from_this();
  try {
    Json row = PlantVarietyModel::toWriteMap(variety);
    co_await remote_->update(variety.id, std::move(row));
    auto stored = co_await remote_->fetchById(variety.id);
    if (!stored) co_return fail(DBFailure::update());
    co_return PlantVarietyModel::fromRow(*stored);
  } catch (...) {
    recordVarietyFailure("update(" + std::to_string(variety.id) + ")", std::current_exception());
  }
  co_return fail(DBFailure::update());
}

Task<Result<void, DBFailure>> PlantVarietyRepositoryImpl::removeTask(std::int64_t varietyId) {
  auto self = shared_from_this();
  try {
    co_await remote_->remove(varietyId);
    co_return Result<void, DBFailure>();
  } catch (...) {
    recordVarietyFailure("delete(" + std::to_string(varietyId) + ")", std::current_exception());
  }
  co_return fail(DBFailure::deleteFailure());
}

void PlantVarietyRepositoryImpl::getForPlant(std::int64_t plantId,
                                             Completion<Result<std::vector<PlantVariety>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), plantId, done = std::move(done)]() -> Task<void> {
    done(co_await self->getForPlantTask(plantId, false));
  });
}

void PlantVarietyRepositoryImpl::getRawForPlant(std::int64_t plantId,
                                                Completion<Result<std::vector<PlantVariety>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), plantId, done = std::move(done)]() -> Task<void> {
    done(co_await self->getForPlantTask(plantId, true));
  });
}

void PlantVarietyRepositoryImpl::getById(std::int64_t varietyId, Completion<Result<PlantVariety, DBFailure>> done) {
  spawnFn([self = shared_from_this(), varietyId, done = std::move(done)]() -> Task<void> {
    done(co_await self->getByIdTask(varietyId, false));
  });
}

void PlantVarietyRepositoryImpl::getRawById(std::int64_t varietyId, Completion<Result<PlantVariety, DBFailure>> done) {
  spawnFn([self = shared_from_this(), varietyId, done = std::move(done)]() -> Task<void> {
    done(co_await self->getByIdTask(varietyId, true));
  });
}

void PlantVarietyRepositoryImpl::getBySlug(std::int64_t plantId, std::string slug,
                                           Completion<Result<PlantVariety, DBFailure>> done) {
  spawnFn([self = shared_from_this(), plantId, slug = std::move(slug), done = std::move(done)]() -> Task<void> {
    done(co_await self->getBySlugTask(plantId, slug));
  });
}

void PlantVarietyRepositoryImpl::search(std::string text, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), text = std::move(text), done = std::move(done)]() -> Task<void> {
    done(co_await self->searchTask(text));
  });
}

void PlantVarietyRepositoryImpl::create(PlantVariety variety, Completion<Result<PlantVariety, DBFailure>> done) {
  spawnFn([self = shared_from_this(), variety = std::move(variety), done = std::move(done)]() -> Task<void> {
    done(co_await self->createTask(variety));
  });
}

void PlantVarietyRepositoryImpl::update(PlantVariety variety, Completion<Result<PlantVariety, DBFailure>> done) {
  spawnFn([self = shared_from_this(), variety = std::move(variety), done = std::move(done)]() -> Task<void> {
    done(co_await self->updateTask(variety));
  });
}

void PlantVarietyRepositoryImpl::remove(std::int64_t varietyId, Completion<Result<void, DBFailure>> done) {
  spawnFn([self = shared_from_this(), varietyId, done = std::move(done)]() -> Task<void> {
    done(co_await self->removeTask(varietyId));
  });
}

}  // namespace grv

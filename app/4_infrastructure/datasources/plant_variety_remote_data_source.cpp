#include "app/4_infrastructure/datasources/plant_variety_remote_data_source.h"

#include <stdexcept>

#include "app/3_domain/core/text_util.h"
#include "app/4_infrastructure/datasources/like_pattern.h"
#include "app/4_infrastructure/models/plant_variety_model.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kVarietyView = "plant_varieties_resolved";
constexpr const char* kVarietyTable = "plantVarieties";
constexpr std::int64_t kVarietySearchLimit = 25;

std::vector<Json> varietyRows(const Json& answer) {
  std::vector<Json> out;
  if (!answer.is_array()) return out;
  for (const auto& row : answer)
    if (row.is_object()) out.push_back(row);
  return out;
}

std::optional<Json> varietyRowOrNone(const Json& answer) {
  if (answer.is_object()) return answer;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> PlantVarietyRemoteDataSource::currentUserId() const {
  const auto user = client_->auth().currentUser();
  if (!user) return std::nullopt;
  return user->id;
}

Task<std::vector<Json>> PlantVarietyRemoteDataSource::listFor(const char* relation, std::int64_t plantId) {
  TableQuery q = client_->from(relation);
  q.select("*").eq("plant_id", plantId).order("name");
  Json rows = co_await q.execute();
  co_return varietyRows(rows);
}

Task<std::optional<Json>> PlantVarietyRemoteDataSource::oneById(const char* relation, std::int64_t varietyId) {
  TableQuery q = client_->from(relation);
  q.select("*").eq("id", varietyId);
  Json row = co_await q.maybeSingle();
  co_return varietyRowOrNone(row);
}

Task<std::vector<Json>> PlantVarietyRemoteDataSource::fetchForPlant(std::int64_t plantId) {
  auto rows = co_await listFor(kVarietyView, plantId);
  co_return rows;
}

Task<std::vector<Json>> PlantVarietyRemoteDataSource::fetchRawForPlant(std::int64_t plantId) {
  auto rows = co_await listFor(kVarietyTable, plantId);
  co_return rows;
}

Task<std::optional<Json>> PlantVarietyRemoteDataSource::fetchById(std::int64_t varietyId) {
  auto row = co_await oneById(kVarietyView, varietyId);
  co_return row;
}

Task<std::optional<Json>> PlantVarietyRemoteDataSource::fetchRawById(std::int64_t varietyId) {
  auto row = co_await oneById(kVarietyTable, varietyId);
  co_return row;
}

Task<std::optional<Json>> PlantVarietyRemoteDataSource::fetchBySlug(std::int64_t plantId, std::string slug) {
  TableQuery q = client_->from(kVarietyView);
  q.select("*").eq("plant_id", plantId).eq("slug", std::move(slug));
  Json row = co_await q.maybeSingle();
  co_return varietyRowOrNone(row);
}

Task<std::vector<Json>> PlantVarietyRemoteDataSource::search(std::string text) {
  const std::string cleaned = text::trim(text);
  if (cleaned.empty()) co_return std::vector<Json>();
  // Both conditions carry the text as a value: quotes, commas and brackets in it cannot change
  // the filter, and "%" and "_" match themselves.
  std::vector<Filter> either;
  either.push_back(Filter::where("name", FilterOp::ilike, likeContainsPattern(cleaned)));
  either.push_back(Filter::where("synonyms", FilterOp::contains, Json::array({cleaned})));
  TableQuery q = client_->from(kVarietyView);
  q.select("*").filter(Filter::anyOf(std::move(either))).order("name").limit(kVarietySearchLimit);
  Json rows = co_await q.execute();
  co_return varietyRows(rows);
}

Task<std::int64_t> PlantVarietyRemoteDataSource::insert(Json row) {
  row.erase("id");
  const auto user = currentUserId();
  row["created_by"] = user ? Json(*user) : Json(nullptr);
  TableQuery q = client_->from(kVarietyTable);
  q.insert(std::move(row)).select("id");
  Json made = co_await q.single();
  const Json* idValue = field(made, "id");
  const auto id = PlantVarietyModel::intN(idValue);
  if (!id) throw std::runtime_error("insert gave no variety id");
  logger().debug("[Variety] inserted id=" + std::to_string(*id));
  co_return std::int64_t(*id);
}

Task<void> PlantVarietyRemoteDataSource::update(std::int64_t varietyId, Json row) {
  row.erase("id");
  row.erase("created_by");
  TableQuery q = client_->from(kVarietyTable);
  q.update(std::move(row)).eq("id", varietyId).select("id");
  Json changed = co_await q.execute();
  if (!changed.is_array() || changed.empty())
    throw std::runtime_error("update affected 0 rows for variety " + std::to_string(varietyId) + " (RLS/missing)");
  logger().debug("[Variety] updated id=" + std::to_string(varietyId));
}

Task<void> PlantVarietyRemoteDataSource::remove(std::int64_t varietyId) {
  TableQuery q = client_->from(kVarietyTable);
  q.remove().eq("id", varietyId);
  (void)co_await q.execute();
  logger().debug("[Variety] deleted id=" + std::to_string(varietyId));
}

}  // namespace grv

#include "app/4_infrastructure/services/plant_translation_service.h"

#include <algorithm>
#include <stdexcept>

#include "app/3_domain/core/map_reader.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::vector<std::string> textsOfList(const Json* list) {
  std::vector<std::string> out;
  if (!list || !list->is_array()) return out;
  for (const auto& element : *list) out.push_back(MapReader::textFormOf(element));
  return out;
}

std::int64_t plantIdOf(const Json& map) {
  const Json* id = field(map, "plant_id");
  return id ? readInt(*id).value_or(0) : 0;
}

// The general error of a refused batch: its text is the message behind "Exception: ".
class PlantTranslateRefusal : public std::runtime_error {
 public:
  explicit PlantTranslateRefusal(const std::string& message) : std::runtime_error("Exception: " + message) {}
};

}  // namespace

PlantTranslationStatus PlantTranslationStatus::fromMap(const Json& map) {
  return PlantTranslationStatus{textsOfList(field(map, "missing_languages")), textsOfList(field(map, "stale_languages"))};
}

PlantTranslationResult PlantTranslationResult::fromMap(const Json& map) {
  PlantTranslationResult r;
  r.plantId = plantIdOf(map);
  r.written = textsOfList(field(map, "written"));
  if (const Json* e = field(map, "error"); e && !e->is_null()) r.error = MapReader::textFormOf(*e);
  return r;
}

Task<std::map<std::int64_t, PlantTranslationStatus>> PlantTranslationService::statusFor(std::vector<std::int64_t> plantIds) {
  std::map<std::int64_t, PlantTranslationStatus> out;
  if (plantIds.empty()) co_return out;
  Json params = Json::object();
  params["p_ids"] = std::move(plantIds);
  Json rows = co_await client_->rpc("plant_translation_gaps", std::move(params));
  if (rows.is_array())
    for (const auto& row : rows) out.insert_or_assign(plantIdOf(row), PlantTranslationStatus::fromMap(row));
  co_return out;
}

Task<std::vector<PlantTranslationResult>> PlantTranslationService::translateBatch(std::vector<std::int64_t> batch,
                                                                                  std::vector<std::string> languages,
                                                                                  std::string mode) {
  Json body = Json::object();
  body["plant_ids"] = std::move(batch);
  body["languages"] = std::move(languages);
  body["mode"] = std::move(mode);
  FunctionResponse response = co_await client_->invoke("plant-translate", std::move(body));
  if (response.status != 200 && response.status != 201) {
    logger().error("plant-translate failed: status=" + std::to_string(response.status) +
                   ", data=" + toJsonText(response.data));
    throw PlantTranslateRefusal("plant-translate failed (" + std::to_string(response.status) + ")");
  }
  Json answer = response.data;
  if (answer.is_string()) {
    auto decoded = parseJson(answer.get<std::string>());
    if (!decoded) throw std::runtime_error("plant-translate answered no JSON");
    answer = std::move(*decoded);
  }
  std::vector<PlantTranslationResult> results;
  if (const Json* list = field(answer, "results"); list && list->is_array())
    for (const auto& element : *list) results.push_back(PlantTranslationResult::fromMap(element));
  co_return results;
}

Task<std::vector<PlantTranslationResult>> PlantTranslationService::translate(std::vector<std::string> languages,
                                                                             std::string mode, Progress onProgress,
                                                                             std::vector<std::int64_t> plantIds) {
  std::vector<PlantTranslationResult> all;
  const std::size_t total = plantIds.size();
  for (std::size_t start = 0; start < total; start += kBatchSize) {
    const std::size_t end = std::min(total, start + kBatchSize);
    std::vector<std::int64_t> batch(plantIds.begin() + static_cast<std::ptrdiff_t>(start),
                                    plantIds.begin() + static_cast<std::ptrdiff_t>(end));
    std::optional<std::string> failure;
    try {
      auto results = co_await translateBatch(batch, languages, mode);
      for (auto& r : results) all.push_back(std::move(r));
    } catch (...) {
      const auto error = std::current_exception();
      failure = errorText(error);
      if (!isNetworkError(error)) logger().error("plant-translate batch failed", errorText(error));
    }
    if (failure)
      for (auto id : batch) {
        PlantTranslationResult r;
        r.plantId = id;
        r.error = *failure;
        all.push_back(std::move(r));
      }
    if (onProgress) onProgress(end, total);
  }
  co_return all;
}

}  // namespace grv

#pragma once
// PlantTranslationService: the staff's client of the catalogue's machine translation. statusFor
// asks the procedure "plant_translation_gaps" which languages each plant lacks or holds outdated;
// translate sends plants to the server function "plant-translate" in batches of 10, one after the
// other, reporting progress after each batch. It keeps no state.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;

struct PlantTranslationStatus {
  std::vector<std::string> missing;
  std::vector<std::string> stale;
  static PlantTranslationStatus fromMap(const Json& map);
  bool operator==(const PlantTranslationStatus&) const = default;
};

struct PlantTranslationResult {
  std::int64_t plantId = 0;
  std::vector<std::string> written;
  std::optional<std::string> error;  // none when the plant succeeded
  static PlantTranslationResult fromMap(const Json& map);
  bool operator==(const PlantTranslationResult&) const = default;
};

class PlantTranslationService {
 public:
  static constexpr std::size_t kBatchSize = 10;
  // Plants done so far and the total, after each batch.
  using Progress = std::function<void(std::size_t done, std::size_t total)>;

  explicit PlantTranslationService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  // Plant id -> its gaps; an empty list asks nothing. Fails with the backend client's error.
  Task<std::map<std::int64_t, PlantTranslationStatus>> statusFor(std::vector<std::int64_t> plantIds);
  // Never fails: a failed batch gives each of its plants a result with the error's text.
  Task<std::vector<PlantTranslationResult>> translate(std::vector<std::string> languages, std::string mode,
                                                      Progress onProgress, std::vector<std::int64_t> plantIds);

 private:
  Task<std::vector<PlantTranslationResult>> translateBatch(std::vector<std::int64_t> batch,
                                                           std::vector<std::string> languages, std::string mode);
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv

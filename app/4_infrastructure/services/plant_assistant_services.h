#pragma once
// The assistant services about plants, each behind a server function of the backend:
//   AiPlantSearchService  "ai-plant-search": free words to an interpretation, search filters and
//                         recommended species; also turns a spoken request into text.
//   PlantQuestionService  "plant-question": answers a question about one species; also
//                         transcribes a spoken question.
//   PlantAIMapper         the plant resolver's description of a species as a catalogue Plant.
//   PlantResolverFetcher  calls "plant-resolver" for PlantAIRepository.
// The services keep no state, do not retry and do not catch: a refusal reaches the caller.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace grv {

class BackendClient;

struct AiPlantRecommendation {
  std::string latin;
  std::string common;
  std::string reason;
  std::vector<std::string> climate;  // of "R", "M", "W", "S", "T"
  std::string growthForm;            // "tree", "bush", "vine", "plant", "waterplant" or empty
  bool edible = false;
  bool poisonous = false;
  // None for an element that is not an object or has no Latin name.
  static std::optional<AiPlantRecommendation> fromJson(const Json& element);
  bool operator==(const AiPlantRecommendation&) const = default;
};

struct AiSearchResult {
  std::string interpretation;
  Json filters = Json::object();  // for the assistant search filter mapping
  std::vector<AiPlantRecommendation> recommendations;
};

// The answer data of a server function as a JSON object (JSON text decoded first); throws
// std::runtime_error for anything else.
Json decodeAssistantAnswer(const Json& data);

class AiPlantSearchService {
 public:
  explicit AiPlantSearchService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  // "frost_zone" goes along only when known, "climate" only when not empty.
  Task<AiSearchResult> search(std::optional<std::string> climate, std::optional<std::int64_t> hardinessZone,
                              std::string languageCode, std::string query);
  Task<std::string> transcribe(std::string audio, std::string languageCode);

 private:
  std::shared_ptr<BackendClient> client_;
};

class PlantQuestionService {
 public:
  explicit PlantQuestionService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  Task<std::string> ask(std::string languageCode, std::int64_t plantId, std::string question);
  Task<std::string> transcribe(std::string audio, std::string languageCode);

 private:
  std::shared_ptr<BackendClient> client_;
};

class PlantAIMapper {
 public:
  // Never fails: a description that cannot be read gives the plant "Unknown" / "unknown".
  static Plant mapToPlant(const Json& description);
};

class PlantResolverFetcher final : public PlantAIFetcher, public std::enable_shared_from_this<PlantResolverFetcher> {
 public:
  explicit PlantResolverFetcher(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  // The answer object, or none (no data, not an object, or any error, which is logged).
  void fetch(std::string input, std::string languageCode, Completion<std::optional<Json>> done) override;
  Task<std::optional<Json>> fetchTask(std::string input, std::string languageCode);

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv

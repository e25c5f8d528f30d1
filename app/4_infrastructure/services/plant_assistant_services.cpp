#include "app/4_infrastructure/services/plant_assistant_services.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// The record and error prefixes of one kind of call.
struct AssistantCall {
  const char* function;
  const char* recordPrefix;
  const char* errorPrefix;
};

constexpr AssistantCall kSearchCall{"ai-plant-search", "ai-plant-search failed: status=", "ai-plant-search failed ("};
constexpr AssistantCall kSearchTranscribeCall{"ai-plant-search", "ai-plant-search transcribe failed: status=",
                                              "ai-plant-search transcribe failed ("};
constexpr AssistantCall kQuestionCall{"plant-question", "plant-question failed: status=", "plant-question failed ("};
constexpr AssistantCall kQuestionTranscribeCall{"plant-question", "plant-question transcribe failed: status=",
                                                "plant-question transcribe failed ("};

Task<Json> callAssistant(std::shared_ptr<BackendClient> client, AssistantCall call, Json body) {
  FunctionResponse response = co_await client->invoke(call.function, std::move(body));
  if (response.status != 200 && response.status != 201) {
    logger().error(call.recordPrefix + std::to_string(response.status) + ", data=" + toJsonText(response.data));
    throw std::runtime_error(call.errorPrefix + std::to_string(response.status) + ")");
  }
  co_return decodeAssistantAnswer(response.data);
}

// A text entry of the answer, trimmed; empty when absent; any other kind fails.
std::string strictAnswerText(const Json& answer, const char* key) {
  const Json* v = field(answer, key);
  if (!v || v->is_null()) return std::string();
  if (!v->is_string()) throw std::runtime_error(std::string("the answer's \"") + key + "\" is not a text");
  return text::trim(v->get<std::string>());
}

Json transcriptionBody(const std::string& audio, std::string languageCode) {
  Json body = Json::object();
  body["mode"] = "transcribe";
  body["audio_base64"] = QByteArray::fromStdString(audio).toBase64().toStdString();
  body["mime"] = "audio/m4a";
  body["lang"] = std::move(languageCode);
  return body;
}

std::string recommendationText(const Json& element, const char* key) {
  const Json* v = field(element, key);
  return v ? text::trim(PlantModel::safeString(*v)) : std::string();
}

// ---- the resolver description's readers ----

std::string describedText(const Json& d, const char* key) {
  const Json* v = field(d, key);
  return v ? PlantModel::safeString(*v) : std::string();
}

std::optional<std::string> describedRawText(const Json& d, const char* key) {
  const Json* v = field(d, key);
  if (!v || v->is_null()) return std::nullopt;
  return MapReader::textFormOf(*v);
}

std::int64_t describedInt(const Json& d, const char* key) {
  const auto t = describedRawText(d, key);
  if (!t) return 0;
  std::int64_t out = 0;
  auto [ptr, ec] = std::from_chars(t->data(), t->data() + t->size(), out);
  return ec == std::errc() && ptr == t->data() + t->size() && !t->empty() ? out : 0;
}

double describedNumber(const Json& d, const char* key) {
  const auto t = describedRawText(d, key);
  if (!t || t->empty()) return 0;
  double out = 0;
  auto [ptr, ec] = std::from_chars(t->data(), t->data() + t->size(), out);
  return ec == std::errc() && ptr == t->data() + t->size() && std::isfinite(out) ? out : 0;
}

std::int64_t describedWhole(const Json& d, const char* key) {
  return truncateToInt64(describedNumber(d, key)).value_or(0);
}

bool describedFlag(const Json& d, const char* key) {
  const Json* v = field(d, key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() == 1;
  if (v->is_string()) return v->get<std::string>() == "true" || v->get<std::string>() == "1";
  return false;
}

// The number's text as the description gives it: whole numbers without a fraction.
std::string numberText(double n) {
  if (auto whole = truncateToInt64(n); whole && static_cast<double>(*whole) == n) return std::to_string(*whole);
  return toJsonText(Json(n));
}

Plant describedPlant(const Json& d) {
  if (!d.is_object()) throw std::runtime_error("the plant description is not an object");
  Plant p(0, describedText(d, "name_common"), describedText(d, "name_latin"));
  p.read_permission = "USER";
  p.family = describedText(d, "family");
  p.category = describedText(d, "category");
  p.growtype = describedText(d, "growtype");
  p.region = describedText(d, "region");
  p.soiltype = describedText(d, "soiltype");
  p.roottype = describedText(d, "roottype");
  p.nitrogenbinder = describedText(d, "nitrogenbinder");
  p.selffertilization = describedText(d, "selffertilization");
  p.pollination = describedText(d, "pollination");
  p.blossom_color = describedText(d, "blossom_color");
  p.frostresistance_min = describedInt(d, "frostresistance_min");
  p.frostresistance_max = describedInt(d, "frostresistance_max");
  p.moisttolerance_min = describedInt(d, "moisttolerance_min");
  p.moisttolerance_max = describedInt(d, "moisttolerance_max");
  p.height = describedNumber(d, "height");
  p.width = describedNumber(d, "width");
  p.sunlover = describedWhole(d, "sunlover");
  p.shadowtolerance = describedWhole(d, "shadowtolerance");
  p.soilfertility = describedWhole(d, "soilfertility");
  p.growrate = describedWhole(d, "growrate");
  p.nectar = describedWhole(d, "nectar");
  p.pollen = describedWhole(d, "pollen");
  p.age_max = describedWhole(d, "age_max");
  p.fruits_after_years = describedWhole(d, "fruits_after_years");
  p.phvalue_min = describedNumber(d, "phvalue_min");
  p.phvalue_max = describedNumber(d, "phvalue_max");
  p.edible_raw = describedFlag(d, "edible_raw") ? "true" : "false";
  p.poison_parts = numberText(describedNumber(d, "poison_parts"));
  p.lopping = describedFlag(d, "lopping");
  p.scented = describedFlag(d, "scented");
  p.leafs = describedFlag(d, "leafs");
  p.evergreen = describedFlag(d, "evergreen");
  p.hedge = describedFlag(d, "hedge");
  p.spikes = describedFlag(d, "spikes");
  p.groundcoverer = describedFlag(d, "groundcoverer");
  p.forest = describedFlag(d, "forest");
  p.steppe = describedFlag(d, "steppe");
  p.montan = describedFlag(d, "montan");
  p.openland = describedFlag(d, "openland");
  p.wetland = describedFlag(d, "wetland");
  p.edge = describedFlag(d, "edge");
  p.urban = describedFlag(d, "urban");
  p.culture = describedFlag(d, "culture");
  p.coast = describedFlag(d, "coast");
  return p;
}

}  // namespace

Json decodeAssistantAnswer(const Json& data) {
  if (data.is_object()) return data;
  if (data.is_string()) {
    auto decoded = parseJson(data.get<std::string>());
    if (decoded && decoded->is_object()) return *decoded;
    throw std::runtime_error("the answer is text that is not a JSON object");
  }
  throw std::runtime_error("the answer is neither a JSON object nor text");
}

std::optional<AiPlantRecommendation> AiPlantRecommendation::fromJson(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  AiPlantRecommendation r;
  r.latin = recommendationText(element, "latin");
  if (r.latin.empty()) return std::nullopt;
  r.common = recommendationText(element, "common");
  r.reason = recommendationText(element, "reason");
  if (const Json* climate = field(element, "climate"); climate && climate->is_array())
    for (const auto& letter : *climate) {
      std::string code = text::upper(text::trim(PlantModel::safeString(letter)));
      if (code == "R" || code == "M" || code == "W" || code == "S" || code == "T") r.climate.push_back(std::move(code));
    }
  const std::string form = text::lower(recommendationText(element, "growthForm"));
  if (form == "tree" || form == "bush" || form == "vine" || form == "plant" || form == "waterplant") r.growthForm = form;
  const Json* edible = field(element, "edible");
  r.edible = edible && edible->is_boolean() && edible->get<bool>();
  const Json* poisonous = field(element, "poisonous");
  r.poisonous = poisonous && poisonous->is_boolean() && poisonous->get<bool>();
  return r;
}

Task<AiSearchResult> AiPlantSearchService::search(std::optional<std::string> climate,
                                                  std::optional<std::int64_t> hardinessZone, std::string languageCode,
                                                  std::string query) {
  Json body = Json::object();
  body["query"] = std::move(query);
  body["lang"] = std::move(languageCode);
  if (hardinessZone) body["frost_zone"] = *hardinessZone;
  if (climate && !climate->empty()) body["climate"] = *climate;
  Json answer = co_await callAssistant(client_, kSearchCall, std::move(body));
  AiSearchResult result;
  result.interpretation = strictAnswerText(answer, "interpretation");
  if (const Json* filters = field(answer, "filters"); filters && !filters->is_null()) {
    if (!filters->is_object()) throw std::runtime_error("the answer's \"filters\" is not an object");
    result.filters = *filters;
  }
  if (const Json* list = field(answer, "recommendations"); list && !list->is_null()) {
    if (!list->is_array()) throw std::runtime_error("the answer's \"recommendations\" is not a list");
    for (const auto& element : *list)
      if (auto r = AiPlantRecommendation::fromJson(element)) result.recommendations.push_back(std::move(*r));
  }
  co_return result;
}

Task<std::string> AiPlantSearchService::transcribe(std::string audio, std::string languageCode) {
  Json body = transcriptionBody(audio, std::move(languageCode));
  Json answer = co_await callAssistant(client_, kSearchTranscribeCall, std::move(body));
  co_return strictAnswerText(answer, "transcript");
}

Task<std::string> PlantQuestionService::ask(std::string languageCode, std::int64_t plantId, std::string question) {
  Json body = Json::object();
  body["plant_id"] = plantId;
  body["question"] = std::move(question);
  body["lang"] = std::move(languageCode);
  Json answer = co_await callAssistant(client_, kQuestionCall, std::move(body));
  co_return strictAnswerText(answer, "answer");
}

Task<std::string> PlantQuestionService::transcribe(std::string audio, std::string languageCode) {
  Json body = transcriptionBody(audio, std::move(languageCode));
  Json answer = co_await callAssistant(client_, kQuestionTranscribeCall, std::move(body));
  co_return strictAnswerText(answer, "transcript");
}

Plant PlantAIMapper::mapToPlant(const Json& description) {
  try {
    return describedPlant(description);
  } catch (const std::exception& e) {
    logger().error("Plant mapping failed", e.what());
  }
  Plant unknown(0, "Unknown", "unknown");
  unknown.read_permission = "USER";
  return unknown;
}

Task<std::optional<Json>> PlantResolverFetcher::fetchTask(std::string input, std::string languageCode) {
  auto self = shared_from_this();
  Json body = Json::object();
  body["input"] = std::move(input);
  body["language"] = std::move(languageCode);
  try {
    FunctionResponse response = co_await client_->invoke("plant-resolver", std::move(body));
    if (response.data.is_null()) co_return std::nullopt;
    co_return decodeAssistantAnswer(response.data);
  } catch (...) {
    logger().debug("The plant resolver gave no answer: " + errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

void PlantResolverFetcher::fetch(std::string input, std::string languageCode, Completion<std::optional<Json>> done) {
  spawnFn([self = shared_from_this(), input = std::move(input), languageCode = std::move(languageCode),
           done = std::move(done)]() -> Task<void> { done(co_await self->fetchTask(input, languageCode)); });
}

}  // namespace grv

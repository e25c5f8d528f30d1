#include "app/4_infrastructure/repositories/plant_identification_repository_impl.h"

#include <QByteArray>
#include <QLocale>

#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kIdentifyFunction = "plantnet-identifier-with-ai-enrich";

std::string platformLanguageCode() {
  const std::string name = QLocale().name().toStdString();  // "de_DE"
  const auto cut = name.find_first_of("_-");
  return cut == std::string::npos ? name : name.substr(0, cut);
}

void throwIfNoMatch(const Json& answer) {
  if (!answer.is_object()) return;
  const Json* error = field(answer, "error");
  if (error && error->is_string() && error->get<std::string>() == "no_match") {
    logger().debug("PlantNet: no species matched");
    throw PlantapiFailure::plantNotRecognized();
  }
}

[[noreturn]] void refuseIdentification(int status, const std::string& body) {
  logger().error("Edge Function failed: " + std::to_string(status));
  logger().error("Response body: " + body);
  throw PlantapiFailure::unableToIdentify("Identification failed: " + std::to_string(status));
}

Json identificationAnswer(const FunctionResponse& response) {
  if (response.status != 200 && response.status != 201) refuseIdentification(response.status, toJsonText(response.data));
  const Json& data = response.data;
  if (data.is_null()) throw PlantapiFailure::unableToIdentify("Empty response");
  if (data.is_object()) {
    throwIfNoMatch(data);
    return data;
  }
  if (data.is_string()) {
    auto decoded = parseJson(data.get<std::string>());
    if (!decoded || !decoded->is_object()) throw std::runtime_error("the answer text is not a JSON object");
    throwIfNoMatch(*decoded);
    return *decoded;
  }
  logger().debug(std::string("Unexpected response type: ") + data.type_name());
  throw PlantapiFailure::unableToIdentify("Invalid response format");
}

}  // namespace

std::vector<PlantPicture> capPlantNetImages(std::vector<PlantPicture> pictures) {
  if (pictures.size() > kPlantNetImageLimit) pictures.resize(kPlantNetImageLimit);
  return pictures;
}

Task<Json> SupabasePlantNETApi::identifyPlant(std::vector<PlantPicture> pictures) {
  const auto user = client_->auth().currentUser();
  if (!user) throw PlantapiFailure::unableToIdentify("Not signed in");
  if (pictures.size() > kPlantNetImageLimit)
    logger().debug("PlantNet: " + std::to_string(pictures.size()) + " images selected, sending the first " +
                   std::to_string(kPlantNetImageLimit) + " (API limit)");
  Json images = Json::array();
  for (const auto& picture : capPlantNetImages(std::move(pictures))) {
    Json image = Json::object();
    image["file"] = QByteArray::fromStdString(picture.jpeg).toBase64().toStdString();
    image["organ"] = picture.organ;
    images.push_back(std::move(image));
  }
  Json body = Json::object();
  body["user_id"] = user->id;  // always the session's user
  body["images"] = std::move(images);
  body["language_code"] = platformLanguageCode();
  try {
    FunctionResponse response = co_await client_->invoke(kIdentifyFunction, std::move(body));
    co_return identificationAnswer(response);
  } catch (const PlantapiFailure&) {
    throw;
  } catch (const BackendException& e) {
    if (e.statusCode() && e.kind() == BackendException::Kind::service)
      refuseIdentification(*e.statusCode(), e.details().value_or("null"));
    logger().error("Plant identification failed", e.what());
    throw PlantapiFailure::unableToIdentify(std::string("Unexpected error: ") + e.what());
  } catch (const std::exception& e) {
    logger().error("Plant identification failed", e.what());
    throw PlantapiFailure::unableToIdentify(std::string("Unexpected error: ") + e.what());
  }
}

Task<PlantIdentificationRepositoryImpl::Outcome> PlantIdentificationRepositoryImpl::identifyPlantTask(
    std::vector<PlantPicture> pictures) {
  auto self = shared_from_this();
  Outcome outcome;
  if (connectivity_ && !connectivity_->hasInternetAccess()) {
    outcome.failure = PlantapiFailure::unableToIdentify("No internet connection");
    co_return outcome;
  }
  try {
    outcome.answer = co_await api_->identifyPlant(std::move(pictures));
  } catch (const PlantapiFailure& failure) {
    outcome.failure = failure;
  } catch (...) {
    outcome.failure = PlantapiFailure::unableToIdentify(errorText(std::current_exception()));
  }
  co_return outcome;
}

void PlantIdentificationRepositoryImpl::identifyPlant(std::vector<PlantPicture> pictures,
                                                      Completion<Result<Json, PlantapiFailure>> done) {
  spawnFn([self = shared_from_this(), pictures = std::move(pictures), done = std::move(done)]() mutable -> Task<void> {
    Outcome outcome = co_await self->identifyPlantTask(std::move(pictures));
    if (outcome.failure) {
      done(fail(std::move(*outcome.failure)));
    } else {
      done(Result<Json, PlantapiFailure>(std::move(*outcome.answer)));
    }
  });
}

}  // namespace grv

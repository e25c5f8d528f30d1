#include "app/4_infrastructure/repositories/garden_backend_services.h"

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/services/garden_model_paths.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// The number before the first "." of a legacy name; 0 when unreadable.
std::int64_t legacyModelNumber(const std::string& name) {
  const auto digits = name.substr(0, name.find('.'));
  try {
    return digits.empty() || digits.size() > 18 ? 0 : std::stoll(digits);
  } catch (...) {
    return 0;
  }
}

std::optional<std::int64_t> visionInteger(const Json& row, const char* key) {
  const Json* v = field(row, key);
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number()) return truncateToInt64(v->get<double>());
  const std::string text = text::trim(v->is_string() ? v->get<std::string>() : v->dump());
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::size_t used = 0;
  try {
    const std::int64_t n = std::stoll(text, &used, 10);
    if (used == text.size()) return n;
  } catch (...) {
  }
  return std::nullopt;
}

std::vector<std::string> visionTextList(const Json& row, const char* key) {
  std::vector<std::string> out;
  const Json* v = field(row, key);
  if (!v || v->is_null()) return out;
  auto textOf = [](const Json& item) { return text::trim(item.is_string() ? item.get<std::string>() : item.dump()); };
  if (v->is_array()) {
    for (const auto& item : *v)
      if (!item.is_null())
        if (std::string t = textOf(item); !t.empty()) out.push_back(std::move(t));
    return out;
  }
  if (std::string t = textOf(*v); !t.empty()) out.push_back(std::move(t));
  return out;
}

}  // namespace

Task<std::string> GardenModelStorageService::uploadGardenModel(QByteArray bytes, std::int64_t gardenId) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size > kMaxBytes) throw GardenModelTooLargeException(size);
  const std::string path = gardenModelStoragePath(gardenId);
  UploadOptions options;
  options.cacheControl = "60";
  options.upsert = true;
  options.contentType = "model/gltf-binary";
  auto bucket = client_->storage(kBucket);
  (void)co_await bucket.upload(path, std::move(bytes), std::move(options));
  std::string url = bucket.publicUrl(path);
  logger().info("Garden model uploaded: " + path + " (" + std::to_string(size / 1024) + " KB)");
  co_await removeLegacyModels(gardenId);
  co_return url;
}

Task<void> GardenModelStorageService::removeLegacyModels(std::int64_t gardenId) {
  try {
    const std::string folder = gardenModelFolder(gardenId);
    auto bucket = client_->storage(kBucket);
    ListOptions options;
    const auto files = co_await bucket.list(folder, options);
    std::vector<std::string> legacy;
    for (const auto& f : files)
      if (isLegacyGardenModelName(f.name)) legacy.push_back(folder + "/" + f.name);
    if (legacy.empty()) co_return;
    const auto count = legacy.size();
    (void)co_await bucket.remove(std::move(legacy));
    logger().info("Garden model: removed" + std::to_string(count) + " old model(s) of garden " + std::to_string(gardenId));
  } catch (...) {
    logger().warning("Garden model: removing old models failed", describeException(std::current_exception()));
  }
}

Task<std::optional<SharedGardenModel>> GardenModelStorageService::findGardenModel(std::int64_t gardenId) {
  const std::string folder = gardenModelFolder(gardenId);
  auto bucket = client_->storage(kBucket);
  ListOptions options;
  const auto files = co_await bucket.list(folder, options);
  const StoredFile* chosen = nullptr;
  std::int64_t chosenNumber = -1;
  for (const auto& f : files) {
    if (f.name == "garden.glb") {
      chosen = &f;
      break;
    }
    if (!isLegacyGardenModelName(f.name)) continue;
    const std::int64_t n = legacyModelNumber(f.name);
    if (n > chosenNumber) {
      chosen = &f;
      chosenNumber = n;
    }
  }
  if (!chosen) co_return std::nullopt;
  SharedGardenModel model;
  model.url = bucket.publicUrl(folder + "/" + chosen->name);
  std::string stamp = chosen->updatedAt;
  if (stamp.empty() && chosen->metadata.is_object())
    if (const Json* created = field(chosen->metadata, "created_at"); created && created->is_string()) stamp = created->get<std::string>();
  if (const auto when = DateTime::parse(stamp)) model.updatedAt = when->toLocal();
  co_return model;
}

Task<RoadmapRewardResult> GardenRoadmapRewardService::claim(std::int64_t gardenId) {
  try {
    Json params = {{"p_garden_id", gardenId}};
    Json answer = co_await client_->rpc("claim_garden_roadmap_reward", std::move(params));
    if (!answer.is_object()) answer = Json::object();
    const Json* success = field(answer, "success");
    if (success && success->is_boolean() && success->get<bool>()) {
      std::int64_t amount = 0;
      if (const Json* awarded = field(answer, "quibets_awarded"); awarded && !awarded->is_null()) {
        if (!awarded->is_number()) throw std::invalid_argument("quibets_awarded is " + kindName(*awarded));
        amount = awarded->is_number_integer() ? awarded->get<std::int64_t>() : truncateToInt64(awarded->get<double>()).value_or(0);
      }
      if (const Json* balance = field(answer, "new_balance"); balance && !balance->is_null() && !balance->is_number())
        throw std::invalid_argument("new_balance is " + kindName(*balance));
      logger().info("Roadmap reward granted for garden" + std::to_string(gardenId) + ": " + std::to_string(amount) + " quibets");
      co_return RoadmapRewardGranted{amount};
    }
    const Json* error = field(answer, "error");
    std::string reason = error && error->is_string() ? error->get<std::string>() : std::string("unknown");
    logger().info("Roadmap reward not granted for garden" + std::to_string(gardenId) + ": " + reason);
    co_return RoadmapRewardDenied{std::move(reason)};
  } catch (...) {
    logger().error("claim_garden_roadmap_reward failed", describeException(std::current_exception()));
  }
  co_return RoadmapRewardDenied{"rpc_failed"};
}

GardenVision GardenVisionModel::fromJson(const Json& row) {
  GardenVision v;
  v.id = visionInteger(row, "id");
  if (const Json* user = field(row, "user_id"); user && user->is_string()) v.userId = user->get<std::string>();
  v.gardenId = visionInteger(row, "garden_id").value_or(0);
  if (const Json* t = field(row, "vision"); t && t->is_string()) v.vision = t->get<std::string>();
  if (const Json* t = field(row, "inspiration"); t && t->is_string()) v.inspiration = t->get<std::string>();
  v.existingElements = visionTextList(row, "existing_elements");
  v.desiredElements = visionTextList(row, "desired_elements");
  const std::pair<const char*, std::int64_t GardenVision::*> weights[] = {
      {"weight_self_sufficiency", &GardenVision::selfSufficiency}, {"weight_autarky", &GardenVision::autarky},
      {"weight_creativity", &GardenVision::creativity},           {"weight_wellness", &GardenVision::wellness},
      {"weight_therapy", &GardenVision::therapy},                 {"weight_events", &GardenVision::events},
      {"weight_sales", &GardenVision::sales},                     {"weight_movement", &GardenVision::movement},
      {"weight_learning", &GardenVision::learning},               {"visibility", &GardenVision::visibility},
      {"character", &GardenVision::character},                    {"style", &GardenVision::style},
      {"time_now", &GardenVision::timeNow},                       {"time_future", &GardenVision::timeFuture}};
  for (const auto& [key, member] : weights)
    if (const auto n = visionInteger(row, key)) v.*member = *n;
  if (const Json* t = field(row, "updated_at"); t && t->is_string()) v.updatedAt = DateTime::parse(t->get<std::string>());
  return v;
}

Task<Result<std::optional<GardenVision>, content::Failure>> GardenVisionRepositoryImpl::loadVision(std::int64_t gardenId) {
  std::optional<std::string> serviceMessage;
  std::string error;
  try {
    const Json row = co_await client_->from("garden_vision").select("*").eq("garden_id", gardenId).maybeSingle();
    if (row.is_null()) {
      logger().debug("No vision row for garden" + std::to_string(gardenId));
      co_return std::optional<GardenVision>();
    }
    co_return std::optional<GardenVision>(GardenVisionModel::fromJson(row));
  } catch (...) {
    const auto failure = std::current_exception();
    try {
      std::rethrow_exception(failure);
    } catch (const BackendException& e) {
      if (e.kind() == BackendException::Kind::service) {
        logger().error("Postgrest error loading vision for garden" + std::to_string(gardenId), std::string(e.what()));
        serviceMessage = e.message();
      }
    } catch (...) {
    }
    error = describeException(failure);
  }
  if (serviceMessage) co_return std::unexpected(content::Failure::server(*serviceMessage));
  {
    logger().error("Unexpected error loading vision for garden" + std::to_string(gardenId), error);
    co_return std::unexpected(content::Failure::server("Unexpected error: " + error));
  }
}

void GardenVisionRepositoryImpl::getVision(std::int64_t gardenId,
                                           Completion<Result<std::optional<GardenVision>, content::Failure>> done) {
  spawnFn([client = client_, gardenId, done = std::move(done)]() -> Task<void> {
    GardenVisionRepositoryImpl repo(client);
    done(co_await repo.loadVision(gardenId));
  });
}

}  // namespace grv

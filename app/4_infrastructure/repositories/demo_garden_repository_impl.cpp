#include "app/4_infrastructure/repositories/demo_garden_repository_impl.h"

#include <set>

#include "app/3_domain/core/text_util.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "app/4_infrastructure/models/public_garden_records.h"
#include "app/utils/language_service.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kDemoImageColumns[] = {"image_card",   "image_bark",   "image_habitat",          "image_leaf",
                                             "image_blossom_feminine", "image_blossom_masculine", "image_fruit",
                                             "image_fruit_tree"};

// The demo garden from its public garden record and its hydrated plants.
Garden demoGardenOf(const PublicGardenWithUser& record, std::vector<GardenPlant> plants) {
  Garden g;
  g.id = record.id;
  g.name = record.name;
  if (record.gardenType) g.gardenType = *record.gardenType;
  g.hardinessZone = record.hardinessZone;
  g.size = record.size;
  g.geoData = record.geoData();
  if (!record.publicVisibility.empty()) g.publicVisibility = record.publicVisibility;
  g.countryCode = record.countryCode && !record.countryCode->empty() ? *record.countryCode : "DE";
  g.gardenPlants = std::move(plants);
  return g;
}

}  // namespace

DemoGardenRepositoryImpl::DemoGardenRepositoryImpl(std::shared_ptr<BackendClient> backend,
                                                   std::shared_ptr<LanguageService> language, Logger* log)
    : backend_(std::move(backend)), language_(std::move(language)), log_(log ? log : &logger()) {}

std::string DemoGardenRepositoryImpl::langCode() const { return language_ ? language_->langCode() : "en"; }

void DemoGardenRepositoryImpl::resetCache() { cached_.reset(); }

Task<std::optional<DemoGardenData>> DemoGardenRepositoryImpl::load() {
  auto self = shared_from_this();
  if (cached_) co_return std::optional<DemoGardenData>(cached_);
  auto completer = loading_;
  if (!completer) {
    completer = std::make_shared<Completer<std::optional<DemoGardenData>>>();
    loading_ = completer;
    spawnFn([self, completer]() -> Task<void> {
      std::optional<DemoGardenData> result = co_await self->fetch();
      if (result) self->cached_ = result;
      if (self->loading_ == completer) self->loading_.reset();
      completer->complete(std::move(result));
    });
  }
  co_return co_await completer->future();
}

void DemoGardenRepositoryImpl::load(Completion<std::optional<DemoGardenData>> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> { done(co_await self->load()); });
}

Task<std::optional<DemoGardenData>> DemoGardenRepositoryImpl::fetch() {
  auto self = shared_from_this();
  try {
    Json params = Json::object();
    params["lang_code"] = langCode();
    const Json answer = co_await backend_->rpc("get_demo_garden", std::move(params));
    if (answer.is_null()) co_return std::nullopt;
    if (!answer.is_object()) throw std::runtime_error("the answer is not an object");
    const Json* record = field(answer, "garden");
    if (!record || record->is_null()) co_return std::nullopt;
    const PublicGardenWithUser garden = PublicGardenWithUser::fromJson(*record);
    std::vector<GardenPlant> light = PublicGardenPlantMapper::fromPublicPlants(garden.publicPlants());
    Json rows = answer.value("plants", Json::array());
    std::vector<GardenPlant> plants = co_await hydratePlants(std::move(light), std::move(rows));

    DemoGardenData data;
    if (const Json* layers = field(answer, "layers"); layers && layers->is_array()) {
      for (const Json& row : *layers) {
        if (!row.is_object()) {
          log_->warning("Skipping unparsable demo layer: not an object");
          continue;
        }
        auto layer = GardenLayer::fromJson(row);
        if (!layer) {
          log_->warning("Skipping unparsable demo layer: " + layer.error().message());
          continue;
        }
        if (layer->fields().id) data.layerVisibility[*layer->fields().id] = true;
        data.layers.push_back(std::move(*layer));
      }
    }
    data.garden = demoGardenOf(garden, std::move(plants));
    log_->info("Demo garden loaded: \"" + data.garden.name + "\" — " + std::to_string(data.garden.gardenPlants.size()) +
               " plants, " + std::to_string(data.layers.size()) + " layers");
    co_return std::optional<DemoGardenData>(std::move(data));
  } catch (...) {
    log_->error("Failed to load the demo garden", errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

void DemoGardenRepositoryImpl::addPublicImageUrls(Json& rows) const {
  auto bucket = backend_->storage("plant-images");
  for (Json& row : rows) {
    if (!row.is_object() || !row.contains("id")) continue;
    const std::string id = row["id"].is_string() ? row["id"].get<std::string>() : toJsonText(row["id"]);
    for (const char* column : kDemoImageColumns) {
      const Json* value = field(row, column);
      if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) continue;
      std::string urls;
      std::string_view list = value->get_ref<const std::string&>();
      while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string file = text::trim(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (file.empty()) continue;
        const std::string path = id + "/" + column + "/" + file;
        try {
          const std::string url = bucket.publicUrl(path);
          urls += (urls.empty() ? "" : ",") + url;
        } catch (...) {
          log_->warning("No public URL for " + path + ": " + errorText(std::current_exception()));
        }
      }
      if (!urls.empty()) row[std::string(column) + "_url"] = urls;
    }
  }
}

Task<std::vector<GardenPlant>> DemoGardenRepositoryImpl::hydratePlants(std::vector<GardenPlant> light, Json rows) {
  auto self = shared_from_this();
  std::vector<std::int64_t> ids;
  std::set<std::int64_t> seen;
  for (const GardenPlant& p : light)
    if (seen.insert(p.plant->id).second) ids.push_back(p.plant->id);
  if (ids.empty()) co_return light;
  std::string problem;
  std::map<std::int64_t, Plant> full;
  try {
    if (!rows.is_array() || rows.empty()) {
      Json params = Json::object();
      params["lang_code"] = langCode();
      params["plant_ids"] = ids;
      rows = co_await backend_->rpc("get_plants_localized_by_ids", std::move(params));
      if (!rows.is_array()) throw std::runtime_error("the plants answer is not a list");
    }
    addPublicImageUrls(rows);
    for (const Json& row : rows) {
      auto model = PlantModel::fromMap(row);
      if (!model) {
        log_->warning("Demo plant skipped (id=" + toJsonText(row.value("id", Json())) + "): " + model.error().message());
        continue;
      }
      Plant plant = model->toDomain();
      full.insert_or_assign(plant.id, std::move(plant));
    }
    log_->info("Demo garden: hydrated " + std::to_string(full.size()) + "/" + std::to_string(ids.size()) + " species");
  } catch (...) {
    problem = errorText(std::current_exception());
  }
  if (!problem.empty()) {
    log_->warning("Could not hydrate demo plants — falling back to light data: " + problem);
    co_return light;
  }
  for (GardenPlant& p : light)
    if (auto at = full.find(p.plant->id); at != full.end()) p.plant = PlantRef(at->second);
  co_return light;
}

}  // namespace grv

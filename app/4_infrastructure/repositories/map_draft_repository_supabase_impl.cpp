#include "app/4_infrastructure/repositories/map_draft_repository_supabase_impl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/3_domain/repositories/garden_repository.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kDraftLayerTypes[] = {"zones", "structures", "waterareas", "pathes", "walls", "pointOfInterest",
                                            "label"};

std::string draftTrimmedText(const Json* value) {
  if (!value || value->is_null()) return "";
  std::string text = value->is_string() ? value->get<std::string>() : toJsonText(*value);
  const auto a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const auto b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}

// One position, longitude first; throws on a position that is not two numbers.
LatLng draftPosition(const Json& position) {
  if (!position.is_array() || position.size() < 2 || !position[0].is_number() || !position[1].is_number())
    throw std::invalid_argument("a position is not a list of two numbers: " + toJsonText(position));
  return LatLng{position[1].get<double>(), position[0].get<double>()};
}

// The feature's geometry type and points, or none when the feature is skipped.
std::optional<std::pair<std::string, std::vector<LatLng>>> draftGeometry(const Json& geometry, Logger& log) {
  const Json* type = field(geometry, "type");
  const Json* coordinates = field(geometry, "coordinates");
  if (!type || !type->is_string() || !coordinates || !coordinates->is_array()) return std::nullopt;
  const std::string kind = type->get<std::string>();
  std::vector<LatLng> points;
  try {
    if (kind == "Point") {
      if (coordinates->size() < 2) return std::nullopt;
      points.push_back(draftPosition(*coordinates));
    } else if (kind == "LineString") {
      for (const Json& p : *coordinates) points.push_back(draftPosition(p));
    } else if (kind == "Polygon") {
      if (coordinates->empty() || !(*coordinates)[0].is_array()) return std::nullopt;
      for (const Json& p : (*coordinates)[0]) points.push_back(draftPosition(p));
      if (points.size() >= 4 && points.front() == points.back()) points.pop_back();
    } else {
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    log.warning(std::string("map draft: skipping feature with bad coordinates: ") + e.what());
    return std::nullopt;
  }
  for (const LatLng& p : points)
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return std::nullopt;
  return std::pair{kind, std::move(points)};
}

std::optional<std::int64_t> draftWholeNumber(const Json* value, const char* what) {
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_number()) throw std::runtime_error(std::string(what) + " is not a number");
  if (value->is_number_integer()) return readInt(*value);
  const auto whole = truncateToInt64(value->get<double>());
  if (!whole) throw std::runtime_error(std::string(what) + " is not a usable number");
  return whole;
}

Json draftPositionJson(const LatLng& p) { return Json::array({p.longitude, p.latitude}); }

}  // namespace

MapDraftRepositorySupabaseImpl::MapDraftRepositorySupabaseImpl(std::shared_ptr<BackendClient> backend,
                                                               std::shared_ptr<PlantRepository> plants,
                                                               std::shared_ptr<GardenRepository> gardens, Logger* log)
    : backend_(std::move(backend)), plants_(std::move(plants)), gardens_(std::move(gardens)), log_(log ? log : &logger()) {}

MapDraft MapDraftRepositorySupabaseImpl::parse(const std::string& draftId, const Json& document, Logger& log) {
  if (!document.is_object()) throw std::runtime_error("the draft is not an object");
  MapDraft draft;
  draft.id = draftId;
  draft.name = draftTrimmedText(field(document, "name"));
  if (const Json* center = field(document, "center"); center && center->is_object()) {
    const Json* lat = field(*center, "lat");
    const Json* lng = field(*center, "lng");
    if (lat && lng && lat->is_number() && lng->is_number()) draft.center = LatLng{lat->get<double>(), lng->get<double>()};
  }
  auto optionalKind = [&](const char* key, bool (Json::*ok)() const noexcept, const char* expected) {
    const Json* v = field(document, key);
    if (v && !v->is_null() && !(v->*ok)()) throw std::runtime_error(std::string("\"") + key + "\" is not " + expected);
    return v && !v->is_null() ? v : nullptr;
  };
  if (const Json* region = optionalKind("region", &Json::is_string, "text")) draft.region = region->get<std::string>();
  optionalKind("lang", &Json::is_string, "text");
  optionalKind("zoom", &Json::is_number, "a number");
  const Json* features = optionalKind("features", &Json::is_array, "a list");
  if (!features) return draft;
  for (const Json& feature : *features) {
    if (!feature.is_object()) continue;
    const Json* geometry = field(feature, "geometry");
    if (!geometry || !geometry->is_object()) continue;
    MapDraftFeature f;
    f.kind = draftTrimmedText(field(feature, "kind"));
    if (const Json* kind = field(feature, "kind"); kind && kind->is_string()) f.kind = kind->get<std::string>();
    f.name = draftTrimmedText(field(feature, "name"));
    if (const Json* color = field(feature, "color"); color && color->is_string() && color->get<std::string>().starts_with("#"))
      f.color = color->get<std::string>();
    if (const Json* plant = field(feature, "plant"); plant && plant->is_object())
      f.plantId = draftWholeNumber(field(*plant, "id"), "a plant id");
    f.previewAge = draftWholeNumber(field(feature, "previewAge"), "a preview age");
    auto shape = draftGeometry(*geometry, log);
    if (!shape) continue;
    f.type = shape->first;
    f.points = std::move(shape->second);
    draft.features.push_back(std::move(f));
  }
  return draft;
}

Task<Result<std::optional<MapDraft>, DBFailure>> MapDraftRepositorySupabaseImpl::claim(std::string draftId) {
  auto self = shared_from_this();
  try {
    Json params = Json::object();
    params["p_id"] = draftId;
    Json answer = co_await backend_->rpc("claim_map_draft", std::move(params));
    if (answer.is_null()) co_return std::optional<MapDraft>();
    if (answer.is_string()) {
      auto decoded = parseJson(answer.get<std::string>());
      if (!decoded) throw std::runtime_error("the draft text is not JSON");
      answer = std::move(*decoded);
    }
    co_return std::optional<MapDraft>(parse(draftId, answer, *log_));
  } catch (...) {
    log_->error("claim_map_draft failed for " + draftId, errorText(std::current_exception()));
    co_return std::unexpected(DBFailure::unexpected());
  }
}

Task<Result<std::int64_t, DBFailure>> MapDraftRepositorySupabaseImpl::importLayers(MapDraft draft, std::int64_t gardenId) {
  auto self = shared_from_this();
  Json rows = Json::array();
  for (const MapDraftFeature& f : draft.layerFeatures()) {
    std::string type;
    if (std::find(std::begin(kDraftLayerTypes), std::end(kDraftLayerTypes), f.kind) != std::end(kDraftLayerTypes))
      type = f.kind;
    else if (f.type == "Polygon" && f.points.size() >= 3) type = "zones";
    else if (f.type == "LineString" && f.points.size() >= 2) type = "pathes";
    else type = "pointOfInterest";
    Json geodata;
    if (f.type == "Polygon" && f.points.size() >= 3) {
      Json ring = Json::array();
      for (const LatLng& p : f.points) ring.push_back(draftPositionJson(p));
      geodata = Json{{"type", "Polygon"}, {"coordinates", Json::array({ring})}};
    } else if (f.type == "LineString" && f.points.size() >= 2) {
      Json line = Json::array();
      for (const LatLng& p : f.points) line.push_back(draftPositionJson(p));
      geodata = Json{{"type", "LineString"}, {"coordinates", line}};
    } else if (f.type == "Point" && !f.points.empty()) {
      geodata = Json{{"type", "Point"}, {"coordinates", draftPositionJson(f.points.front())}};
    } else {
      continue;
    }
    Json row = Json::object();
    row["garden_id"] = gardenId;
    row["type"] = type;
    row["title"] = f.name;
    row["subtitle"] = "";
    row["geodata"] = toJsonText(geodata);
    row["color"] = f.color.value_or("#4CAF50");
    row["opacity"] = 0.8;
    row["width"] = 2.0;
    row["display_order"] = rows.size();
    row["layer_status"] = "existing";
    rows.push_back(std::move(row));
  }
  if (rows.empty()) co_return std::int64_t(0);
  const auto count = static_cast<std::int64_t>(rows.size());
  try {
    Task<Json> write = backend_->from("garden_layers").insert(std::move(rows)).execute();
    (void)co_await std::move(write);
  } catch (...) {
    log_->error("map draft layer import failed (garden " + std::to_string(gardenId) + ")",
                errorText(std::current_exception()));
    co_return std::unexpected(DBFailure::unexpected());
  }
  log_->info("map draft " + draft.id + ": " + std::to_string(count) + " layers → garden " + std::to_string(gardenId));
  co_return count;
}

Task<std::int64_t> MapDraftRepositorySupabaseImpl::importPlants(MapDraft draft, std::int64_t gardenId) {
  auto self = shared_from_this();
  const auto features = draft.plantFeatures();
  if (features.empty()) co_return 0;
  std::vector<std::int64_t> ids;
  std::set<std::int64_t> seen;
  for (const auto& f : features)
    if (seen.insert(*f.plantId).second) ids.push_back(*f.plantId);
  auto plantsRepo = plants_;
  std::function<void(std::function<void(Result<std::vector<Plant>, DBFailure>)>)> load =
      [plantsRepo, ids](auto done) { plantsRepo->getAllByIDs(ids, std::move(done)); };
  const auto loaded = co_await awaitCallback(std::move(load));
  std::map<std::int64_t, Plant> byId;
  if (!loaded) log_->warning("map draft: plants not loaded (" + loaded.error().debugLabel() + ")");
  else
    for (const Plant& p : *loaded) byId.insert_or_assign(p.id, p);
  if (byId.empty()) co_return 0;
  const int year = DateTime::now().year();
  std::int64_t added = 0;
  for (const auto& f : features) {
    const auto plant = byId.find(*f.plantId);
    if (plant == byId.end()) {
      log_->info("map draft: plant " + std::to_string(*f.plantId) + " unknown — skipped");
      continue;
    }
    GardenPlant g;
    g.gardenId = gardenId;
    g.plant = PlantRef(plant->second);
    const std::int64_t age = std::clamp<std::int64_t>(f.previewAge.value_or(0) == 0 ? 1 : *f.previewAge, 0, 5000);
    g.germYear = year - age;
    g.addedOn = DateTime::now();
    g.lastEditOn = g.addedOn;
    g.isPlanted = false;
    g.isHedge = false;
    g.sublayerPossible = false;
    g.copies = 1;
    g.plantStatus = PlantStatus::idea;
    g.quantityInCache = 1;
    g.geoData = Json{{"coordinates", draftPositionJson(f.points.front())}};
    auto gardens = gardens_;
    std::function<void(std::function<void(Result<GardenPlant, DBFailure>)>)> add = [gardens, g](auto done) {
      gardens->addGardenPlant(g, std::move(done));
    };
    const auto result = co_await awaitCallback(std::move(add));
    if (!result) {
      log_->warning("map draft: plant " + std::to_string(*f.plantId) + " not added (" + result.error().debugLabel() + ")");
      continue;
    }
    ++added;
  }
  log_->info("map draft " + draft.id + ": " + std::to_string(added) + " plants → garden " + std::to_string(gardenId));
  co_return added;
}

Task<void> MapDraftRepositorySupabaseImpl::markGarden(std::string draftId, std::int64_t gardenId) {
  auto self = shared_from_this();
  try {
    Json params = Json::object();
    params["p_id"] = draftId;
    params["p_garden_id"] = gardenId;
    (void)co_await backend_->rpc("mark_map_draft_garden", std::move(params));
  } catch (...) {
    log_->error("mark_map_draft_garden failed: " + errorText(std::current_exception()));
  }
}

void MapDraftRepositorySupabaseImpl::claim(std::string draftId, Completion<Result<std::optional<MapDraft>, DBFailure>> done) {
  spawnFn([self = shared_from_this(), draftId = std::move(draftId), done = std::move(done)]() -> Task<void> {
    done(co_await self->claim(draftId));
  });
}

void MapDraftRepositorySupabaseImpl::importLayers(MapDraft draft, std::int64_t gardenId,
                                                  Completion<Result<std::int64_t, DBFailure>> done) {
  spawnFn([self = shared_from_this(), draft = std::move(draft), gardenId, done = std::move(done)]() -> Task<void> {
    done(co_await self->importLayers(draft, gardenId));
  });
}

void MapDraftRepositorySupabaseImpl::importPlants(MapDraft draft, std::int64_t gardenId, Completion<std::int64_t> done) {
  spawnFn([self = shared_from_this(), draft = std::move(draft), gardenId, done = std::move(done)]() -> Task<void> {
    done(co_await self->importPlants(draft, gardenId));
  });
}

void MapDraftRepositorySupabaseImpl::markGarden(std::string draftId, std::int64_t gardenId, std::function<void()> done) {
  spawnFn([self = shared_from_this(), draftId = std::move(draftId), gardenId, done = std::move(done)]() -> Task<void> {
    co_await self->markGarden(draftId, gardenId);
    done();
  });
}

}  // namespace grv

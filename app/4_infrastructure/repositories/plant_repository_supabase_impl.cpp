#include "app/4_infrastructure/repositories/plant_repository_supabase_impl.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"
#include "app/3_domain/services/plant_slug.h"
#include "app/4_infrastructure/datasources/like_pattern.h"
#include "app/4_infrastructure/datasources/row_watch.h"
#include "app/4_infrastructure/datasources/sign_url_middleware.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "app/utils/language_service.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/background_executor.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

Json boolValues(bool set) { return set ? Json::array({true}) : Json::array({true, false}); }

Filter ilikeContains(const char* column, std::string_view text) {
  return Filter::where(column, FilterOp::ilike, likeContainsPattern(text));
}
Filter codeOrEmpty(const char* column, const std::string& code) {
  return Filter::where(column, FilterOp::ilike, code.empty() ? std::string("%%") : likeContainsPattern(code));
}

// The four forms of month m in a comma-separated month list.
std::vector<Filter> monthMatch(const char* column, std::int64_t m) {
  const std::string t = std::to_string(m);
  return {Filter::where(column, FilterOp::eq, t), Filter::where(column, FilterOp::ilike, t + ",%"),
          Filter::where(column, FilterOp::ilike, "%," + t + ",%"), Filter::where(column, FilterOp::ilike, "%," + t)};
}

bool isPermissionRefusal(const BackendException& e) { return e.code() == "42501"; }

std::string describeError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Loose equality of two stored values: none equals none and the empty text; numbers (also in
// text) compare by value; anything else by its text form.
std::optional<double> looseNumber(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    const std::string s = text::trim(v.get<std::string>());
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (end && *end == '\0' && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

std::string looseText(const Json& v) { return v.is_null() ? std::string() : MapReader::textFormOf(v); }

bool looseEquals(const Json& a, const Json& b) {
  if (a.is_null() && b.is_null()) return true;
  if (a.is_null()) return b.is_string() && b.get<std::string>().empty();
  if (b.is_null()) return a.is_string() && a.get<std::string>().empty();
  auto na = looseNumber(a), nb = looseNumber(b);
  if (na && nb) return *na == *nb;
  return looseText(a) == looseText(b);
}

std::string metaText(const Json& v) {
  const std::string t = looseText(v);
  return t.empty() ? std::string("∅") : t;
}

}  // namespace

TableQuery buildFilteredQuery(BackendClient& client, const SearchFilterPlants& f) {
  TableQuery q = client.from("plants");
  q.select("*");
  q.filter(Filter::anyOf({ilikeContains("name_common", f.plantname), ilikeContains("name_latin", f.plantname)}));
  std::vector<Filter> zones;
  for (const auto& letter : f.climateZoneRange.letters()) zones.push_back(ilikeContains("climatezone", letter));
  q.filter(Filter::anyOf(std::move(zones)));
  q.gte("frostresistance_min", f.frostResistanceRange.lower()).lte("frostresistance_max", f.frostResistanceRange.upper());
  const SpecialtyList& s = f.specialtyList;
  // A flag admits [true] when set and [true, false] otherwise; the columns hold one value, so
  // the allowed values are an in-list.
  const std::pair<bool, const char*> flags[] = {{s.evergreen, "evergreen"}, {s.leafs, "leafs"},
                                                {s.hedge, "hedge"},         {s.spikes, "spikes"},
                                                {s.groundcoverer, "groundcoverer"}, {s.scented, "scented"},
                                                {s.coppicing, "lopping"}};
  for (const auto& [set, column] : flags) q.in(column, boolValues(set));
  q.ilike("roottype", s.runners ? "%A%" : "%%");
  if (!f.soiltype.empty()) {
    std::vector<Filter> soils;
    for (const auto& code : f.soiltype) soils.push_back(ilikeContains("soiltype", code));
    q.filter(Filter::anyOf(std::move(soils)));
  }
  q.filter(Filter::anyOf({Filter::where("nitrogenbinder", FilterOp::like, s.nitrogenbinding ? "%A%" : "%%"),
                          Filter::where("nitrogenbinder", FilterOp::ilike, s.nitrogenbinding ? "%L%" : "%%")}));
  q.filter(Filter::anyOf({Filter::where("marinewind", FilterOp::like, s.wind ? "%W%" : "%%"),
                          Filter::where("marinewind", FilterOp::ilike, s.wind ? "%M%" : "%%")}));
  q.ilike("slope", s.slope ? "%H%" : "%%");
  q.ilike("pioneer", s.pioneer ? "%P%" : "%%");
  q.ilike("dynacc", s.nutripump ? "%D%" : "%%");
  auto range = [&](const char* column, std::int64_t low, std::int64_t top) { q.gte(column, low).lte(column, top); };
  range("height", f.heightRange.lower(), f.heightRange.upperMaximum());
  range("width", f.widthRange.lower(), f.widthRange.upperMaximum());
  range("age_max", f.ageRange.lower(), f.ageRange.upperMaximum());
  range("edibility_rating_zd", f.edibleRatingRange.lower(), f.edibleRatingRange.upperMaximum());
  range("medicine_rating_zd", f.medicinalRatingRange.lower(), f.medicinalRatingRange.upperMaximum());
  range("otheruse_rating_zd", f.otherUsageRatingRange.lower(), f.otherUsageRatingRange.upperMaximum());
  range("overall_rating_zd", f.overallRatingRange.lower(), f.overallRatingRange.upperMaximum());
  range("nectar", f.nectarRatingRange.lower(), f.nectarRatingRange.upperMaximum());
  range("pollen", f.pollenRatingRange.lower(), f.pollenRatingRange.upperMaximum());
  const BiomeList& b = f.biomeList;
  const std::pair<bool, const char*> biomes[] = {{b.forest, "forest"}, {b.steppe, "steppe"}, {b.montan, "montan"},
                                                 {b.openland, "openland"}, {b.wetland, "wetland"}, {b.edge, "edge"},
                                                 {b.urban, "urban"}, {b.culture, "culture"}, {b.coast, "coast"}};
  for (const auto& [set, column] : biomes) q.in(column, boolValues(set));
  q.gte("moisttolerance_min", f.waterRange.lower()).lte("moisttolerance_max", f.waterRange.upper());
  q.gte("phvalue_min", f.pHRange.lower()).lte("phvalue_max", f.pHRange.upper());
  q.filter(codeOrEmpty("lime_stone_tolerant", f.lime_stone_tolerant_stone()));
  q.filter(codeOrEmpty("lime_stone_tolerant", f.lime_stone_tolerant_salt()));
  q.filter(codeOrEmpty("lime_stone_tolerant", f.lime_stone_tolerant_pollution()));
  q.filter(codeOrEmpty("lime_stone_tolerant", f.lime_stone_tolerant_lime()));
  if (auto forms = f.appearanceList.asList(); !forms.empty()) q.in("growtype", forms);
  if (!f.layerList.empty()) {
    std::vector<Filter> layers;
    for (const auto& code : ForestLayerFilter::codes(f.layerList))
      layers.push_back(Filter::where("category", FilterOp::ilike, escapeLike(code) + "%"));
    q.filter(Filter::anyOf(std::move(layers)));
  }
  if (!f.growrate.empty()) q.in("growrate", f.growrate);
  if (auto colors = f.blossomColorList.asList(); !colors.empty()) q.in("blossom_color", colors);
  if (!f.shadowTolerance.empty()) q.in("shadowtolerance", f.shadowTolerance);
  auto months = [&](const char* column, const std::vector<std::int64_t>& list) {
    if (list.empty()) return;
    std::vector<Filter> any;
    for (auto m : list)
      for (auto& alt : monthMatch(column, m)) any.push_back(std::move(alt));
    q.filter(Filter::anyOf(std::move(any)));
  };
  months("blossom_months", f.blossom_months);
  months("harvestmonth_fruit", f.fruitTimeList);
  const WildlifeFilter& w = f.wildlifeFilter;
  if (w.hideEuInvasive)
    q.filter(Filter::anyOf({Filter::where("eu_invasive_listed", FilterOp::is, nullptr),
                            Filter::where("eu_invasive_listed", FilterOp::eq, false)}));
  if (w.insectFriendly)
    q.filter(Filter::anyOf({Filter::where("wild_bee_species", FilterOp::gte, 10),
                            Filter::where("nectar", FilterOp::gte, 3), Filter::where("pollen", FilterOp::gte, 3)}));
  if (w.caterpillarHost) q.eq("caterpillar_host", true);
  if (w.birdFood) q.gte("bird_value", 2);
  if (w.nativeDach) q.eq("native_dach", true);
  return q;
}

PlantRepositorySupabaseImpl::PlantRepositorySupabaseImpl(std::shared_ptr<BackendClient> client,
                                                         std::shared_ptr<LanguageService> language)
    : client_(std::move(client)), language_(std::move(language)) {}

std::string PlantRepositorySupabaseImpl::langCode() const { return language_ ? language_->langCode() : "en"; }

std::vector<Plant> PlantRepositorySupabaseImpl::convertRows(const Json& rows, const std::string& skippedPrefix,
                                                        std::vector<SkippedRow>& skipped) {
  std::vector<Plant> out;
  if (!rows.is_array()) return out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    auto model = PlantModel::fromMap(row);
    if (model) {
      out.push_back(model->toDomain());
      continue;
    }
    const Json* id = field(row, "id");
    const Json* name = field(row, "name_common");
    const std::string line = skippedPrefix + (id ? MapReader::textFormOf(*id) : std::string("null")) +
                             (skippedPrefix.find("Pflanze") != std::string::npos
                                  ? ", name=" + (name ? MapReader::textFormOf(*name) : std::string("null"))
                                  : std::string()) +
                             ")";
    if (!isNetworkError(model.error().message())) skipped.push_back(SkippedRow{line, model.error().message()});
  }
  return out;
}

void PlantRepositorySupabaseImpl::reportSkipped(const std::vector<SkippedRow>& skipped) {
  for (const auto& row : skipped) logger().error(row.line, row.error);
}

Task<std::vector<Json>> PlantRepositorySupabaseImpl::signed_(Json rows) {
  std::vector<Json> list;
  if (rows.is_array())
    for (auto& row : rows) list.push_back(std::move(row));
  auto signedRows = co_await signUrlMiddleWare(client_, std::move(list), plantImageColumns());
  co_return signedRows;
}

Task<Result<DateTime, DBFailure>> PlantRepositorySupabaseImpl::getLastModifiedTimestamp() {
  auto self = shared_from_this();
  try {
    Json row = co_await client_->from("tables_last_modified").select("last_modified").eq("table_name", "plants").maybeSingle();
    const Json* value = field(row, "last_modified");
    if (!value || !value->is_string() || value->get<std::string>().empty()) co_return fail(DBFailure::unexpected());
    auto parsed = DateTime::parse(value->get<std::string>());
    if (!parsed) co_return fail(DBFailure::unexpected());
    co_return parsed->toLocal();
  } catch (...) {
    logger().debug("Reading the backend's plant mark failed: " + describeError(std::current_exception()));
    co_return fail(DBFailure::unexpected());
  }
}

NoticeSubscription PlantRepositorySupabaseImpl::watchLastModified(std::function<void(std::optional<DateTime>)> onNotice) {
  auto deliver = [onNotice](const Json& rows) {
    if (!rows.is_array() || rows.empty()) return onNotice(std::nullopt);
    const Json* value = field(rows.front(), "last_modified");
    std::optional<DateTime> time;
    if (value && value->is_string()) time = DateTime::parse(value->get<std::string>());
    onNotice(time ? std::optional<DateTime>(time->toLocal()) : std::nullopt);
  };
  auto onError = [](std::exception_ptr e) { logger().debug("Watching the plant mark failed: " + describeError(e)); };
  return watchRows(client_, "tables_last_modified", "table_name", "plants", std::move(deliver), std::move(onError));
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositorySupabaseImpl::getAll() {
  auto all = co_await fetchLocalized(std::nullopt);
  co_return all;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositorySupabaseImpl::fetchLocalized(std::optional<DateTime> since) {
  auto self = shared_from_this();
  Json params = Json::object();
  params["lang_code"] = langCode();
  if (since) params["since"] = since->toUtc().toIso8601String();
  try {
    Json rows = co_await client_->rpc("get_plants_localized", std::move(params));
    auto signedRows = co_await signed_(std::move(rows));
    // A whole catalogue is thousands of rows: they are read off the loop, and what did not read
    // is logged back here.
    BackgroundExecutor pool;
    struct Converted {
      std::vector<Plant> plants;
      std::vector<SkippedRow> skipped;
    };
    auto convert = [rows = std::make_shared<const Json>(std::move(signedRows))] {
      Converted out;
      out.plants = convertRows(*rows, "⚠️ Pflanze übersprungen (id=", out.skipped);
      return out;
    };
    Converted converted = co_await pool.run(std::move(convert));
    reportSkipped(converted.skipped);
    co_return std::move(converted.plants);
  } catch (const BackendException& e) {
    if (isPermissionRefusal(e)) co_return fail(DBFailure::insufficientPermissions());
    logger().error("❌ Fehler beim Laden lokalisierter Pflanzen", e.toString());
  } catch (...) {
    logger().error("❌ Fehler beim Laden lokalisierter Pflanzen", describeError(std::current_exception()));
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<std::vector<std::int64_t>, DBFailure>> PlantRepositorySupabaseImpl::getDeletedIdsSince(DateTime since) {
  auto self = shared_from_this();
  Json params = Json::object();
  params["since"] = since.toUtc().toIso8601String();
  try {
    Json rows = co_await client_->rpc("get_deleted_plant_ids", std::move(params));
    std::vector<std::int64_t> ids;
    if (rows.is_array())
      for (const auto& row : rows)
        if (const Json* id = field(row, "plant_id"))
          if (auto v = PlantModel::safeInt(*id); v != 0) ids.push_back(v);
    co_return ids;
  } catch (...) {
    logger().error("❌ Fehler beim Laden gelöschter Pflanzen-IDs", describeError(std::current_exception()));
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<Plant, DBFailure>> PlantRepositorySupabaseImpl::single(Json params) {
  auto self = shared_from_this();
  params["lang_code"] = langCode();
  try {
    Json rows = co_await client_->rpc("get_plant_localized", std::move(params));
    if (!rows.is_array() || rows.empty()) co_return fail(DBFailure::plantNotFound());
    Json first = Json::array({rows.front()});
    auto signedRows = co_await signed_(std::move(first));
    auto model = PlantModel::fromMap(signedRows.front());
    if (!model) co_return fail(DBFailure::unexpected());
    co_return model->toDomain();
  } catch (...) {
    logger().debug("Reading one plant from the backend failed: " + describeError(std::current_exception()));
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<Plant, DBFailure>> PlantRepositorySupabaseImpl::getOneByID(std::int64_t id) {
  Json params = Json::object();
  params["plant_id"] = id;
  auto r = co_await single(std::move(params));
  co_return r;
}

Task<Result<Plant, DBFailure>> PlantRepositorySupabaseImpl::getLatinName(std::string latinName) {
  Json params = Json::object();
  params["plant_name_latin"] = std::move(latinName);
  auto r = co_await single(std::move(params));
  co_return r;
}

Task<Result<Plant, DBFailure>> PlantRepositorySupabaseImpl::getBySlug(std::string text) {
  Json params = Json::object();
  params["plant_slug"] = plantSlugify(text);
  auto r = co_await single(std::move(params));
  co_return r;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositorySupabaseImpl::getAllByIDs(std::vector<std::int64_t> ids) {
  if (ids.empty()) co_return std::vector<Plant>();
  auto self = shared_from_this();
  Json params = Json::object();
  params["lang_code"] = langCode();
  params["plant_ids"] = ids;
  try {
    Json rows = co_await client_->rpc("get_plants_localized_by_ids", std::move(params));
    auto signedRows = co_await signed_(std::move(rows));
    std::vector<SkippedRow> skipped;
    auto plants = convertRows(Json(std::move(signedRows)), "⚠️ Plant skipped (id=", skipped);
    reportSkipped(skipped);
    std::stable_sort(plants.begin(), plants.end(), [](const Plant& a, const Plant& b) {
      return text::lower(a.name_common) < text::lower(b.name_common);
    });
    co_return plants;
  } catch (...) {
    logger().debug("Reading plants by id from the backend failed: " + describeError(std::current_exception()));
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositorySupabaseImpl::getByName(std::string text) {
  auto self = shared_from_this();
  const std::string lowered = text::lower(text);
  std::vector<std::int64_t> ids;
  try {
    TableQuery q = client_->from("plants");
    q.select("id");
    q.filter(Filter::anyOf({ilikeContains("name_common", lowered), ilikeContains("name_latin", lowered)}));
    Json rows = co_await q.execute();
    for (const auto& row : rows)
      if (const Json* id = field(row, "id")) ids.push_back(PlantModel::safeInt(*id));
  } catch (...) {
    logger().error("Error fetching plants by name from Supabase", describeError(std::current_exception()));
    co_return fail(DBFailure::unexpected());
  }
  if (ids.empty()) co_return fail(DBFailure::plantNotFound());
  auto plants = co_await getAllByIDs(std::move(ids));
  co_return plants;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositorySupabaseImpl::getFiltered(SearchFilterPlants filter) {
  auto self = shared_from_this();
  std::vector<std::int64_t> ids;
  try {
    TableQuery q = buildFilteredQuery(*client_, filter);
    Json rows = co_await q.execute();
    for (const auto& row : rows)
      if (const Json* id = field(row, "id")) ids.push_back(PlantModel::safeInt(*id));
  } catch (...) {
    logger().debug("The backend's plant search failed: " + describeError(std::current_exception()));
    co_return fail(DBFailure::unexpected());
  }
  auto plants = co_await getAllByIDs(std::move(ids));
  co_return plants;
}

Task<Result<Plant, DBFailure>> PlantRepositorySupabaseImpl::upsert(Plant plant) {
  auto self = shared_from_this();
  try {
    const DateTime now = DateTime::now().toUtc();
    const DateTime writeTime = DateTime::fromSecondsSinceEpoch(now.secondsSinceEpoch() / 60 * 60, true);
    Json row = PlantModel::fromDomain(plant).toMap();
    row["date"] = writeTime.toIso8601String();

    // A Latin name belongs to one plant: another plant's name is never taken over.
    TableQuery holders = client_->from("plants");
    holders.select("id").eq("name_latin", plant.name_latin);
    Json holding = co_await holders.execute();
    for (const auto& h : holding)
      if (const Json* id = field(h, "id"); id && PlantModel::safeInt(*id) != plant.id) {
        logger().error("❌ Supabase upsert failed", "the Latin name " + plant.name_latin + " belongs to plant " +
                                                       MapReader::textFormOf(*id));
        co_return fail(DBFailure::upsert());
      }

    Json existing = nullptr;
    if (plant.id > 0) {
      TableQuery read = client_->from("plants");
      read.select("*").eq("id", plant.id);
      existing = co_await read.maybeSingle();
    }
    Json metadata = Json::object();
    if (existing.is_object())
      if (const Json* m = field(existing, "metadata"); m && m->is_object()) metadata = *m;
    for (const char* key : {"ai_filled", "default_filled", "existing_filled"})
      if (!metadata.contains(key) || !metadata[key].is_object()) metadata[key] = Json::object();
    Json changes = Json::object();
    if (existing.is_object()) {
      for (const auto& [key, value] : row.items()) {
        if (key == "id" || key == "date" || key == "metadata") continue;
        const Json* old = field(existing, key);
        const Json oldValue = old ? *old : Json(nullptr);
        if (!looseEquals(oldValue, value)) changes[key] = metaText(oldValue) + " → " + metaText(value);
      }
    }
    if (!changes.empty()) {
      changes["last_update"] = writeTime.toIso8601String();
      metadata["user_filled-" + plant.author.value_or("unknown_user")] = std::move(changes);
    }
    row["metadata"] = std::move(metadata);

    TableQuery write = client_->from("plants");
    write.upsert(std::move(row), "id").select("id");
    Json stored = co_await write.single();
    const std::int64_t id = PlantModel::safeInt(field(stored, "id") ? *field(stored, "id") : Json(nullptr));
    auto reread = co_await getOneByID(id);
    co_return reread;
  } catch (...) {
    logger().error("❌ Supabase upsert failed", describeError(std::current_exception()));
  }
  co_return fail(DBFailure::upsert());
}

}  // namespace grv

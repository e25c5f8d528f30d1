#include "app/4_infrastructure/backend/plant_seed.h"

#include <QFile>
#include <set>

#include "app/4_infrastructure/backend/plant_catalogue_access.h"
#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

Result<Json, std::string> readSeedFile(const std::filesystem::path& file) {
  QFile in(QString::fromStdString(file.string()));
  if (!in.open(QIODevice::ReadOnly))
    return std::unexpected("cannot read the seed file " + file.string() + ": " + in.errorString().toStdString());
  auto parsed = parseJson(in.readAll().toStdString());
  if (!parsed) return std::unexpected("the seed file " + file.string() + " is not JSON");
  if (!parsed->is_object()) return std::unexpected("the seed file " + file.string() + " holds no JSON object");
  return *parsed;
}

std::int64_t storedSeedVersion(EmbeddedBackend& backend) {
  QuerySpec read;
  read.table = "seed_versions";
  read.filters = {Filter::where("name", FilterOp::eq, "plants")};
  read.shape = QuerySpec::Shape::maybeSingle;
  const Json row = backend.query(catalogueSystem(), read).data;
  return row.is_object() && row["version"].is_number_integer() ? row["version"].get<std::int64_t>() : 0;
}

// The catalogue ids of a public garden's plant entries (a list, or an object of entries), in
// first-seen order.
Json demoPlantIds(const Json& publicPlants) {
  Json ids = Json::array();
  std::set<std::int64_t> seen;
  auto take = [&](const Json& entry) {
    const Json* id = field(entry, "plant_id");
    if (id && id->is_number_integer() && seen.insert(id->get<std::int64_t>()).second) ids.push_back(*id);
  };
  if (publicPlants.is_array() || publicPlants.is_object())
    for (const auto& entry : publicPlants) take(entry);
  return ids;
}

Json demoGarden(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  if (!catalogueTextParam(params, "lang_code")) refuseCatalogueCall("get_demo_garden", "Call it with lang_code.");
  QuerySpec read;
  read.table = "demo_gardens";
  read.filters = {Filter::where("id", FilterOp::eq, 1)};
  read.shape = QuerySpec::Shape::maybeSingle;
  const Json row = backend.query(catalogueSystem(), read).data;
  if (!row.is_object() || !row["content"].is_object()) return nullptr;
  const Json& content = row["content"];
  const Json garden = content.value("garden", Json::object());
  QuerySpec plants;
  plants.table = "plants";
  plants.filters = {Filter::where("id", FilterOp::in, demoPlantIds(garden.value("public_plants", Json())))};
  plants.orders = {OrderSpec{"id", true, std::nullopt}};
  return {{"garden", garden},
          {"plants", localizedCatalogueRows(backend.query(catalogueSystem(), plants).data)},
          {"layers", content.value("layers", Json::array())}};
}

}  // namespace

void declarePlantSeedTables(EmbeddedBackend& backend) {
  backend.declareTable(TableDef("seed_versions")
                           .key("name", ColumnType::text, ColumnDef::Default::none)
                           .col("version", ColumnType::integer)
                           .required()
                           .col("loaded_at", ColumnType::timestamp, ColumnDef::Default::now));
  backend.declareTable(TableDef("demo_gardens")
                           .key("id", ColumnType::integer, ColumnDef::Default::none)
                           .col("content", ColumnType::json)
                           .required());
  backend.registerRpc("get_demo_garden", demoGarden);
}

Result<PlantSeedLoad, std::string> loadPlantSeed(EmbeddedBackend& backend, const std::filesystem::path& seedFolder) {
  const auto catalogueFile = seedFolder / "plants.json";
  auto catalogue = readSeedFile(catalogueFile);
  if (!catalogue) return std::unexpected(catalogue.error());
  const Json* version = field(*catalogue, "version");
  const Json* rows = field(*catalogue, "plants");
  if (!version || !version->is_number_integer() || version->get<std::int64_t>() < 1)
    return std::unexpected("the seed file " + catalogueFile.string() + " has no version (a whole number from 1)");
  if (!rows || !rows->is_array() || rows->empty())
    return std::unexpected("the seed file " + catalogueFile.string() + " has no list of plants");
  PlantSeedLoad load;
  load.version = version->get<std::int64_t>();
  if (storedSeedVersion(backend) >= load.version) return load;

  const auto gardenFile = seedFolder / "demo_garden.json";
  auto garden = readSeedFile(gardenFile);
  if (!garden) return std::unexpected(garden.error());
  if (!field(*garden, "garden") || !(*garden)["garden"].is_object())
    return std::unexpected("the seed file " + gardenFile.string() + " has no garden object");

  Json plants = *rows;
  for (std::size_t i = 0; i < plants.size(); ++i) {
    Json& row = plants[i];
    if (!row.is_object() || !field(row, "id") || !row["id"].is_number_integer() || row["id"].get<std::int64_t>() < 1)
      return std::unexpected("plant " + std::to_string(i) + " of " + catalogueFile.string() + " has no id");
    row["date"] = backend.nowText();  // so that every copy's next delta brings the seed's values
  }
  // One transaction: the plants, the demo garden and the version, so that a refused row leaves
  // everything as it was.
  try {
    QuerySpec write;
    write.table = "seed_versions";
    write.action = QuerySpec::Action::upsert;
    write.values = {{"name", "plants"}, {"version", load.version}, {"loaded_at", backend.nowText()}};
    QuerySpec plantRows;
    plantRows.table = "plants";
    plantRows.action = QuerySpec::Action::upsert;
    plantRows.values = plants;
    plantRows.returning = false;
    QuerySpec demo;
    demo.table = "demo_gardens";
    demo.action = QuerySpec::Action::upsert;
    demo.values = {{"id", 1}, {"content", *garden}};
    backend.transaction([&] {
      backend.query(catalogueSystem(), plantRows);
      backend.query(catalogueSystem(), demo);
      backend.query(catalogueSystem(), write);
    });
  } catch (const BackendException& e) {
    return std::unexpected("the seed in " + seedFolder.string() + " was refused: " + e.message());
  }
  load.loaded = true;
  load.plants = static_cast<std::int64_t>(plants.size());
  return load;
}

}  // namespace grv

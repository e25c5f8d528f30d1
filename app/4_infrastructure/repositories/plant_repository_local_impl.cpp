#include "app/4_infrastructure/repositories/plant_repository_local_impl.h"

#include <algorithm>
#include <unordered_map>

#include "app/3_domain/core/fold_search_text.h"
#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant_region.h"
#include "app/3_domain/services/plant_slug.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/readable_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/datasources/like_pattern.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "platform/log/logger.h"

namespace grv {

// One decoded copy of the plants table, with the keys the searches sort and match by.
struct PlantRepositoryLocalImpl::Snapshot {
  struct Entry {
    Plant plant;
    std::string foldedCommon;
    std::string foldedLatin;
    std::string lowerCommon;  // ASCII lower case, as SQL's lower()
    std::size_t foldedRank = 0;  // place in the order of foldedCommon (equal names, equal places)
  };
  std::uint64_t generation = 0;
  std::vector<Entry> entries;
  std::unordered_map<std::int64_t, std::size_t> byId;

  const Entry* find(std::int64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : &entries[it->second];
  }
};

namespace {

using LocalSnapshot = PlantRepositoryLocalImpl::Snapshot;

constexpr char kPlantsMarkRow[] = "plants";

DBFailure localFailure(const char* what, const sqlite::DbError& error) {
  logger().error(what, error.toString());
  return DBFailure::unexpected();
}

std::vector<Plant> plantsOf(const std::vector<const LocalSnapshot::Entry*>& entries) {
  std::vector<Plant> out;
  out.reserve(entries.size());
  for (const auto* e : entries) out.push_back(e->plant);
  return out;
}

// The entries in the order of the lower-cased common name, as SQL orders it.
void sortByLowerName(std::vector<const LocalSnapshot::Entry*>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto* a, const auto* b) { return a->lowerCommon < b->lowerCommon; });
}

// Keeps the entries whose folded names contain the folded query (all when it is empty) and
// whose region text names one of the regions (any region when none is given), ordered by the
// folded common name.
std::vector<const LocalSnapshot::Entry*> filterAndSortByName(std::vector<const LocalSnapshot::Entry*> entries,
                                                             const std::string& foldedQuery,
                                                             const std::vector<PlantRegion>& regions) {
  std::vector<const LocalSnapshot::Entry*> kept;
  kept.reserve(entries.size());
  for (const auto* e : entries) {
    if (!regions.empty()) {
      const auto of = PlantRegionClassifier::regionsOf(e->plant.region);
      const bool shares = std::any_of(of.begin(), of.end(), [&](PlantRegion r) {
        return std::find(regions.begin(), regions.end(), r) != regions.end();
      });
      if (!shares) continue;
    }
    if (!foldedQuery.empty() && !text::contains(e->foldedCommon, foldedQuery) &&
        !text::contains(e->foldedLatin, foldedQuery))
      continue;
    kept.push_back(e);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto* a, const auto* b) { return a->foldedRank < b->foldedRank; });
  return kept;
}

// ---- the SQL of a filter ----

class FilterSqlBuilder {
 public:
  void add(std::string condition) { parts_.push_back(std::move(condition)); }
  // SQLite's LIKE ignores the case of ASCII letters, and its lower() changes nothing else, so
  // a column compared in lower case needs no lower() of its own (which would cost a call per row).
  std::string contains(const char* column, std::string_view text, bool lowerColumn) {
    params_.emplace_back(likeContainsPattern(lowerColumn ? text::lower(text) : std::string(text)));
    return std::string("\"") + column + "\" LIKE ? ESCAPE '\\'";
  }
  std::string bind(sqlite::Value v) {
    params_.push_back(std::move(v));
    return "?";
  }
  static std::string anyOf(const std::vector<std::string>& alternatives) {
    if (alternatives.empty()) return "0";
    std::string out = "(";
    for (std::size_t i = 0; i < alternatives.size(); ++i) out += (i ? " OR " : "") + alternatives[i];
    return out + ")";
  }
#pragma GCC diagnostic push
  // g++ 12 at -O3 takes the moved value variant for uninitialised (a false positive)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  template <class T>
  std::string inList(const std::string& columnSql, const std::vector<T>& values) {
    std::string out = columnSql + " IN (";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // g++ 12 at -O3: a moved variant value, falsely
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + bind(sqlite::Value(values[i]));
#pragma GCC diagnostic pop
    return out + ")";
  }
#pragma GCC diagnostic pop
  // Binds the values in order and puts each "?" where `sql` has "#" (the operands of + are not
  // evaluated in a fixed order, so binding stays out of expressions).
  std::string withValues(std::string_view sql, std::vector<sqlite::Value> values) {
    std::string out;
    std::size_t next = 0;
    for (char c : sql) {
      if (c == '#' && next < values.size()) {
        params_.push_back(std::move(values[next++]));
        out += '?';
      } else {
        out += c;
      }
    }
    return out;
  }
  std::string between(const char* column, double low, double high) {
    return withValues(std::string("\"") + column + "\" BETWEEN # AND #", {sqlite::Value(low), sqlite::Value(high)});
  }
  // The month m as the whole text, the first, a middle or the last of a comma-separated list.
  std::string month(const char* column, std::int64_t m) {
    const std::string t = std::to_string(m);
    const std::string col = std::string("\"") + column + "\"";
    return withValues("(" + col + " = # OR " + col + " LIKE # ESCAPE '\\' OR " + col + " LIKE # ESCAPE '\\' OR " + col +
                          " LIKE # ESCAPE '\\')",
                      {sqlite::Value(t), sqlite::Value(t + ",%"), sqlite::Value("%," + t + ",%"), sqlite::Value("%," + t)});
  }
  PlantFilterSql done() {
    PlantFilterSql out;
    if (parts_.empty()) out.where = "1";
    for (std::size_t i = 0; i < parts_.size(); ++i) out.where += (i ? " AND " : "") + parts_[i];
    out.params = std::move(params_);
    return out;
  }

 private:
  std::vector<std::string> parts_;
  std::vector<sqlite::Value> params_;
};

std::vector<std::string> nonEmpty(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  for (const auto& s : list)
    if (!s.empty()) out.push_back(s);
  return out;
}

}  // namespace

PlantFilterSql plantFilterSql(const SearchFilterPlants& f) {
  FilterSqlBuilder q;
  if (f.onlyWithPhotos) q.add("\"has_photo\" = 1");
  const WildlifeFilter& w = f.wildlifeFilter;
  if (w.hideEuInvasive) q.add("\"eu_invasive_listed\" IS NOT 1");
  if (w.insectFriendly) q.add("(\"wild_bee_species\" >= 10 OR \"nectar\" >= 3 OR \"pollen\" >= 3)");
  if (w.caterpillarHost) q.add("\"caterpillar_host\" = 1");
  if (w.birdFood) q.add("\"bird_value\" >= 2");
  if (w.nativeDach) q.add("\"native_dach\" = 1");

  if (!(f.climateZoneRange.low() <= 1 && f.climateZoneRange.high() >= 5)) {
    std::vector<std::string> zones;
    for (const auto& letter : f.climateZoneRange.letters()) zones.push_back(q.contains("climatezone", letter, true));
    q.add(FilterSqlBuilder::anyOf(zones));
  }
  if (!(f.frostResistanceRange.low() <= 1 && f.frostResistanceRange.high() >= 13)) {
    q.add(q.withValues("\"frostresistance_min\" <= # AND \"frostresistance_max\" >= #",
                       {sqlite::Value(f.frostResistanceRange.upper()), sqlite::Value(f.frostResistanceRange.lower())}));
  }
  const SpecialtyList& s = f.specialtyList;
  const std::pair<bool, const char*> flagColumns[] = {
      {s.evergreen, "evergreen"}, {s.leafs, "leafs"},     {s.hedge, "hedge"},   {s.spikes, "spikes"},
      {s.groundcoverer, "groundcoverer"}, {s.scented, "scented"}, {s.coppicing, "lopping"}};
  for (const auto& [set, column] : flagColumns)
    if (set) q.add(std::string("\"") + column + "\" = 1");
  if (s.runners) q.add(q.contains("roottype", "a", true));
  if (auto soils = nonEmpty(f.soiltype); !soils.empty()) {
    std::vector<std::string> any;
    for (const auto& code : soils) any.push_back(q.contains("soiltype", code, true));
    q.add(FilterSqlBuilder::anyOf(any));
  }
  if (s.nitrogenbinding)
    q.add(FilterSqlBuilder::anyOf({q.contains("nitrogenbinder", "A", false), q.contains("nitrogenbinder", "L", false)}));

  auto sizeRange = [&](const char* column, const auto& range, double top) {
    if (range.low() <= 0 && range.high() >= top) return;
    q.add(q.between(column, static_cast<double>(range.lower() - 1), static_cast<double>(range.upperMaximum() + 1)));
  };
  sizeRange("height", f.heightRange, 21);
  sizeRange("width", f.widthRange, 30);
  sizeRange("age_max", f.ageRange, 501);
  auto ratingRange = [&](const char* column, const auto& range, double top) {
    if (range.low() <= 0 && range.high() >= top) return;
    q.add(q.between(column, static_cast<double>(range.lower()), static_cast<double>(range.upperMaximum() + 1)));
  };
  ratingRange("edibility_rating_zd", f.edibleRatingRange, 9);
  ratingRange("medicine_rating_zd", f.medicinalRatingRange, 9);
  ratingRange("otheruse_rating_zd", f.otherUsageRatingRange, 9);
  ratingRange("overall_rating_zd", f.overallRatingRange, 33);
  ratingRange("nectar", f.nectarRatingRange, 5);
  ratingRange("pollen", f.pollenRatingRange, 5);

  const BiomeList& b = f.biomeList;
  const std::pair<bool, const char*> biomes[] = {{b.forest, "forest"}, {b.steppe, "steppe"}, {b.montan, "montan"},
                                                 {b.openland, "openland"}, {b.wetland, "wetland"}, {b.edge, "edge"},
                                                 {b.urban, "urban"}, {b.culture, "culture"}, {b.coast, "coast"}};
  for (const auto& [set, column] : biomes)
    if (set) q.add(std::string("\"") + column + "\" = 1");

  if (!(f.waterRange.lower() == 1 && f.waterRange.upper() == 9)) {
    q.add(q.withValues("\"moisttolerance_min\" <= # AND \"moisttolerance_max\" >= #",
                       {sqlite::Value(f.waterRange.lower()), sqlite::Value(f.waterRange.upper())}));
  }
  if (!(f.pHRange.low() == 3.0 && f.pHRange.high() == 9.5)) {
    q.add(q.withValues("\"phvalue_min\" <= # AND \"phvalue_max\" >= #",
                       {sqlite::Value(f.pHRange.low()), sqlite::Value(f.pHRange.high())}));
  }
  for (const auto& code : nonEmpty(f.lime_stone_tolerant)) q.add(q.contains("lime_stone_tolerant", code, true));
  if (s.wind)
    q.add(FilterSqlBuilder::anyOf({q.contains("marinewind", "w", true), q.contains("marinewind", "m", true)}));
  if (s.marine) q.add(q.contains("marinewind", "m", true));
  if (s.pioneer) q.add(q.contains("pioneer", "p", true));
  if (s.slope) q.add(q.contains("slope", "h", true));
  if (s.nutripump) q.add(q.contains("dynacc", "d", true));

  if (auto colors = f.blossomColorList.asList(); !colors.empty()) q.add(q.inList("\"blossom_color\"", colors));

  if (!f.ediblePartsSelected.empty()) {
    static constexpr std::string_view kParts[] = {"Fruit", "Seed", "Sap", "Bark", "Leaves", "Flower", "Root"};
    static constexpr std::string_view kUses[] = {"Juice", "Flour", "Oil", "Nuts", "Storage", "Spices", "Sugar",
                                                 "Stimulants"};
    for (const auto& entry : f.ediblePartsSelected) {
      if (std::find(std::begin(kParts), std::end(kParts), entry) != std::end(kParts))
        q.add(q.contains("edible_parts", entry, false));
      else if (std::find(std::begin(kUses), std::end(kUses), entry) != std::end(kUses))
        q.add(q.contains("edible_use", entry, false));
      else if (entry == "Raw")
        q.add("\"edible_raw\" = " + q.bind(std::string("TRUE")));
    }
  }
  for (const auto& entry : f.medicinalUsesSelected) q.add(q.contains("medicine_use", entry, true));
  for (const auto& entry : f.otherUsesSelected) q.add(q.contains("specificuse", entry, true));
  auto months = [&](const char* column, const std::vector<std::int64_t>& list) {
    if (list.empty()) return;
    std::vector<std::string> any;
    for (auto m : list) any.push_back(q.month(column, m));
    q.add(FilterSqlBuilder::anyOf(any));
  };
  months("blossom_months", f.blossom_months);
  months("harvestmonth_fruit", f.fruitTimeList);
  if (auto types = f.gardentypeList.asList(); !types.empty()) {
    std::vector<std::string> any;
    for (const auto& code : types) any.push_back(q.contains("garden_type", code, true));
    q.add(FilterSqlBuilder::anyOf(any));
  }
  if (auto forms = f.appearanceList.asList(); !forms.empty() || f.appearanceList.stapleCrop) {
    std::vector<std::string> any;
    if (!forms.empty()) any.push_back(q.inList("\"growtype\"", forms));
    if (f.appearanceList.stapleCrop) any.push_back("\"staple_crop\" = " + q.bind(std::string("true")));
    q.add(FilterSqlBuilder::anyOf(any));
  }
  if (!f.layerList.empty()) q.add(q.inList("upper(substr(\"category\", 1, 1))", ForestLayerFilter::codes(f.layerList)));
  if (!f.growrate.empty()) q.add(q.inList("\"growrate\"", f.growrate));
  if (!f.shadowTolerance.empty()) q.add(q.inList("\"shadowtolerance\"", f.shadowTolerance));
  for (const auto& entry : f.roottype) q.add(q.contains("roottype", entry, true));
  return q.done();
}

// ---- the repository ----

PlantRepositoryLocalImpl::PlantRepositoryLocalImpl(std::shared_ptr<db::LocalDriftDatabase> database)
    : database_(std::move(database)) {
  // A change of the table by anyone outdates the decoded copy.
  std::weak_ptr<std::uint64_t> generation = generation_;
  changes_ = database_->connection().tableChanges().listen([generation](const std::set<std::string>& tables) {
    if (!tables.contains("plants")) return;
    if (auto g = generation.lock()) ++*g;
  });
}

PlantRepositoryLocalImpl::~PlantRepositoryLocalImpl() = default;

void PlantRepositoryLocalImpl::tableChanged() {
  ++*generation_;
  snapshot_.reset();
}

Task<std::shared_ptr<const PlantRepositoryLocalImpl::Snapshot>> PlantRepositoryLocalImpl::snapshot() {
  if (snapshot_ && snapshot_->generation == *generation_) co_return std::shared_ptr<const Snapshot>(snapshot_);
  const std::uint64_t generation = *generation_;
  auto load = [this, generation](sqlite::Connection& c) -> db::DbResult<std::pair<std::shared_ptr<Snapshot>, std::vector<std::string>>> {
    auto rows = c.select(db::selectAllSql(database_->plants()));
    if (!rows) return fail(rows.error());
    auto readable = db::readRows<db::PlantsRow>("plants", *rows,
                                                [this](const sqlite::Row& r) { return database_->plants().map(r); });
    auto snap = std::make_shared<Snapshot>();
    snap->generation = generation;
    snap->entries.reserve(readable.rows.size());
    for (const auto& row : readable.rows) {
      Snapshot::Entry e{PlantModel::fromRow(row).toDomain(), {}, {}, {}, 0};
      e.foldedCommon = foldSearchText(e.plant.name_common);
      e.foldedLatin = foldSearchText(e.plant.name_latin);
      e.lowerCommon = text::lower(e.plant.name_common);
      snap->byId[e.plant.id] = snap->entries.size();
      snap->entries.push_back(std::move(e));
    }
    // The order of the folded names, computed once per copy: searches sort by it.
    std::vector<Snapshot::Entry*> byName;
    byName.reserve(snap->entries.size());
    for (auto& e : snap->entries) byName.push_back(&e);
    std::sort(byName.begin(), byName.end(), [](const auto* a, const auto* b) { return a->foldedCommon < b->foldedCommon; });
    for (std::size_t i = 0; i < byName.size(); ++i)
      byName[i]->foldedRank = (i > 0 && byName[i]->foldedCommon == byName[i - 1]->foldedCommon) ? byName[i - 1]->foldedRank : i;
    return std::make_pair(std::move(snap), std::move(readable.skipped));
  };
  auto loaded = co_await database_->connection().read(shared_from_this(), std::move(load));
  if (!loaded) {
    logger().error("Reading the local plant catalogue failed", loaded.error().toString());
    co_return std::shared_ptr<const Snapshot>();
  }
  db::logSkippedRows(loaded->second);
  std::shared_ptr<const Snapshot> snap = std::move(loaded->first);
  // A change during the read makes the next call read again; this answer is as of the read.
  if (snap->generation == *generation_) snapshot_ = snap;
  co_return snap;
}

Task<Result<std::int64_t, DBFailure>> PlantRepositoryLocalImpl::getRowCount() {
  auto count = [](sqlite::Connection& c) -> db::DbResult<std::int64_t> {
    auto row = c.selectOne("SELECT COUNT(*) FROM \"plants\"");
    if (!row) return fail(row.error());
    return (*row)->get<std::int64_t>(std::size_t{0});
  };
  auto r = co_await database_->connection().read(shared_from_this(), std::move(count));
  if (!r) co_return fail(localFailure("Counting the local plants failed", r.error()));
  co_return std::move(*r);
}

Task<Result<bool, DBFailure>> PlantRepositoryLocalImpl::plantDatabaseHasEntries() {
  auto any = [](sqlite::Connection& c) -> db::DbResult<bool> {
    auto row = c.selectOne("SELECT \"id\" FROM \"plants\" LIMIT 1");
    if (!row) return fail(row.error());
    return row->has_value();
  };
  auto r = co_await database_->connection().read(shared_from_this(), std::move(any));
  if (!r) co_return fail(localFailure("Reading the local plants failed", r.error()));
  co_return std::move(*r);
}

Task<Result<DateTime, DBFailure>> PlantRepositoryLocalImpl::getLastModifiedTimestamp() {
  auto mark = [this](sqlite::Connection& c) -> db::DbResult<std::vector<db::TablesLastModifiedData>> {
    return db::selectRows(c, database_->tablesLastModified(), "\"table_name\" = ?", {std::string(kPlantsMarkRow)});
  };
  auto r = co_await database_->connection().read(shared_from_this(), std::move(mark));
  if (!r) co_return fail(localFailure("Reading the local plant mark failed", r.error()));
  if (r->empty()) co_return DateTime::fromMicrosecondsSinceEpoch(0).toLocal();
  co_return r->front().last_modified.toLocal();
}

namespace {

db::TablesLastModifiedCompanion plantsMark(DateTime time) {
  db::TablesLastModifiedCompanion mark;
  mark.table_name = std::string(kPlantsMarkRow);
  mark.last_modified = time;
  return mark;
}

// The upsert of one whole plant row, the same text for every row (so it is prepared once).
const std::string& plantUpsertSql() {
  static const std::string sql = [] {
    std::string cols, marks, set;
    for (const auto& col : db::PlantsCompanion::tableSpec().columns) {
      const std::string name = std::string("\"") + col.sqlName + "\"";
      cols += (cols.empty() ? "" : ", ") + name;
      marks += marks.empty() ? "?" : ", ?";
      if (std::string_view(col.sqlName) != "id") set += (set.empty() ? "" : ", ") + name + " = \"excluded\"." + name;
    }
    return "INSERT INTO \"plants\" (" + cols + ") VALUES (" + marks + ") ON CONFLICT (\"id\") DO UPDATE SET " + set;
  }();
  return sql;
}

db::DbResult<void> writePlants(sqlite::Connection& c, db::LocalDriftDatabase& database, const std::vector<Plant>& plants,
                               DateTime time) {
  // Every column of a converted plant is present, and the table's own constraints check each
  // row, so the rows go through one prepared statement.
  auto statement = c.prepare(plantUpsertSql());
  if (!statement) return fail(statement.error());
  std::vector<sqlite::Value> params;
  for (const auto& plant : plants) {
    const db::PlantsCompanion row = PlantModel::fromDomain(plant).toCompanion();
    params.clear();
    row.visitFields([&](std::size_t, const auto& slot) { params.push_back(db::values::encode(slot.value())); });
    if (auto r = statement->run(params); !r) return fail(r.error());
  }
  if (auto r = db::upsert(c, database.tablesLastModified(), plantsMark(time)); !r) return fail(r.error());
  return {};
}

}  // namespace

Task<Result<void, DBFailure>> PlantRepositoryLocalImpl::insertAll(std::vector<Plant> plants, DateTime time) {
  auto write = [this, plants = std::move(plants), time](sqlite::Connection& c) -> db::DbResult<void> {
    return writePlants(c, *database_, plants, time);
  };
  auto r = co_await database_->connection().transaction(shared_from_this(), std::move(write));
  tableChanged();
  if (!r) {
    logger().error("Writing the plant catalogue failed", r.error().toString());
    co_return fail(DBFailure::insert());
  }
  co_return Result<void, DBFailure>();
}

Task<Result<void, DBFailure>> PlantRepositoryLocalImpl::cleanInsertAll(std::vector<Plant> plants, DateTime time) {
  auto replace = [this, plants = std::move(plants), time](sqlite::Connection& c) -> db::DbResult<void> {
    if (auto r = c.execute("DELETE FROM \"plants\""); !r) return r;
    return writePlants(c, *database_, plants, time);
  };
  auto r = co_await database_->connection().transaction(shared_from_this(), std::move(replace));
  tableChanged();
  if (!r) {
    logger().error("Replacing the plant catalogue failed; the previous copy stays", r.error().toString());
    co_return fail(DBFailure::insert());
  }
  co_return Result<void, DBFailure>();
}

Task<Result<void, DBFailure>> PlantRepositoryLocalImpl::deleteByIds(std::vector<std::int64_t> ids) {
  if (ids.empty()) co_return Result<void, DBFailure>();
  auto remove = [ids = std::move(ids)](sqlite::Connection& c) -> db::DbResult<void> {
    std::string sql = "DELETE FROM \"plants\" WHERE \"id\" IN (";
    std::vector<sqlite::Value> params;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      sql += i ? ", ?" : "?";
      params.emplace_back(ids[i]);
    }
    return c.execute(sql + ")", params);
  };
  auto r = co_await database_->connection().transaction(shared_from_this(), std::move(remove));
  tableChanged();
  if (!r) {
    logger().error("❌ Deleting local plants failed", r.error().toString());
    co_return fail(DBFailure::unexpected());
  }
  co_return Result<void, DBFailure>();
}

Task<Result<Plant, DBFailure>> PlantRepositoryLocalImpl::upsert(Plant plant, DateTime time) {
  auto write = [this, plant, time](sqlite::Connection& c) -> db::DbResult<void> {
    return writePlants(c, *database_, {plant}, time);
  };
  auto r = co_await database_->connection().transaction(shared_from_this(), std::move(write));
  tableChanged();
  if (!r) {
    logger().error("❌ Local upsert failed", r.error().toString());
    co_return fail(DBFailure::upsert());
  }
  co_return plant;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositoryLocalImpl::getAll() {
  auto snap = co_await snapshot();
  if (!snap) co_return fail(DBFailure::unexpected());
  std::vector<const Snapshot::Entry*> entries;
  entries.reserve(snap->entries.size());
  for (const auto& e : snap->entries) entries.push_back(&e);
  sortByLowerName(entries);
  co_return plantsOf(entries);
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositoryLocalImpl::getAllByIDs(std::vector<std::int64_t> ids) {
  auto snap = co_await snapshot();
  if (!snap) co_return fail(DBFailure::unexpected());
  std::vector<const Snapshot::Entry*> entries;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (auto id : ids)
    if (const auto* e = snap->find(id)) entries.push_back(e);
  sortByLowerName(entries);
  co_return plantsOf(entries);
}

Task<Result<Plant, DBFailure>> PlantRepositoryLocalImpl::getOneByID(std::int64_t id) {
  auto snap = co_await snapshot();
  if (!snap) co_return fail(DBFailure::unexpected());
  if (const auto* e = snap->find(id)) co_return Plant(e->plant);
  co_return fail(DBFailure::plantNotFound());
}

Task<Result<Plant, DBFailure>> PlantRepositoryLocalImpl::getLatinName(std::string latin) {
  auto find = [latin = std::move(latin)](sqlite::Connection& c) -> db::DbResult<std::optional<std::int64_t>> {
    auto row = c.selectOne("SELECT \"id\" FROM \"plants\" WHERE lower(\"name_latin\") LIKE ? ESCAPE '\\' LIMIT 1",
                           {likeContainsPattern(latin)});
    if (!row) return fail(row.error());
    if (!*row) return std::optional<std::int64_t>();
    auto id = (*row)->get<std::int64_t>(std::size_t{0});
    if (!id) return fail(id.error());
    return std::optional<std::int64_t>(*id);
  };
  auto id = co_await database_->connection().read(shared_from_this(), std::move(find));
  if (!id) co_return fail(localFailure("Looking up a Latin name failed", id.error()));
  if (!*id) co_return fail(DBFailure::unexpected());
  auto plant = co_await getOneByID(**id);
  if (!plant) co_return fail(DBFailure::unexpected());
  co_return std::move(*plant);
}

Task<Result<Plant, DBFailure>> PlantRepositoryLocalImpl::getBySlug(std::string text) {
  const std::string slug = plantSlugify(text);
  auto snap = co_await snapshot();
  if (!snap) co_return fail(DBFailure::unexpected());
  for (const auto& e : snap->entries)
    if (plantSlugify(e.plant.name_latin) == slug) co_return Plant(e.plant);
  co_return fail(DBFailure::plantNotFound());
}

Task<std::map<std::int64_t, Plant>> PlantRepositoryLocalImpl::getManyByIdsOffline(std::vector<std::int64_t> ids) {
  std::map<std::int64_t, Plant> out;
  if (ids.empty()) co_return out;
  auto snap = co_await snapshot();
  if (!snap) {
    logger().debug("Failed to batch fetch plants: the local catalogue could not be read");
    co_return out;
  }
  for (auto id : ids)
    if (const auto* e = snap->find(id)) out.emplace(id, e->plant);
  co_return out;
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositoryLocalImpl::getByName(std::string text) {
  auto snap = co_await snapshot();
  if (!snap) {
    logger().error("Error fetching plants locally by name");
    co_return fail(DBFailure::unexpected());
  }
  std::vector<const Snapshot::Entry*> entries;
  entries.reserve(snap->entries.size());
  for (const auto& e : snap->entries) entries.push_back(&e);
  auto kept = filterAndSortByName(std::move(entries), foldSearchText(text::trim(text)), {});
  if (kept.empty()) co_return fail(DBFailure::plantNotFound());
  co_return plantsOf(kept);
}

Task<Result<std::vector<Plant>, DBFailure>> PlantRepositoryLocalImpl::getFiltered(SearchFilterPlants filter) {
  PlantFilterSql sql = plantFilterSql(filter);
  auto select = [sql = std::move(sql)](sqlite::Connection& c) -> db::DbResult<std::vector<std::int64_t>> {
    return c.selectMapped("SELECT \"id\" FROM \"plants\" WHERE " + sql.where, sql.params,
                          [](const sqlite::Row& r) { return r.get<std::int64_t>(std::size_t{0}); });
  };
  auto ids = co_await database_->connection().read(shared_from_this(), std::move(select));
  if (!ids) co_return fail(localFailure("Searching the local plants failed", ids.error()));
  auto snap = co_await snapshot();
  if (!snap) co_return fail(DBFailure::unexpected());
  std::vector<const Snapshot::Entry*> entries;
  entries.reserve(ids->size());
  for (auto id : *ids)
    if (const auto* e = snap->find(id)) entries.push_back(e);
  auto kept = filterAndSortByName(std::move(entries), foldSearchText(text::trim(filter.plantname)), filter.regionList);
  co_return plantsOf(kept);
}

}  // namespace grv

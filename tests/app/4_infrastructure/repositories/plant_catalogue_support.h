#pragma once
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
// A plant catalogue on the embedded backend in memory and a local database, with the sources
// and the multi-source repository wired as the app wires them. The backend procedures of the
// catalogue that the sync calls are declared here in their smallest form: the localized reads
// answer the stored rows with the texts marked by the language ("Apple [de]"), changes since a
// time are the rows whose "date" is not earlier, and deletions are rows of "deleted_plants".
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/plant_slug.h"
#include "app/4_infrastructure/backend/plant_catalogue_tables.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "app/4_infrastructure/repositories/outbox_support.h"
#include "app/4_infrastructure/repositories/plant_multisource_repository_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_local_impl.h"
#include "app/4_infrastructure/repositories/plant_repository_supabase_impl.h"
#include "app/utils/language_service.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/prefs/preferences.h"

namespace grv::catalogtest {

class SettableConnectivity final : public ConnectivityStatus {
 public:
  bool hasInternetAccess() const override { return online; }
  bool online = true;
};

// A catalogue plant with every NOT NULL value set, as a backend row.
inline Json plantRow(std::int64_t id, const std::string& common, const std::string& latin, Json extra = Json::object()) {
  Json row = {{"id", id},          {"name_common", common}, {"name_latin", latin}, {"category", "B"},
              {"climatezone", "M"}, {"growtype", "B"},      {"growsize", 3},       {"family", "Rosaceae"},
              {"frostresistance_min", 4}, {"frostresistance_max", 8}, {"height", 4.0}, {"width", 3.0},
              {"shadowtolerance", 2}, {"moisttolerance_min", 4}, {"moisttolerance_max", 5}, {"soilfertility", 3},
              {"phvalue_min", 5.5}, {"phvalue_max", 7.5}, {"growrate", 2}, {"nectar", 2}, {"pollen", 2},
              {"age_max", 50}, {"fruits_after_years", 3}, {"has_photo", true}, {"region", "eur"},
              {"soiltype", "LM"}, {"roottype", "H"}, {"nitrogenbinder", ""}, {"read_permission", "P"},
              {"lime_stone_tolerant", ""}, {"marinewind", ""}, {"slope", ""}, {"pioneer", ""}, {"dynacc", ""},
              {"edibility_rating_zd", 5}, {"medicine_rating_zd", 2}, {"otheruse_rating_zd", 2}, {"overall_rating_zd", 9}};
  // The backend's search finds no plant with an empty flag (as the hosted one).
  for (const char* flag : {"evergreen", "leafs", "hedge", "spikes", "groundcoverer", "lopping", "scented", "forest",
                           "steppe", "montan", "openland", "wetland", "edge", "urban", "culture", "coast"})
    row[flag] = false;
  for (auto& [k, v] : extra.items()) row[k] = v;
  return row;
}

inline Plant plantOf(std::int64_t id, const std::string& common, const std::string& latin, Json extra = Json::object()) {
  Json row = plantRow(id, common, latin, std::move(extra));
  row["localized_name_common"] = row["name_common"];
  return PlantModel::fromMap(row).value().toDomain();
}

inline std::vector<std::string> namesOf(const std::vector<Plant>& plants) {
  std::vector<std::string> out;
  for (const auto& p : plants) out.push_back(p.name_common);
  return out;
}

struct Catalogue {
  FakeScheduler time;
  testing::FixedClock clock{DateTime::utc(2024, 6, 1, 12)};
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  std::shared_ptr<db::LocalDriftDatabase> database;
  QTemporaryDir dir;
  std::shared_ptr<Preferences> prefs;
  std::shared_ptr<SettableConnectivity> connectivity = std::make_shared<SettableConnectivity>();
  std::shared_ptr<LanguageService> language = std::make_shared<LanguageService>();
  std::shared_ptr<PlantCacheMarks> marks;
  std::shared_ptr<PlantRepositoryLocalImpl> local;
  std::shared_ptr<PlantRepositorySupabaseImpl> remote;
  std::shared_ptr<PlantMultisourceRepositoryImpl> repo;
  int fullPulls = 0;
  int deltas = 0;
  std::vector<std::string> sinces;
  bool refuseReads = false;
  bool failDeletedIds = false;
  std::function<void(Json& row)> tamper;  // changes rows of the localized reads

  explicit Catalogue(bool threaded = false) {
    PlantMultisourceRepositoryImpl::resetRemoteDenied();
    db::LocalDriftDatabase::Options options = db::testing::memoryOptions(&time);
    options.inlineMode = !threaded;
    database = std::make_shared<db::LocalDriftDatabase>(options);
    prefs = std::make_shared<Preferences>((dir.path() + "/prefs.json").toStdString());
    marks = std::make_shared<PlantCacheMarks>(prefs);
    declarePlantCatalogueTables(*backend);
    declareSyncProcedures();
    local = std::make_shared<PlantRepositoryLocalImpl>(database);
    remote = std::make_shared<PlantRepositorySupabaseImpl>(backend, language);
    PlantMultisourceRepositoryImpl::Sources sources;
    sources.local = local;
    sources.remote = remote;
    sources.connectivity = connectivity;
    sources.language = language;
    sources.marks = marks;
    sources.sessionUserId = [b = backend.get()] {
      auto user = b->auth().currentUser();
      return user ? user->id : std::string();
    };
    sources.scheduler = &time;
    // Made before anyone signs in: the first change notice then starts no sync of its own.
    repo = PlantMultisourceRepository::create<PlantMultisourceRepositoryImpl>(*remote, std::move(sources));
    signIn("alice@example.org");
  }

  // Work still on its way (a sync that a change notice started, rows read on the thread pool,
  // replies of the database thread) ends here, before the backend and the scheduler go.
  ~Catalogue() {
    for (int turn = 0; turn < 20; ++turn) {
      QThreadPool::globalInstance()->waitForDone();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      time.flush();
      QThread::msleep(1);
    }
  }

  void signIn(const std::string& email) {
    ::grv::testing::run(backend->auth().signUp(email, "secret-1"));
  }

  QueryResult system(QuerySpec spec) {
    CallContext ctx;
    ctx.service = true;
    return backend->query(ctx, spec);
  }

  // Stores (or replaces) a plant on the backend with the given change time and stamps the mark.
  void putRemote(Json row, DateTime changed) {
    row["date"] = changed.toUtc().toIso8601String();
    QuerySpec write;
    write.table = "plants";
    write.action = QuerySpec::Action::upsert;
    write.values = row;
    system(write);
    stamp(changed);
  }
  void deleteRemote(std::int64_t id, DateTime when) {
    QuerySpec del;
    del.table = "plants";
    del.action = QuerySpec::Action::remove;
    del.filters = {Filter::where("id", FilterOp::eq, id)};
    system(del);
    QuerySpec log;
    log.table = "deleted_plants";
    log.action = QuerySpec::Action::insert;
    log.values = {{"plant_id", id}, {"deleted_at", when.toUtc().toIso8601String()}};
    system(log);
    stamp(when);
  }
  void stamp(DateTime when) {
    QuerySpec mark;
    mark.table = "tables_last_modified";
    mark.action = QuerySpec::Action::upsert;
    mark.values = {{"table_name", "plants"}, {"last_modified", when.toUtc().toIso8601String()}};
    system(mark);
  }

  template <class T>
  T finish(Task<T> task) {
    return outboxtest::finish(std::move(task), &time);
  }

 private:
  void declareSyncProcedures() {
    if (!backend->table("tables_last_modified")) {
      TableDef marks("tables_last_modified");
      marks.key("table_name", ColumnType::text, ColumnDef::Default::none).readableByAll();
      marks.col("last_modified", ColumnType::text);
      backend->declareTable(std::move(marks));
    }
    TableDef deleted("deleted_plants");
    deleted.key("id").readableByAll();
    deleted.col("plant_id", ColumnType::integer).col("deleted_at", ColumnType::text);
    backend->declareTable(std::move(deleted));
    auto localized = [](Json rows, const std::string& lang) {
      for (auto& row : rows) {
        for (const char* t : {"name_common", "habitat", "edible_text"}) {
          if (!row.contains(t) || row[t].is_null()) continue;
          row[std::string("localized_") + t] =
              lang == "en" ? row[t] : Json(row[t].get<std::string>() + " [" + lang + "]");
        }
      }
      return rows;
    };
    backend->registerRpc("get_plants_localized", [this, localized](EmbeddedBackend& b, const CallContext& caller,
                                                                   const Json& params) -> Json {
      if (refuseReads) throw BackendException::service(403, "42501", "permission denied for function");
      QuerySpec read;
      read.table = "plants";
      read.orders = {OrderSpec{"id"}};
      if (params.contains("since")) {
        ++deltas;
        sinces.push_back(params["since"].get<std::string>());
        read.filters = {Filter::where("date", FilterOp::gte, params["since"])};
      } else {
        ++fullPulls;
      }
      Json rows = localized(b.query(caller, read).data, params.value("lang_code", "en"));
      if (tamper)
        for (auto& row : rows) tamper(row);
      return rows;
    });
    backend->registerRpc("get_plant_localized", [localized](EmbeddedBackend& b, const CallContext& caller,
                                                            const Json& params) {
      QuerySpec read;
      read.table = "plants";
      if (params.contains("plant_id")) read.filters = {Filter::where("id", FilterOp::eq, params["plant_id"])};
      if (params.contains("plant_name_latin"))
        read.filters = {Filter::where("name_latin", FilterOp::eq, params["plant_name_latin"])};
      Json rows = b.query(caller, read).data;
      if (params.contains("plant_slug")) {
        Json kept = Json::array();
        for (const auto& r : rows)
          if (plantSlugify(r.value("name_latin", "")) == params["plant_slug"].get<std::string>()) kept.push_back(r);
        rows = kept;
      }
      return localized(rows, params.value("lang_code", "en"));
    });
    backend->registerRpc("get_deleted_plant_ids", [this](EmbeddedBackend& b, const CallContext& caller,
                                                         const Json& params) {
      if (failDeletedIds) throw BackendException::service(503, "503", "deletions unavailable");
      QuerySpec read;
      read.table = "deleted_plants";
      read.filters = {Filter::where("deleted_at", FilterOp::gte, params["since"])};
      return b.query(caller, read).data;
    });
  }
};

}  // namespace grv::catalogtest

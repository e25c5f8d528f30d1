#include "app/4_infrastructure/repositories/garden_plant_event_repository_impl.h"

#include "app/4_infrastructure/daos/garden_plant_events_dao.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kEventsTable = "gardenPlant_events";

std::unexpected<DBFailure> eventFailure() { return std::unexpected(DBFailure::unexpected()); }

template <class T>
void eventAnswer(std::function<Task<T>()> start, Completion<T> done) {
  spawnFn([start = std::move(start), done = std::move(done)]() -> Task<void> { done(co_await start()); });
}

}  // namespace

Result<GardenPlantEvent, std::string> gardenPlantEventFromRow(const Json& row) {
  if (!row.is_object()) return std::unexpected("the row is " + kindName(row));
  const Json* id = field(row, "id");
  const Json* plant = field(row, "gardenplant_id");
  const Json* type = field(row, "type");
  const Json* date = field(row, "event_date");
  const Json* note = field(row, "note");
  if (!id || !id->is_number_integer()) return std::unexpected(std::string("\"id\" is no integer"));
  if (!plant || !plant->is_number_integer()) return std::unexpected(std::string("\"gardenplant_id\" is no integer"));
  if (!type || !type->is_string()) return std::unexpected(std::string("\"type\" is no text"));
  if (!date || !date->is_string()) return std::unexpected(std::string("\"event_date\" is no text"));
  auto when = DateTime::parse(date->get<std::string>());
  if (!when) return std::unexpected("\"event_date\" is no date: " + date->get<std::string>());
  if (note && !note->is_null() && !note->is_string()) return std::unexpected(std::string("\"note\" is no text"));
  GardenPlantEvent e;
  e.id = id->get<std::int64_t>();
  e.gardenplantId = plant->get<std::int64_t>();
  e.type = type->get<std::string>();
  e.eventDate = *when;
  if (note && note->is_string()) e.note = note->get<std::string>();
  return e;
}

GardenPlantEventRepositoryImpl::GardenPlantEventRepositoryImpl(std::shared_ptr<GardenPlantEventsDao> dao,
                                                               std::shared_ptr<BackendClient> backend)
    : dao_(std::move(dao)), backend_(std::move(backend)) {}

Task<Result<std::vector<GardenPlantEvent>, DBFailure>> GardenPlantEventRepositoryImpl::eventsForPlant(
    std::int64_t gardenPlantId, int limit, int offset, bool syncFromBackend) {
  auto self = shared_from_this();
  if (syncFromBackend) {
    try {
      TableQuery query = backend_->from(kEventsTable);
      query.select("*").eq("gardenplant_id", gardenPlantId).order("event_date", false);
      const Json rows = co_await query.execute();
      int synced = 0;
      for (const Json& row : rows) {
        auto event = gardenPlantEventFromRow(row);
        if (!event) {
          logger().error("⚠️ Skipped an unreadable plant event row", event.error());
          continue;
        }
        auto written = co_await dao_->replaceEvent(GardenPlantEventEntityMapper::toCompanion(*event));
        if (!written) throw std::runtime_error(written.error().toString());
        ++synced;
      }
      logger().debug("✅ Synced " + std::to_string(synced) + " events from Supabase");
    } catch (...) {
      logger().error("⚠️ Failed to sync from Supabase", errorText(std::current_exception()));
    }
  }
  auto rows = co_await dao_->getEventsForPlant(gardenPlantId);
  if (!rows) {
    logger().error("Failed to get events for plant " + std::to_string(gardenPlantId), rows.error().toString());
    co_return eventFailure();
  }
  std::vector<GardenPlantEvent> events;
  const int skip = std::max(0, offset);
  for (std::size_t i = static_cast<std::size_t>(skip); i < rows->size() && static_cast<int>(events.size()) < limit; ++i)
    events.push_back(GardenPlantEventRowMapper::toEntity((*rows)[i]));
  co_return events;
}

Task<Result<GardenPlantEvent, DBFailure>> GardenPlantEventRepositoryImpl::add(GardenPlantEvent event) {
  auto self = shared_from_this();
  try {
    auto local = co_await dao_->replaceEvent(GardenPlantEventEntityMapper::toCompanion(event));
    if (!local) throw std::runtime_error(local.error().toString());
    Json row = Json::object();
    row["gardenplant_id"] = event.gardenplantId;
    row["type"] = event.type;
    row["event_date"] = event.eventDate.toIso8601String();
    row["note"] = event.note.value_or("");
    TableQuery insert = backend_->from(kEventsTable);
    insert.insert(std::move(row)).select();
    const Json answer = co_await insert.single();
    auto stored = gardenPlantEventFromRow(answer);
    if (!stored) throw std::runtime_error("unreadable answer: " + stored.error());
    if (event.id < 0) {
      auto removed = co_await dao_->removeEvent(event.id);
      if (!removed) throw std::runtime_error(removed.error().toString());
    }
    auto written = co_await dao_->replaceEvent(GardenPlantEventEntityMapper::toCompanion(*stored));
    if (!written) throw std::runtime_error(written.error().toString());
    co_return GardenPlantEvent(std::move(*stored));
  } catch (...) {
    logger().error("⛔ Failed to add event", errorText(std::current_exception()));
  }
  co_return eventFailure();
}

Task<std::int64_t> GardenPlantEventRepositoryImpl::nextLocalId() {
  auto self = shared_from_this();
  auto id = co_await dao_->getNextLocalId();
  if (!id) {
    logger().error("⛔ No temporary event id", id.error().toString());
    co_return -1;
  }
  co_return std::int64_t(*id);
}

Task<Result<void, DBFailure>> GardenPlantEventRepositoryImpl::remove(std::int64_t id) {
  auto self = shared_from_this();
  auto local = co_await dao_->removeEvent(id);
  if (!local) {
    logger().error("Local delete failed for id " + std::to_string(id), local.error().toString());
    co_return eventFailure();
  }
  try {
    TableQuery query = backend_->from(kEventsTable);
    query.remove().eq("id", id);
    (void)co_await query.execute();
  } catch (...) {
    logger().error("Supabase delete failed for id " + std::to_string(id), errorText(std::current_exception()));
  }
  co_return Result<void, DBFailure>();
}

Task<Result<GardenPlantEvent, DBFailure>> GardenPlantEventRepositoryImpl::setDate(std::int64_t id, DateTime date) {
  auto self = shared_from_this();
  auto local = co_await dao_->updateEventDate(id, date);
  try {
    TableQuery query = backend_->from(kEventsTable);
    query.update(Json{{"event_date", date.toIso8601String()}}).eq("id", id);
    (void)co_await query.execute();
  } catch (...) {
    logger().error("Supabase update date failed for id " + std::to_string(id), errorText(std::current_exception()));
  }
  std::optional<std::string> problem;
  if (!local) problem = local.error().toString();
  if (!problem) {
    auto row = co_await dao_->getEventById(id);
    if (row && *row) co_return GardenPlantEventRowMapper::toEntity(**row);
    problem = row ? std::string("no local event") : row.error().toString();
  }
  logger().error("Local update date failed for id " + std::to_string(id), problem);
  co_return eventFailure();
}

Task<Result<GardenPlantEvent, DBFailure>> GardenPlantEventRepositoryImpl::setNote(std::int64_t id,
                                                                                 std::optional<std::string> note) {
  auto self = shared_from_this();
  auto local = co_await dao_->updateEventNote(id, note);
  if (!local) {
    logger().error("Local update note failed for id " + std::to_string(id), local.error().toString());
    co_return eventFailure();
  }
  try {
    TableQuery query = backend_->from(kEventsTable);
    query.update(Json{{"note", note ? Json(*note) : Json(nullptr)}}).eq("id", id);
    (void)co_await query.execute();
  } catch (...) {
    logger().error("Supabase update note failed for id " + std::to_string(id), errorText(std::current_exception()));
  }
  auto row = co_await dao_->getEventById(id);
  if (row && *row) co_return GardenPlantEventRowMapper::toEntity(**row);
  logger().error("Local update note failed for id " + std::to_string(id),
                 row ? std::string("no local event") : row.error().toString());
  co_return eventFailure();
}

void GardenPlantEventRepositoryImpl::getEventsForPlant(std::int64_t gardenPlantId, int limit, int offset,
                                                       bool syncFromBackend,
                                                       Completion<Result<std::vector<GardenPlantEvent>, DBFailure>> done) {
  eventAnswer<Result<std::vector<GardenPlantEvent>, DBFailure>>(
      [self = shared_from_this(), gardenPlantId, limit, offset, syncFromBackend] {
        return self->eventsForPlant(gardenPlantId, limit, offset, syncFromBackend);
      },
      std::move(done));
}

void GardenPlantEventRepositoryImpl::addEvent(GardenPlantEvent event, Completion<Result<GardenPlantEvent, DBFailure>> done) {
  eventAnswer<Result<GardenPlantEvent, DBFailure>>([self = shared_from_this(), event] { return self->add(event); },
                                                   std::move(done));
}

void GardenPlantEventRepositoryImpl::getNextLocalId(Completion<std::int64_t> done) {
  eventAnswer<std::int64_t>([self = shared_from_this()] { return self->nextLocalId(); }, std::move(done));
}

void GardenPlantEventRepositoryImpl::removeEvent(std::int64_t id, Completion<Result<void, DBFailure>> done) {
  eventAnswer<Result<void, DBFailure>>([self = shared_from_this(), id] { return self->remove(id); }, std::move(done));
}

void GardenPlantEventRepositoryImpl::updateEventDate(std::int64_t id, DateTime date,
                                                     Completion<Result<GardenPlantEvent, DBFailure>> done) {
  eventAnswer<Result<GardenPlantEvent, DBFailure>>([self = shared_from_this(), id, date] { return self->setDate(id, date); },
                                                   std::move(done));
}

void GardenPlantEventRepositoryImpl::updateEventNote(std::int64_t id, std::optional<std::string> note,
                                                     Completion<Result<GardenPlantEvent, DBFailure>> done) {
  eventAnswer<Result<GardenPlantEvent, DBFailure>>([self = shared_from_this(), id, note] { return self->setNote(id, note); },
                                                   std::move(done));
}

}  // namespace grv

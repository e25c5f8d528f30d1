#include "app/4_infrastructure/repositories/day_plants_repositories.h"

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/plant_photo_credit.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/core/user_preferences.h"
#include "app/utils/timeout_guard.h"
#include "platform/async/completer.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
constexpr std::int64_t kDayPlantSeconds = 86400;

std::int64_t dayPlantInteger(const Json& map, const char* key) {
  const Json* v = field(map, key);
  if (!v || !v->is_number()) throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
  if (v->is_number_integer()) return v->get<std::int64_t>();
  const auto truncated = truncateToInt64(v->get<double>());
  if (!truncated) throw std::invalid_argument(std::string("\"") + key + "\" is not a whole number");
  return *truncated;
}

// Keeps a priority image the plant has; otherwise the credit's photo becomes its card image.
Plant withDayPlantCredit(Plant plant, std::shared_ptr<const PlantPhotoCredit> credit) {
  if (plant.cardCredit) return plant;
  plant.image_card = credit->filename;
  plant.cardCredit = std::move(credit);
  return plant;
}
}  // namespace

std::optional<DayPlantPayload> DayPlantPayload::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  try {
    DayPlantPayload p;
    p.id = dayPlantInteger(value, "id");
    p.fkPlant = dayPlantInteger(value, "fk_plant");
    const Json* start = field(value, "startDate");
    if (!start || !start->is_string()) throw std::invalid_argument("\"startDate\" is not a text");
    const auto parsed = DateTime::parse(start->get<std::string>());
    if (!parsed) throw std::invalid_argument("\"startDate\" is no ISO 8601 date: " + start->get<std::string>());
    p.startDate = *parsed;
    if (const Json* credit = field(value, "card_credit"); credit && credit->is_object()) p.cardCredit = *credit;
    return p;
  } catch (const std::exception& e) {
    logger().debug(std::string("DayPlantPayload: unreadable payload (") + e.what() + ")");
    return std::nullopt;
  }
}

Json DayPlantPayload::toJson() const {
  return {{"id", id},
          {"fk_plant", fkPlant},
          {"startDate", startDate.toUtc().toIso8601String()},
          {"card_credit", cardCredit ? *cardCredit : Json()}};
}

bool DayPlantPayload::isCurrent() const {
  return DateTime::now().microsecondsSinceEpoch() <
         startDate.microsecondsSinceEpoch() + kDayPlantSeconds * std::int64_t{1000000};
}

Task<Result<DayPlant, DBFailure>> DayPlantPayload::toDayPlant(std::shared_ptr<PlantRepository> plants) const {
  const std::int64_t plantId = fkPlant;
  std::function<void(Completion<Result<Plant, DBFailure>>)> ask = [plants, plantId](auto done) {
    plants->getOneByID(plantId, std::move(done));
  };
  Result<Plant, DBFailure> plant = co_await awaitCallback<Result<Plant, DBFailure>>(std::move(ask));
  if (!plant) {
    logger().debug("DayPlant: plant" + std::to_string(plantId) + " not resolvable (" + plant.error().debugLabel() + ")");
    co_return std::unexpected(plant.error());
  }
  Plant resolved = std::move(*plant);
  if (cardCredit) {
    auto credit = PlantPhotoCredit::fromJson(*cardCredit);
    if (credit)
      resolved = withDayPlantCredit(std::move(resolved), std::make_shared<const PlantPhotoCredit>(std::move(*credit)));
    else
      logger().debug("DayPlant: unreadable card credit (" + credit.error().message() + ")");
  }
  DayPlant day;
  day.id = id;
  day.startDate = startDate;
  day.plant = PlantRef(std::move(resolved));
  co_return day;
}

std::optional<DayPlantPayload> DayPlantPayloadCache::read() const {
  try {
    const auto text = UserPreferences::instance().getString(kKey);
    if (!text || text->empty()) return std::nullopt;
    const auto json = parseJson(*text);
    if (!json) throw std::invalid_argument("not JSON");
    return DayPlantPayload::tryParse(*json);
  } catch (const std::exception& e) {
    logger().debug(std::string("DayPlantPayloadCache: read failed (") + e.what() + ")");
    return std::nullopt;
  }
}

void DayPlantPayloadCache::write(const DayPlantPayload& payload) const {
  try {
    const auto written = UserPreferences::instance().setString(kKey, toJsonText(payload.toJson()));
    if (!written) throw std::runtime_error("the preferences refused it");
  } catch (const std::exception& e) {
    logger().debug(std::string("DayPlantPayloadCache: write failed (") + e.what() + ")");
  }
}

Task<Result<DayPlant, DBFailure>> DayPlantsRepositoryLocalImpl::load() const {
  const auto payload = DayPlantPayloadCache().read();
  if (!payload || !payload->isCurrent()) co_return std::unexpected(DBFailure::unexpected());
  co_return co_await payload->toDayPlant(plants_);
}

void DayPlantsRepositoryLocalImpl::get(Completion<Result<DayPlant, DBFailure>> done) {
  spawnFn([plants = plants_, done = std::move(done)]() -> Task<void> {
    const DayPlantsRepositoryLocalImpl local(plants);
    done(co_await local.load());
  });
}

Task<Result<DayPlant, DBFailure>> DayPlantsRepositorySupabaseImpl::load() const {
  try {
    Task<Json> call = client_->rpc("get_plant_of_the_day");
    std::function<Task<Json>()> noFallback;
    Task<Json> guarded = timeoutGuard<Json>(std::move(call), std::chrono::seconds(30), "rpc.get_plant_of_the_day",
                                            std::move(noFallback), &client_->scheduler());
    const Json answer = co_await std::move(guarded);
    const auto payload = DayPlantPayload::tryParse(answer);
    if (!payload) co_return std::unexpected(DBFailure::unexpected());
    auto day = co_await payload->toDayPlant(plants_);
    if (day) DayPlantPayloadCache().write(*payload);
    co_return day;
  } catch (...) {
    logger().debug("DayPlant: loading failed (" + describeException(std::current_exception()) + ")");
  }
  co_return std::unexpected(DBFailure::unexpected());
}

void DayPlantsRepositorySupabaseImpl::get(Completion<Result<DayPlant, DBFailure>> done) {
  spawnFn([client = client_, plants = plants_, done = std::move(done)]() -> Task<void> {
    const DayPlantsRepositorySupabaseImpl remote(client, plants);
    done(co_await remote.load());
  });
}

void DayPlantsRepositorySupabaseImpl::getCached(Completion<Result<DayPlant, DBFailure>> done) {
  done(std::unexpected(DBFailure::unexpected()));
}

}  // namespace grv

#pragma once
// Photo credits: the licence records of the freely licensed photos the backend keeps for plants
// without a photo of their own (table "plant_photo_credits", pictures in the bucket
// "plant-images" under "<plant id>/<image category>/<file name>"), and putting such a photo with
// its credit into plants that have none.
//
// Card credits of many plants are cached for the process, shared by every service instance: a
// plant asked for once successfully (with or without a credit) is never asked for again; a
// failed query remembers nothing. Nothing here fails: errors are logged at debug level and give
// none or the unchanged plants.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/plant_photo_credit.h"
#include "app/3_domain/repositories/app_status.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

using CreditRef = std::shared_ptr<const PlantPhotoCredit>;

class PlantPhotoCreditService {
 public:
  explicit PlantPhotoCreditService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  // The newest card credit of one plant (not cached).
  Task<CreditRef> cardCreditFor(std::int64_t plantId);
  // Plant id -> card credit for the ids that have one; one query for the ids not asked before.
  Task<std::map<std::int64_t, CreditRef>> cardCreditsFor(std::vector<std::int64_t> plantIds);
  // The public address of the credited photo.
  std::string publicUrlFor(const PlantPhotoCredit& credit) const;

  const std::shared_ptr<BackendClient>& client() const { return client_; }

  // Test hook: forgets the process-wide cache.
  static void clearCacheForTests();

 private:
  std::shared_ptr<BackendClient> client_;
};

// The plant with the credited photo as its one card picture and the credit attached; unchanged
// without a credit or when the plant has a usable picture of its own.
Plant withCardCredit(const Plant& plant, const CreditRef& credit, const PlantPhotoCreditService& service);

// Every plant without a usable picture gets its card credit's photo (same order and length);
// offline, the plants come back unchanged without a query.
Task<std::vector<Plant>> withCcPhotosIfMissing(std::vector<Plant> plants, std::shared_ptr<PlantPhotoCreditService> service,
                                               std::shared_ptr<ConnectivityStatus> connectivity);
// The same with the process's service (on the shared backend client) and, when registered, the
// connectivity of the service locator.
Task<std::vector<Plant>> withCcPhotosIfMissing(std::vector<Plant> plants);
Task<Plant> withCcPhotoIfMissing(Plant plant);

}  // namespace grv

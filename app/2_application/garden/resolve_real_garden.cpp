#include "app/2_application/garden/resolve_real_garden.h"

#include <functional>

#include "app/3_domain/repositories/garden_repository.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

Task<std::optional<Garden>> resolveRealGarden(Garden garden, ServiceLocator* locator) {
  if (!garden.isSimulated) co_return garden;
  const std::string id = garden.id ? std::to_string(*garden.id) : std::string("none");
  logger().debug("🔮 Editing view received the future simulation of garden " + id + " → loading the stored garden instead");
  if (!garden.id) co_return std::nullopt;
  auto repository = (locator ? *locator : sl()).get<GardenRepository>();
  const std::int64_t gardenId = *garden.id;
  std::function<void(std::function<void(Result<Garden, DBFailure>)>)> load = [repository, gardenId](auto done) {
    repository->getGardenLocal(gardenId, std::move(done));
  };
  auto stored = co_await awaitCallback(std::move(load));
  if (!stored) {
    logger().debug("🔮 Stored garden " + id + " unavailable: " + stored.error().debugLabel());
    co_return std::nullopt;
  }
  co_return std::move(*stored);
}

}  // namespace grv

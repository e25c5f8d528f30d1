#include "app/1_presentation/plants/plant_image_requests.h"

#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

PlantImageRequests::PlantImageRequests(std::shared_ptr<PersistentPlantImageCache> cache) : cache_(std::move(cache)) {}

std::shared_ptr<PlantImageRequests> PlantImageRequests::process() {
  static std::shared_ptr<PlantImageRequests> table;
  if (!table) {
    std::shared_ptr<PersistentPlantImageCache> cache;
    if (sl().isRegistered<PersistentPlantImageCache>()) cache = sl().get<PersistentPlantImageCache>();
    if (!cache) logger().warning("No plant picture cache is registered: plant pictures show their placeholder");
    table = std::make_shared<PlantImageRequests>(std::move(cache));
  }
  return table;
}

std::string PlantImageRequests::originalKey(std::int64_t plantId, const std::string& slot, const std::string& address) {
  return std::to_string(plantId) + "-" + slot + "-" + address;
}

std::string PlantImageRequests::thumbKey(std::int64_t plantId, const std::string& slot, const std::string& thumbAddress,
                                         int px) {
  return std::to_string(plantId) + "-" + slot + "_t" + std::to_string(px) + "-" + thumbAddress;
}

std::string PlantImageRequests::thumbOrOriginalKey(std::int64_t plantId, const std::string& slot,
                                                   const std::string& thumbAddress) {
  return std::to_string(plantId) + "-" + slot + "-small-" + thumbAddress;
}

std::optional<PlantPictureFile> PlantImageRequests::finished(const std::string& key) const {
  auto it = table_.find(key);
  if (it == table_.end()) return std::nullopt;
  return it->second->result;
}

std::size_t PlantImageRequests::running() const {
  std::size_t count = 0;
  for (const auto& [key, entry] : table_)
    if (!entry->result) ++count;
  return count;
}

std::shared_ptr<PlantImageRequests::Entry> PlantImageRequests::cached(const std::string& key,
                                                                      std::function<Task<PlantPictureFile>()> request) {
  if (auto it = table_.find(key); it != table_.end()) return it->second;
  auto entry = std::make_shared<Entry>();
  table_.emplace(key, entry);  // before the request starts: it may finish at once
  spawnFn([entry, request = std::move(request)]() -> Task<void> {
    PlantPictureFile file;
    try {
      file = co_await request();
    } catch (...) {
      logger().debug("A plant picture request failed: " + describeException(std::current_exception()));
    }
    entry->result = file;
    entry->done.complete(file);
  });
  return entry;
}

Task<PlantPictureFile> PlantImageRequests::original(std::int64_t plantId, std::string slot, std::string address) {
  auto self = shared_from_this();
  auto request = [self, plantId, slot, address]() -> Task<PlantPictureFile> {
    if (!self->cache_) co_return std::nullopt;
    co_return co_await self->cache_->getOrDownloadPriorityImage(address, std::to_string(plantId), slot, false);
  };
  auto entry = cached(originalKey(plantId, slot, address), std::move(request));
  co_return co_await entry->done.future();
}

Task<PlantPictureFile> PlantImageRequests::thumb(std::int64_t plantId, std::string slot, std::string thumbAddress,
                                                 int px) {
  auto self = shared_from_this();
  auto request = [self, plantId, slot, thumbAddress, px]() -> Task<PlantPictureFile> {
    if (!self->cache_) co_return std::nullopt;
    co_return co_await self->cache_->getOrDownloadPriorityImage(thumbAddress, std::to_string(plantId),
                                                                slot + "_t" + std::to_string(px), true);
  };
  auto entry = cached(thumbKey(plantId, slot, thumbAddress, px), std::move(request));
  co_return co_await entry->done.future();
}

Task<PlantPictureFile> PlantImageRequests::thumbOrOriginal(std::int64_t plantId, std::string slot, std::string address,
                                                           std::string thumbAddress, int px) {
  auto self = shared_from_this();
  auto request = [self, plantId, slot, address, thumbAddress, px]() -> Task<PlantPictureFile> {
    PlantPictureFile file = co_await self->thumb(plantId, slot, thumbAddress, px);
    if (file) co_return file;
    co_return co_await self->original(plantId, slot, address);
  };
  auto entry = cached(thumbOrOriginalKey(plantId, slot, thumbAddress), std::move(request));
  co_return co_await entry->done.future();
}

}  // namespace grv

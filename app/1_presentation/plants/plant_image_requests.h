#pragma once
// PlantImageRequests: the process-wide table of plant picture requests behind the picture views.
// One key, one request for the whole run: the first view (or prefetch) that asks for a key
// starts it, every later one waits for the same result, so a picture is fetched once however
// many views show it. Entries are never removed: a picture that could not be had stays missing
// (the views show the placeholder) until the next start.
//
// Keys (plant id in decimal):
//   full picture               <id>-<slot>-<address>
//   thumbnail of px pixels     <id>-<slot>_t<px>-<thumbnail address>   (slot <slot>_t<px>, optional)
//   thumbnail, else full       <id>-<slot>-small-<thumbnail address>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/completer.h"
#include "platform/async/task.h"

namespace grv {

class PersistentPlantImageCache;

using PlantPictureFile = std::optional<std::filesystem::path>;

class PlantImageRequests : public std::enable_shared_from_this<PlantImageRequests> {
 public:
  // Requests go to `cache`; without one every request gives no file.
  explicit PlantImageRequests(std::shared_ptr<PersistentPlantImageCache> cache);

  // The app's table, over the picture cache registered in the service locator.
  static std::shared_ptr<PlantImageRequests> process();

  static std::string originalKey(std::int64_t plantId, const std::string& slot, const std::string& address);
  static std::string thumbKey(std::int64_t plantId, const std::string& slot, const std::string& thumbAddress, int px);
  static std::string thumbOrOriginalKey(std::int64_t plantId, const std::string& slot, const std::string& thumbAddress);

  // Each starts the request of its key unless it was started before, and waits for its result.
  Task<PlantPictureFile> original(std::int64_t plantId, std::string slot, std::string address);
  Task<PlantPictureFile> thumb(std::int64_t plantId, std::string slot, std::string thumbAddress, int px);
  Task<PlantPictureFile> thumbOrOriginal(std::int64_t plantId, std::string slot, std::string address,
                                         std::string thumbAddress, int px);

  // The result of a finished request; nothing while it runs or when it was never started.
  std::optional<PlantPictureFile> finished(const std::string& key) const;
  bool started(const std::string& key) const { return table_.contains(key); }
  // How many started requests have no result yet.
  std::size_t running() const;

 private:
  struct Entry {
    Completer<PlantPictureFile> done;
    std::optional<PlantPictureFile> result;
  };
  // The entry of `key`; `request` is started only when the key is new.
  std::shared_ptr<Entry> cached(const std::string& key, std::function<Task<PlantPictureFile>()> request);

  std::shared_ptr<PersistentPlantImageCache> cache_;
  std::map<std::string, std::shared_ptr<Entry>> table_;
};

}  // namespace grv

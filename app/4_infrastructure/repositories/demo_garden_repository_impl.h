#pragma once
// DemoGardenRepositoryImpl: the demo garden from the backend's "get_demo_garden" in the current
// language. The public garden record's plants are hydrated with full catalogue plants (the
// answer's "plants", else "get_plants_localized_by_ids"), each with the public addresses of its
// pictures in the bucket "plant-images". One instance per process holds the loaded garden and
// the load in progress, which overlapping callers share.
//
// Make it with std::make_shared: calls keep it alive while they wait.
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/repositories/demo_garden_repository.h"
#include "platform/async/completer.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class LanguageService;
class Logger;

class DemoGardenRepositoryImpl final : public DemoGardenRepository,
                                       public std::enable_shared_from_this<DemoGardenRepositoryImpl> {
 public:
  DemoGardenRepositoryImpl(std::shared_ptr<BackendClient> backend, std::shared_ptr<LanguageService> language,
                           Logger* log = nullptr);

  Task<std::optional<DemoGardenData>> load();
  void load(Completion<std::optional<DemoGardenData>> done) override;
  void resetCache() override;

 private:
  Task<std::optional<DemoGardenData>> fetch();
  Task<std::vector<GardenPlant>> hydratePlants(std::vector<GardenPlant> light, Json rows);
  void addPublicImageUrls(Json& rows) const;
  std::string langCode() const;

  std::shared_ptr<BackendClient> backend_;
  std::shared_ptr<LanguageService> language_;
  Logger* log_;
  std::optional<DemoGardenData> cached_;
  std::shared_ptr<Completer<std::optional<DemoGardenData>>> loading_;
};

}  // namespace grv

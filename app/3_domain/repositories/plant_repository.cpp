#include "app/3_domain/repositories/plant_repository.h"

#include <exception>

#include "app/3_domain/core/domain_log.h"

namespace grv {

void PlantMultisourceRepository::watchRemoteChanges(PlantChangeNotices& notices) {
  // The handler may outlive the repository inside the notice source; it checks that we live.
  std::weak_ptr<bool> alive = alive_;
  watchRemoteChanges_ = notices.watchLastModified([this, alive](std::optional<DateTime>) {
    if (alive.lock()) onNotice();
  });
}

void PlantMultisourceRepository::onNotice() {
  std::weak_ptr<bool> alive = alive_;
  remoteSourceIsNewer([this, alive](std::optional<DateTime> remote) {
    if (!alive.lock() || !remote) return;
    domainLog(DomainLogLevel::debug, "watchRemoteChanges stream: remote modified at " + remote->toIso8601String());
    updateLocalFromRemote([](Result<void, DBFailure>) {});
  });
}

PlantAIRepository::PlantAIRepository(std::shared_ptr<PlantAIFetcher> fetcher, PlantMapper mapper)
    : fetcher_(std::move(fetcher)), mapper_(std::move(mapper)) {}

void PlantAIRepository::fetchFromResolver(std::string input, std::string languageCode,
                                          Completion<std::optional<Plant>> done) {
  if (!fetcher_ || !mapper_) {
    done(std::nullopt);
    return;
  }
  fetcher_->fetch(std::move(input), std::move(languageCode),
                  [mapper = mapper_, done = std::move(done)](std::optional<Json> answer) {
                    if (!answer || !answer->is_object()) return done(std::nullopt);
                    auto plant = answer->find("plant");
                    if (plant == answer->end() || plant->is_null()) return done(std::nullopt);
                    std::optional<Plant> mapped;
                    try {
                      mapped = mapper(*plant);
                    } catch (const std::exception& e) {
                      domainLog(DomainLogLevel::debug, std::string("plant resolver answer not usable: ") + e.what());
                    }
                    done(std::move(mapped));
                  });
}

}  // namespace grv

#pragma once
// PublicGardenStatsPublisher: keeps the statistics summary of the owner's public gardens up to
// date on the backend. The garden score panel asks it to publish whenever it shows a garden's
// score; once the requests for a garden have been quiet for 4 s it builds the summary and writes
// it, only when it differs from what it wrote last in this process. A garden without plants gets
// its row deleted (once). Private gardens, contest gardens and gardens without id are never
// published. Failures never reach the user: only a write that failed for another reason than a
// missing permission is tried again, at the next request.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/repositories/garden_public_repositories.h"
#include "app/3_domain/services/score_categories.h"
#include "platform/async/scheduler.h"
#include "platform/json/json_fwd.h"

namespace grv {

class PublicGardenStatsPublisher {
 public:
  static constexpr Duration kDebounce = std::chrono::seconds(4);
  // Builds the summary of a garden; none for a garden without plants. May throw.
  using BuildStats = std::function<std::optional<Json>(const Garden&, std::optional<double>, const ScoreWeightMap&)>;

  struct Options {
    Scheduler* scheduler = nullptr;                          // default: the process scheduler
    BuildStats build;                                        // default: buildPublicGardenStats
    std::function<std::optional<std::string>()> appVersion;  // default: the device information, once resolved
  };

  explicit PublicGardenStatsPublisher(std::shared_ptr<PublicGardenStatsRepository> repository)
      : PublicGardenStatsPublisher(std::move(repository), Options()) {}
  PublicGardenStatsPublisher(std::shared_ptr<PublicGardenStatsRepository> repository, Options options);
  ~PublicGardenStatsPublisher();
  PublicGardenStatsPublisher(const PublicGardenStatsPublisher&) = delete;
  PublicGardenStatsPublisher& operator=(const PublicGardenStatsPublisher&) = delete;

  // referenceArea: the garden's reference area in m² (none: the garden's size); scoreWeights:
  // the garden's resolved score weights. Publishes 4 s after the last call for the garden, with
  // the values of that last call.
  void schedule(Garden garden, std::optional<double> referenceArea, ScoreWeightMap scoreWeights);

  bool waiting(std::int64_t gardenId) const { return timers_.contains(gardenId); }

 private:
  void publish(const Garden& garden, std::optional<double> referenceArea, const ScoreWeightMap& scoreWeights);

  std::shared_ptr<PublicGardenStatsRepository> repository_;
  Options options_;
  Scheduler& scheduler_;
  std::map<std::int64_t, TimerHandle> timers_;
  // The JSON text last written per garden; the empty text stands for "deleted".
  std::shared_ptr<std::map<std::int64_t, std::string>> lastPayload_ =
      std::make_shared<std::map<std::int64_t, std::string>>();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace grv

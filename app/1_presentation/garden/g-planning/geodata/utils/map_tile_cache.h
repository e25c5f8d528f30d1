#pragma once
// MapTileCache: the process-wide caching tile fetcher of the planning map and its overlays.
//
// The first warmUp() prepares it once: a DiskTileStore in "map_tiles" of the per-user cache
// folder, behind a GuardedCacheStore, under a CachingTileFetcher that uses a stored tile up to
// 30 days old without asking the server (an older one stands in while the network fails). The
// folder keeps at most kMaxDiskBytes of tiles, the least recently used going first, and drops
// tiles fetched over kKeepExpiredFor ago. Every later warmUp() returns the same completion, also
// after a failed preparation (logged; the maps then fetch from the network). provider() is none
// until the preparation has succeeded; resolve() waits for it and never gives none.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/async/task.h"
#include "platform/map/tile_fetcher.h"

namespace grv {

class HttpClient;

class MapTileCache {
 public:
  static constexpr const char* kFolderName = "map_tiles";
  static constexpr std::chrono::hours kMaxAge{24 * 30};
  static constexpr std::chrono::hours kKeepExpiredFor{24 * 365};
  static constexpr std::uint64_t kMaxDiskBytes = std::uint64_t{512} << 20;

  static Task<void> warmUp();
  static std::shared_ptr<map::TileFetcher> provider();
  // The prepared fetcher, or a new plain network fetcher when none could be prepared.
  static Task<std::shared_ptr<map::TileFetcher>> resolve();
  // A new plain network fetcher (no cache) on the process HTTP client.
  static std::shared_ptr<map::TileFetcher> networkFetcher();

  // Tests: forget the prepared fetcher and prepare in `folder` (none: as if the platform had no
  // cache folder) with this client (none: the process client) on the next warmUp().
  struct TestSetup {
    std::optional<std::filesystem::path> folder;
    std::shared_ptr<HttpClient> http;
  };
  static void resetForTesting(std::optional<TestSetup> setup);
};

}  // namespace grv

#pragma once
// GuardedCacheStore: the tile cache's store behind a gate. At most 16 reads and writes run at
// once; later callers wait in arrival order, and a finishing operation hands its slot straight
// to the first waiter. A failing read is a miss and a failing write is dropped: the tile then
// comes from the network. The first failure is logged ("Tile cache get failed, treating as
// cache miss"), later ones are not.
#include <memory>
#include <optional>
#include <string>

#include "platform/map/tile_fetcher.h"

namespace grv {

class GuardedCacheStore final : public map::TileStore {
 public:
  static constexpr int kMaxConcurrent = 16;

  explicit GuardedCacheStore(std::shared_ptr<map::TileStore> inner);
  ~GuardedCacheStore() override;

  Task<std::optional<map::StoredTile>> get(std::string key) override;
  Task<void> set(std::string key, map::StoredTile tile) override;
  Task<void> remove(std::string key) override;  // passed to the store as it is

  // Operations running and waiting now.
  int active() const;
  int waiting() const;
  const std::shared_ptr<map::TileStore>& inner() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace grv

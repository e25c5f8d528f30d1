#pragma once
// DiskTileStore: a TileStore in a folder, one file per key.
//
// A file is named after the SHA-256 of its key (the key, an address that may hold a key or
// token, is never written to disk) and holds a short header (a mark, the fetch time, the body's
// length) and the encoded image. Files are written to a temporary file beside them and renamed,
// so a reader sees a whole file or none: a process killed in the middle of a write leaves only
// a temporary file, which is never read and which the next store on the folder removes. A file
// whose header or length does not match is a miss, and the next set() replaces it.
//
// The folder is bounded: trim() removes the files fetched longer ago than the store's maxAge
// (when it has one), then the least recently used ones until the rest fit in maxBytes. A file's
// modification time is its fetch time and its access time its last use (set on every hit, with
// the store's clock). The store trims on its own at its first write and after every sixteenth
// of maxBytes written. get() removes an expired file it meets; remove() drops one key.
//
// All file access runs on the BackgroundExecutor; get(), set(), remove() and trim() resume on
// the loop.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/background_executor.h"
#include "platform/map/tile_fetcher.h"

namespace grv::map {

// What a trim removed, and the bytes of the files it left.
struct TileFolderTrim {
  int expired = 0;
  int dropped = 0;  // least recently used, for room
  std::uint64_t bytesLeft = 0;
};

class DiskTileStore final : public TileStore {
 public:
  static constexpr std::uint64_t kDefaultMaxBytes = std::uint64_t{512} << 20;

  struct Options {
    std::uint64_t maxBytes = kDefaultMaxBytes;  // the most bytes of tile files the folder keeps
    std::optional<Duration> maxAge;             // a file fetched this long ago goes; none: kept until room is needed
    Scheduler* clock = nullptr;                 // the time of "now"; null: the default scheduler
  };

  // The folder is created by the first set(). Temporary files that an interrupted write left
  // there are removed by the first operation.
  explicit DiskTileStore(std::filesystem::path folder, BackgroundExecutor executor = BackgroundExecutor());
  DiskTileStore(std::filesystem::path folder, Options options, BackgroundExecutor executor = BackgroundExecutor());

  Task<std::optional<StoredTile>> get(std::string key) override;
  Task<void> set(std::string key, StoredTile tile) override;
  Task<void> remove(std::string key) override;
  Task<TileFolderTrim> trim();

  const std::filesystem::path& folder() const { return folder_; }
  // The file that holds (or would hold) the key.
  std::filesystem::path fileFor(const std::string& key) const;

  const Options& options() const { return options_; }

  // Blocking forms, for workers and tests: what get() and set() run on the executor.
  static std::optional<StoredTile> readTileFile(const std::filesystem::path& file);
  // Throws std::runtime_error naming what failed. The file's times: fetched and last used at
  // tile.fetchedAt.
  static void writeTileFile(const std::filesystem::path& file, const StoredTile& tile);
  // Removes the temporary files of interrupted writes; returns how many.
  static int removeInterruptedWrites(const std::filesystem::path& folder);

  // The trim of any folder of cached tiles, one file each, whose names end in `suffix` (other
  // caches keep their own file layout and share this): removes the files last modified (fetched)
  // at least maxAge before `now`, then the least recently accessed (used) ones until the rest
  // hold at most maxBytes. Files it cannot remove are counted as left.
  static TileFolderTrim trimTileFolder(const std::filesystem::path& folder, std::string_view suffix,
                                       std::uint64_t maxBytes, std::optional<Duration> maxAge, DateTime now);
  // Sets a cached file's last use (its access time) to `now`, leaving its fetch time. A file
  // that is gone is skipped.
  static void markTileFileUsed(const std::filesystem::path& file, DateTime now);

  struct Shared;

 private:
  std::filesystem::path folder_;
  Options options_;
  BackgroundExecutor executor_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace grv::map

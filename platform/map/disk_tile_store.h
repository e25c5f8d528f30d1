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
// All file access runs on the BackgroundExecutor; get() and set() resume on the loop.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/async/background_executor.h"
#include "platform/map/tile_fetcher.h"

namespace grv::map {

class DiskTileStore final : public TileStore {
 public:
  // The folder is created by the first set(). Temporary files that an interrupted write left
  // there are removed by the first operation.
  explicit DiskTileStore(std::filesystem::path folder, BackgroundExecutor executor = BackgroundExecutor());

  Task<std::optional<StoredTile>> get(std::string key) override;
  Task<void> set(std::string key, StoredTile tile) override;

  const std::filesystem::path& folder() const { return folder_; }
  // The file that holds (or would hold) the key.
  std::filesystem::path fileFor(const std::string& key) const;

  // Blocking forms, for workers and tests: what get() and set() run on the executor.
  static std::optional<StoredTile> readTileFile(const std::filesystem::path& file);
  // Throws std::runtime_error naming what failed.
  static void writeTileFile(const std::filesystem::path& file, const StoredTile& tile);
  // Removes the temporary files of interrupted writes; returns how many.
  static int removeInterruptedWrites(const std::filesystem::path& folder);

 private:
  std::filesystem::path folder_;
  BackgroundExecutor executor_;
  std::shared_ptr<std::once_flag> swept_ = std::make_shared<std::once_flag>();
};

}  // namespace grv::map

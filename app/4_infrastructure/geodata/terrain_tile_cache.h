#pragma once
// TerrainTileCache: elevation tiles for the analyses, all in one format: 256 × 256 terrain-RGB
// PNG tiles in Web Mercator tile addressing. A tile comes, in this order, from memory (the 256
// most recently used), from the disk cache (files younger than 30 days), from the open terrain
// dataset (512-pixel Terrarium tiles, cut and re-encoded here) or, as a last resort up to zoom
// 15, from the commercial terrain-RGB service when the caller passes its key.
//
// - Concurrent requests for one tile share one load; output tiles cut from the same source tile
//   share its download and decode, which is kept for 30 s after it finished.
// - A source tile that answered 404 is not asked again during the process; the next coarser
//   source zoom is tried at once. A network failure, time-out or undecodable source ends the
//   search (no tile).
// - Disk cache: "<per-user cache folder>/terrain_cache_v2/<z>_<x>_<y>.png". Files are written to
//   a temporary file and renamed, so a crash leaves no half file under a tile's name; a file that
//   is older than 30 days or does not decode is a miss, removed when read, and replaced after the
//   next download. The folder holds at most diskMaxBytes: trimmed like the map tiles' store
//   (expired files, then the least recently used) when the cache opens it and after every
//   sixteenth of the limit written.
// - Only tiles that decode as 256 × 256 PNG images are kept or answered: a service's answer that
//   is no such image (a captive portal's page) is no tile. Downloads stop at 16 MiB.
// - Decoding, encoding and file access run on the BackgroundExecutor; the cache's own maps are
//   used on the loop only. Log lines never carry the service key.
#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {

class BackgroundExecutor;
class HttpClient;
struct TerrariumHeights;

// "15_17602_11101"
std::string terrainTileKey(int z, int x, int y);

// A window of a source tile of the open dataset that makes one output tile.
struct TerrariumWindow {
  int sourceZoom = 0;
  int sourceX = 0;
  int sourceY = 0;
  double left = 0;  // in source pixels of the 512-pixel tile
  double top = 0;
  double size = 0;
  std::string sourceKey() const { return terrainTileKey(sourceZoom, sourceX, sourceY); }
  bool operator==(const TerrariumWindow&) const = default;
};

// The source windows to try for output tile (z, x, y), best first: source zooms
// {min(z − 1, 16), 14, 12} within 0 … z − 1, without duplicates, highest first. Empty for z ≤ 0.
std::vector<TerrariumWindow> terrariumCandidates(int z, int x, int y);

class TerrainTileCache : public std::enable_shared_from_this<TerrainTileCache> {
 public:
  static constexpr std::size_t kMemoryTiles = 256;
  static constexpr std::chrono::hours kDiskMaxAge{24 * 30};
  static constexpr std::chrono::seconds kRequestTimeout{15};
  static constexpr std::chrono::seconds kSourceKeep{30};
  static constexpr int kCommercialMaxZoom = 15;

  struct Options {
    std::optional<std::string> datasetAddress;     // the open terrain dataset; none: not asked
    std::optional<std::string> commercialAddress;  // the commercial terrain service; none: not asked
    std::optional<std::filesystem::path> cacheDir;  // none: "terrain_cache_v2" in the per-user cache folder
    std::shared_ptr<HttpClient> http;               // none: the process client
    Scheduler* scheduler = nullptr;                 // none: the default scheduler
    BackgroundExecutor* executor = nullptr;         // none: the global pool
    std::uint64_t diskMaxBytes = std::uint64_t{512} << 20;  // the most bytes of tiles kept on disk
  };

  // The process-wide cache, made on first use with the addresses of the settings.
  static std::shared_ptr<TerrainTileCache> instance();
  static std::shared_ptr<TerrainTileCache> create(Options options);
  ~TerrainTileCache();

  // The PNG bytes of terrain-RGB tile (z, x, y), or none when no source delivered it. An absent
  // or empty key skips the commercial service.
  Task<std::optional<QByteArray>> get(int z, int x, int y, std::optional<std::string> mapboxKey = std::nullopt);

  // The tile keys held in memory, least recently used first.
  std::vector<std::string> memoryKeys() const;

 private:
  using Heights = std::shared_ptr<const TerrariumHeights>;
  struct Held {
    QByteArray bytes;
    std::list<std::string>::iterator recency;
  };

  explicit TerrainTileCache(Options options);
  Task<std::optional<QByteArray>> load(std::string key, int z, int x, int y, std::optional<std::string> mapboxKey);
  Task<std::optional<std::filesystem::path>> resolveCacheDir(std::string key);
  Task<std::optional<QByteArray>> readDisk(std::filesystem::path dir, std::string key);
  void writeDisk(std::filesystem::path dir, std::string key, QByteArray bytes);
  Task<std::optional<QByteArray>> fromDataset(int z, int x, int y);
  Task<std::optional<Heights>> sourceTile(TerrariumWindow window);
  Task<std::optional<Heights>> downloadAndDecode(TerrariumWindow window);
  Task<std::optional<QByteArray>> downloadSource(TerrariumWindow window);
  Task<std::optional<QByteArray>> fromCommercial(std::string key, int z, int x, int y, std::string token);
  void touch(const std::string& key, const QByteArray& bytes);

  Options options_;
  std::unique_ptr<BackgroundExecutor> ownExecutor_;
  BackgroundExecutor* executor_ = nullptr;
  Scheduler* scheduler_ = nullptr;
  std::shared_ptr<HttpClient> http_;
  std::filesystem::path folder_;  // empty: no disk cache (none, or it could not be made)
  std::optional<std::filesystem::path> dir_;

  std::map<std::string, Held> memory_;
  std::list<std::string> recency_;  // least recently used first
  std::map<std::string, Completer<std::optional<QByteArray>>> pending_;
  std::map<std::string, Completer<std::optional<Heights>>> sourcePending_;
  std::set<std::string> missing_;
  std::uint64_t writtenSinceTrim_ = 0;
};

}  // namespace grv

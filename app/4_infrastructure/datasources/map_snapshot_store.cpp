#include "app/4_infrastructure/datasources/map_snapshot_store.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/async/background_executor.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_folder.h"

namespace grv {

namespace {

constexpr const char* kSnapshotManifest = "manifest.json";

void sortNewestFirst(std::vector<GardenMapSnapshot>& list) {
  std::stable_sort(list.begin(), list.end(), [](const GardenMapSnapshot& a, const GardenMapSnapshot& b) {
    return a.takenAt.microsecondsSinceEpoch() > b.takenAt.microsecondsSinceEpoch();
  });
}

std::optional<double> snapshotReal(const Json& entry, const char* key) {
  const Json* v = field(entry, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number()) throw std::invalid_argument(std::string(key) + " is " + kindName(*v));
  return v->get<double>();
}

std::string snapshotRequiredText(const Json& entry, const char* key) {
  const Json* v = field(entry, key);
  if (!v || !v->is_string()) throw std::invalid_argument(std::string(key) + " is missing or not text");
  return v->get<std::string>();
}

Json snapshotNumber(const std::optional<double>& v) { return v ? Json(*v) : Json(); }

// What reading a garden's manifest found: the entries, or why none could be read.
struct ManifestRead {
  std::vector<GardenMapSnapshot> snapshots;
  std::optional<std::string> error;
};

}  // namespace

std::string snapshotSourceKey(SnapshotSource source) {
  switch (source) {
    case SnapshotSource::map: return "map";
    case SnapshotSource::calendar: return "calendar";
    case SnapshotSource::dashboard: return "dashboard";
    case SnapshotSource::other: return "other";
  }
  return "other";
}

SnapshotSource snapshotSourceFromKey(const std::optional<std::string>& key) {
  for (SnapshotSource s : {SnapshotSource::map, SnapshotSource::calendar, SnapshotSource::dashboard, SnapshotSource::other})
    if (key && snapshotSourceKey(s) == *key) return s;
  return SnapshotSource::other;
}

Json GardenMapSnapshot::toJson() const {
  Json layers = Json::array();
  for (const auto& l : visibleLayers) layers.push_back(l);
  return {{"id", id},
          {"fileName", std::filesystem::path(filePath).filename().string()},
          {"name", name},
          {"source", snapshotSourceKey(source)},
          {"centerLat", snapshotNumber(centerLat)},
          {"centerLng", snapshotNumber(centerLng)},
          {"zoom", snapshotNumber(zoom)},
          {"widthMeters", snapshotNumber(widthMeters)},
          {"heightMeters", snapshotNumber(heightMeters)},
          {"visibleLayers", std::move(layers)},
          {"takenAt", takenAt.toUtc().toIso8601String()}};
}

GardenMapSnapshot GardenMapSnapshot::fromJson(const Json& entry, const std::filesystem::path& folder) {
  if (!entry.is_object()) throw std::invalid_argument("a snapshot entry is " + kindName(entry));
  GardenMapSnapshot s;
  s.id = snapshotRequiredText(entry, "id");
  const std::string fileName = snapshotRequiredText(entry, "fileName");
  // Base names only: a name with a folder part would leave the garden's folder.
  if (fileName.empty() || std::filesystem::path(fileName).filename().string() != fileName || fileName == ".." || fileName == ".")
    throw std::invalid_argument("fileName is not a plain file name: " + fileName);
  s.filePath = (folder / fileName).string();
  const Json* name = field(entry, "name");
  s.name = name && name->is_string() ? name->get<std::string>() : std::string();
  const Json* source = field(entry, "source");
  s.source = snapshotSourceFromKey(source && source->is_string() ? std::optional(source->get<std::string>()) : std::nullopt);
  s.centerLat = snapshotReal(entry, "centerLat");
  s.centerLng = snapshotReal(entry, "centerLng");
  s.zoom = snapshotReal(entry, "zoom");
  s.widthMeters = snapshotReal(entry, "widthMeters");
  s.heightMeters = snapshotReal(entry, "heightMeters");
  if (const Json* layers = field(entry, "visibleLayers"); layers && !layers->is_null()) {
    if (!layers->is_array()) throw std::invalid_argument("visibleLayers is " + kindName(*layers));
    for (const auto& l : *layers) {
      if (!l.is_string()) throw std::invalid_argument("a visible layer is " + kindName(l));
      s.visibleLayers.push_back(l.get<std::string>());
    }
  }
  const auto taken = DateTime::parse(snapshotRequiredText(entry, "takenAt"));
  if (!taken) throw std::invalid_argument("takenAt is no date");
  s.takenAt = taken->toUtc();
  return s;
}

Task<std::optional<QByteArray>> GardenMapSnapshot::loadBytes() const {
  if (*bytes) co_return std::optional<QByteArray>(**bytes);
  const std::filesystem::path path = filePath;
  BackgroundExecutor executor;
  auto read = [path]() -> Result<std::optional<std::string>, std::string> { return readFileIfPresent(path); };
  const auto content = co_await executor.run(std::move(read));
  if (!content) {
    logger().warning("Snapshot bytes load failed: " + content.error());
    co_return std::nullopt;
  }
  if (!*content) co_return std::nullopt;
  *bytes = QByteArray::fromStdString(**content);
  co_return std::optional<QByteArray>(**bytes);
}

MapSnapshotService& MapSnapshotService::instance() {
  static MapSnapshotService service(appDataFolder() / "exports" / "snapshots");
  return service;
}

Task<std::vector<GardenMapSnapshot>> MapSnapshotService::list(std::optional<std::int64_t> gardenId) {
  if (!gardenId) co_return std::vector<GardenMapSnapshot>();
  if (const auto it = cache_.find(*gardenId); it != cache_.end()) co_return std::vector<GardenMapSnapshot>(it->second);
  const std::filesystem::path folder = folderFor(*gardenId);
  auto read = [folder]() -> ManifestRead {
    ManifestRead out;
    try {
      std::filesystem::create_directories(folder);
      const auto text = readFileIfPresent(folder / kSnapshotManifest);
      if (!text) throw std::runtime_error(text.error());
      if (!*text) return out;
      const auto decoded = parseJson(**text);
      if (!decoded || !decoded->is_object()) throw std::invalid_argument("not a JSON object");
      const Json* snapshots = field(*decoded, "snapshots");
      if (!snapshots || !snapshots->is_array()) throw std::invalid_argument("no snapshots list");
      for (const auto& entry : *snapshots) out.snapshots.push_back(GardenMapSnapshot::fromJson(entry, folder));
      sortNewestFirst(out.snapshots);
    } catch (const std::exception& e) {
      out.snapshots.clear();
      out.error = e.what();
    }
    return out;
  };
  BackgroundExecutor executor;
  ManifestRead result = co_await executor.run(std::move(read));
  if (result.error) {
    logger().warning("Snapshot manifest read failed for garden " + std::to_string(*gardenId) + ": " + *result.error);
    unreadable_[*gardenId] = true;
  }
  cache_[*gardenId] = result.snapshots;
  co_return result.snapshots;
}

Task<void> MapSnapshotService::writeManifest(std::int64_t gardenId, std::vector<GardenMapSnapshot> snapshots) {
  Json entries = Json::array();
  for (const auto& s : snapshots) entries.push_back(s.toJson());
  Json manifest = {{"version", 1}, {"snapshots", std::move(entries)}};
  const std::filesystem::path file = folderFor(gardenId) / kSnapshotManifest;
  const bool keepOld = unreadable_[gardenId];
  auto write = [file, text = toJsonText(manifest), keepOld]() -> Result<void, std::string> {
    if (keepOld && std::filesystem::exists(file)) {
      if (auto kept = keepCorruptCopy(file); !kept) return std::unexpected(kept.error());
    }
    return writeFileAtomically(file, text);
  };
  BackgroundExecutor executor;
  const auto written = co_await executor.run(std::move(write));
  if (!written) throw std::runtime_error("Snapshot manifest not written: " + written.error());
  unreadable_[gardenId] = false;
  cache_[gardenId] = std::move(snapshots);
}

Task<GardenMapSnapshot> MapSnapshotService::add(std::optional<std::int64_t> gardenId, std::string name, QByteArray png,
                                                SnapshotSource source, std::vector<std::string> visibleLayers, SnapshotPlace place) {
  if (!gardenId) throw std::logic_error("Cannot add snapshot without a gardenId");
  const DateTime now = DateTime::now().toUtc();
  GardenMapSnapshot s;
  s.id = "snap_" + std::to_string(now.millisecondsSinceEpoch()) + "_" + std::to_string(png.size() % 9999);
  const std::filesystem::path folder = folderFor(*gardenId);
  s.filePath = (folder / (s.id + ".png")).string();
  s.name = std::move(name);
  s.source = source;
  s.centerLat = place.centerLat;
  s.centerLng = place.centerLng;
  s.zoom = place.zoom;
  s.widthMeters = place.widthMeters;
  s.heightMeters = place.heightMeters;
  s.visibleLayers = std::move(visibleLayers);
  s.takenAt = now;
  *s.bytes = png;
  auto write = [folder, file = std::filesystem::path(s.filePath), data = png.toStdString()]() -> Result<void, std::string> {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::unexpected(ec.message());
    return writeFileAtomically(file, data);
  };
  BackgroundExecutor executor;
  const auto written = co_await executor.run(std::move(write));
  if (!written) throw std::runtime_error("Snapshot not written: " + written.error());
  std::vector<GardenMapSnapshot> snapshots = co_await list(gardenId);
  snapshots.push_back(s);
  sortNewestFirst(snapshots);
  co_await writeManifest(*gardenId, std::move(snapshots));
  char kb[32];
  std::snprintf(kb, sizeof kb, "%.1f", static_cast<double>(png.size()) / 1024.0);
  logger().info("Snapshot stored: gardenId=" + std::to_string(*gardenId) + " source=" + snapshotSourceKey(source) + " size=" + kb +
                "KB → " + s.filePath);
  co_return s;
}

Task<void> MapSnapshotService::rename(std::optional<std::int64_t> gardenId, std::string snapshotId, std::string name) {
  if (!gardenId) co_return;
  std::vector<GardenMapSnapshot> snapshots = co_await list(gardenId);
  for (auto& s : snapshots)
    if (s.id == snapshotId) s.name = name;
  co_await writeManifest(*gardenId, std::move(snapshots));
}

Task<void> MapSnapshotService::remove(std::optional<std::int64_t> gardenId, std::string snapshotId) {
  if (!gardenId) co_return;
  std::vector<GardenMapSnapshot> snapshots = co_await list(gardenId);
  const auto it = std::find_if(snapshots.begin(), snapshots.end(), [&](const GardenMapSnapshot& s) { return s.id == snapshotId; });
  if (it == snapshots.end()) throw std::logic_error("Snapshot " + snapshotId + " not found");
  const std::filesystem::path file = it->filePath;
  snapshots.erase(it);
  auto erase = [file]() -> std::string {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return ec ? ec.message() : std::string();
  };
  BackgroundExecutor executor;
  const std::string failure = co_await executor.run(std::move(erase));
  if (!failure.empty()) logger().warning("Failed to delete snapshot file " + file.string() + ": " + failure);
  co_await writeManifest(*gardenId, std::move(snapshots));
}

void MapSnapshotStore::list(std::int64_t gardenId, Completion<std::vector<GardenSnapshotInfo>> done) {
  spawnFn([service = service_, gardenId, done = std::move(done)]() -> Task<void> {
    // coroutine-check: allow a snapshot list, which has no defaulted parameter
    const std::vector<GardenMapSnapshot> snapshots = co_await service->list(gardenId);
    std::vector<GardenSnapshotInfo> out;
    for (const auto& s : snapshots) out.push_back(GardenSnapshotInfo{s.id, s.filePath, s.name, s.takenAt});
    done(std::move(out));
  });
}

void MapSnapshotStore::remove(std::int64_t gardenId, std::string snapshotId, Completion<std::exception_ptr> done) {
  spawnFn([service = service_, gardenId, snapshotId = std::move(snapshotId), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await service->remove(gardenId, snapshotId);
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

}  // namespace grv

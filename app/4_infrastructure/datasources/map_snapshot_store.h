#pragma once
// Map snapshots: PNG pictures of garden views kept per garden for the PDF report, in
// "<root>/<garden id>/" (root: "exports/snapshots" in the app's data folder) with one file per
// snapshot ("<id>.png") and a manifest ("manifest.json": {"version": 1, "snapshots": [...]},
// newest first, file base names only). MapSnapshotService keeps each garden's list in memory
// after its first read; file work runs on the background executor. A manifest that cannot be
// read counts as empty and is kept aside as "manifest.json.corrupt-bak" before a new one is
// written, so its entries are never lost.
#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/repositories/garden_snapshot_store.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace grv {

enum class SnapshotSource { map, calendar, dashboard, other };
std::string snapshotSourceKey(SnapshotSource source);
SnapshotSource snapshotSourceFromKey(const std::optional<std::string>& key);  // unknown or none: other

struct GardenMapSnapshot {
  std::string id;
  std::string filePath;
  std::string name;
  SnapshotSource source = SnapshotSource::other;
  std::optional<double> centerLat, centerLng, zoom, widthMeters, heightMeters;
  std::vector<std::string> visibleLayers;
  DateTime takenAt;  // UTC
  // The picture, in memory once added or loaded (never in the manifest).
  std::shared_ptr<std::optional<QByteArray>> bytes = std::make_shared<std::optional<QByteArray>>();

  Json toJson() const;
  // Throws std::invalid_argument on a missing or unreadable required key.
  static GardenMapSnapshot fromJson(const Json& entry, const std::filesystem::path& folder);
  // The picture, or none when its file is missing or unreadable (logged).
  Task<std::optional<QByteArray>> loadBytes() const;
};

struct SnapshotPlace {
  std::optional<double> centerLat, centerLng, zoom, widthMeters, heightMeters;
};

class MapSnapshotService {
 public:
  explicit MapSnapshotService(std::filesystem::path root) : root_(std::move(root)) {}
  // The process's store, under the app's data folder.
  static MapSnapshotService& instance();

  Task<std::vector<GardenMapSnapshot>> list(std::optional<std::int64_t> gardenId);
  // Throws std::logic_error without a garden id; file errors reach the caller.
  Task<GardenMapSnapshot> add(std::optional<std::int64_t> gardenId, std::string name, QByteArray png, SnapshotSource source,
                              std::vector<std::string> visibleLayers, SnapshotPlace place);
  Task<void> rename(std::optional<std::int64_t> gardenId, std::string snapshotId, std::string name);
  // Throws std::logic_error ("Snapshot <id> not found") for an unknown id.
  Task<void> remove(std::optional<std::int64_t> gardenId, std::string snapshotId);

 private:
  std::filesystem::path folderFor(std::int64_t gardenId) const { return root_ / std::to_string(gardenId); }
  Task<void> writeManifest(std::int64_t gardenId, std::vector<GardenMapSnapshot> snapshots);
  std::filesystem::path root_;
  std::map<std::int64_t, std::vector<GardenMapSnapshot>> cache_;
  std::map<std::int64_t, bool> unreadable_;  // gardens whose manifest could not be read
};

class MapSnapshotStore final : public GardenSnapshotStore {
 public:
  explicit MapSnapshotStore(MapSnapshotService* service = nullptr) : service_(service ? service : &MapSnapshotService::instance()) {}
  void list(std::int64_t gardenId, Completion<std::vector<GardenSnapshotInfo>> done) override;
  void remove(std::int64_t gardenId, std::string snapshotId, Completion<std::exception_ptr> done) override;

 private:
  MapSnapshotService* service_;
};

}  // namespace grv

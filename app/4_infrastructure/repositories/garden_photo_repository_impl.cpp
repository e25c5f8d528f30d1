#include "app/4_infrastructure/repositories/garden_photo_repository_impl.h"

#include <QSaveFile>
#include <QUuid>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <set>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/3_domain/repositories/note_repository.h"
#include "app/4_infrastructure/daos/garden_layer_dao_local.h"
#include "app/4_infrastructure/datasources/drone_photo_storage_helper.h"
#include "app/4_infrastructure/datasources/image_compression_helper.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "app/services/connectivity_service.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/sanitize_file_name.h"
#include "app/utils/timeout_guard.h"
#include "platform/async/background_executor.h"
#include "platform/async/completer.h"
#include "platform/backend/backend_client.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

namespace fs = std::filesystem;

namespace {

using PhotoFailure = content::Failure;

std::unexpected<PhotoFailure> photoFailure(PhotoFailure f) { return std::unexpected(std::move(f)); }

DateTime droneDefaultTime() { return DateTime::local(2000, 1, 1); }

std::string photoTrim(const std::optional<std::string>& text) {
  if (!text) return "";
  const auto first = text->find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text->find_last_not_of(" \t\r\n");
  return text->substr(first, last - first + 1);
}

std::optional<std::int64_t> photoFileLength(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const auto size = fs::file_size(file, ec);
  if (ec) return std::nullopt;
  return static_cast<std::int64_t>(size);
}

// The extension of a remote path's file name: letters and digits, lower case; "jpg" when none.
std::string photoExtension(const std::string& remotePath) {
  std::string name = remotePath.substr(remotePath.find_last_of('/') == std::string::npos ? 0 : remotePath.find_last_of('/') + 1);
  const auto dot = name.find_last_of('.');
  std::string ext;
  if (dot != std::string::npos)
    for (char c : name.substr(dot + 1))
      if (std::isalnum(static_cast<unsigned char>(c))) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext.empty() ? "jpg" : ext;
}

std::optional<std::int64_t> photoWholeNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

template <class T>
void photoAnswer(std::function<Task<T>()> start, Completion<T> done) {
  spawnFn([start = std::move(start), done = std::move(done)]() -> Task<void> { done(co_await start()); });
}

}  // namespace

GardenPhotoRepositoryImpl::GardenPhotoRepositoryImpl(Sources sources) : s_(std::move(sources)) {}

bool GardenPhotoRepositoryImpl::online() const {
  if (!s_.locator || !s_.locator->isRegistered<ConnectivityService>()) return true;
  return s_.locator->get<ConnectivityService>()->isOnline();
}

fs::path GardenPhotoRepositoryImpl::documents() const { return s_.storage->documents(); }

// ---- listing ----

Task<Result<std::vector<GardenPhotoItem>, content::Failure>> GardenPhotoRepositoryImpl::list(GardenPhotoScope garden) {
  auto self = shared_from_this();
  if (!garden.gardenId) co_return std::vector<GardenPhotoItem>();
  const std::int64_t gardenId = *garden.gardenId;
  try {
    auto read = co_await s_.photos->photosForGarden(gardenId, garden.gardenPlantIds);
    if (!read) throw std::runtime_error(read.error().toString());
    std::vector<NotePhotoExportRow> rows = std::move(*read);
    std::vector<GardenPhotoSnapshot> snapshots;
    // coroutine-check: allow a snapshot list, which has no defaulted parameter
    if (s_.snapshots) snapshots = co_await s_.snapshots->list(gardenId);

    std::set<std::string> linked;
    std::map<std::string, std::optional<std::string>> localOf;
    for (const auto& row : rows) {
      localOf[row.photo.id] = row.photo.localPath;
      if (row.photo.localPath) linked.insert(*row.photo.localPath);
    }
    // A screenshot note photo and a snapshot taken within 900 s under the same name are one picture.
    for (const auto& snap : snapshots) {
      if (linked.contains(snap.filePath)) continue;
      for (const auto& row : rows) {
        const std::optional<std::string>& current = localOf[row.photo.id];
        if (current && fs::path(*current).parent_path().filename() != kNotePhotosFolder) continue;
        if (row.photo.kind != "screenshot") continue;
        const std::string label = row.photo.subtitle ? *row.photo.subtitle : row.noteTitle.value_or("");
        if (label != snap.name) continue;
        const std::int64_t apart = row.photo.uploadTime.microsecondsSinceEpoch() - snap.takenAt.microsecondsSinceEpoch();
        if (std::llabs(apart) > kSnapshotLinkSeconds * 1'000'000) continue;
        if (current && *current != snap.filePath) co_await s_.storage->deleteLocal(*current);
        auto stored = co_await s_.photos->setLocalPath(row.photo.id, snap.filePath);
        if (!stored) throw std::runtime_error(stored.error().toString());
        localOf[row.photo.id] = snap.filePath;
        linked.insert(snap.filePath);
        logger().debug("Photo manager: linked snapshot \"" + snap.name + "\" to note photo " + row.photo.id);
        break;
      }
    }

    std::map<std::string, const GardenPhotoSnapshot*> snapshotOfFile;
    for (const auto& snap : snapshots) snapshotOfFile[snap.filePath] = &snap;
    std::vector<GardenPhotoItem> items;
    for (const auto& row : rows) {
      GardenPhotoItem item;
      item.id = row.photo.id;
      item.source = GardenPhotoSource::notePhoto;
      item.kind = NotePhotoKindX::fromString(row.photo.kind);
      item.title = photoTrim(row.noteTitle);
      item.subtitle = row.photo.subtitle;
      item.noteId = row.photo.noteId;
      item.gardenPlantId = row.gardenPlantId;
      item.createdAt = row.photo.uploadTime;
      const std::optional<std::string>& local = localOf[row.photo.id];
      if (local) {
        // A snapshot's file comes from the snapshot store; any other path only inside the photo folders.
        auto snap = snapshotOfFile.find(*local);
        if (snap != snapshotOfFile.end()) {
          if (auto size = photoFileLength(*local)) {
            item.localPath = local;
            item.localBytes = size;
            item.snapshotName = snap->second->id;
            item.gardenId = gardenId;
          }
        } else if (s_.storage->exists(local)) {
          item.localPath = local;
          item.localBytes = s_.storage->fileSize(local);
        }
      }
      if (row.photo.isSynced && row.photo.remotePath && !row.photo.remotePath->empty()) {
        item.remotePath = row.photo.remotePath;
        item.cloudBytes = row.photo.sizeBytes;
      }
      items.push_back(std::move(item));
    }
    for (const auto& snap : snapshots) {
      if (linked.contains(snap.filePath)) continue;
      auto size = photoFileLength(snap.filePath);
      if (!size) continue;
      GardenPhotoItem item;
      item.id = "snap:" + snap.id;
      item.source = GardenPhotoSource::snapshot;
      item.kind = NotePhotoKind::screenshot;
      item.title = snap.name;
      item.createdAt = snap.takenAt;
      item.localPath = snap.filePath;
      item.localBytes = size;
      item.snapshotName = snap.id;
      item.gardenId = gardenId;
      items.push_back(std::move(item));
    }
    std::vector<GardenPhotoItem> drones = co_await droneItems(gardenId);
    for (auto& d : drones) items.push_back(std::move(d));
    std::stable_sort(items.begin(), items.end(), [](const GardenPhotoItem& a, const GardenPhotoItem& b) {
      return a.createdAt.value_or(DateTime()) > b.createdAt.value_or(DateTime());
    });
    co_return items;
  } catch (...) {
    logger().error("Photo manager: listing photos failed", errorText(std::current_exception()));
    co_return photoFailure(PhotoFailure::cache(errorText(std::current_exception())));
  }
}

Task<std::vector<GardenPhotoItem>> GardenPhotoRepositoryImpl::droneItems(std::int64_t gardenId) {
  auto self = shared_from_this();
  struct DroneEntry {
    std::int64_t id = 0;
    std::string path;
    std::string title;
    std::optional<std::int64_t> size;
    bool cloud = false;
    DateTime at;
  };
  std::vector<DroneEntry> entries;
  bool fromBackend = false;
  if (online()) {
    try {
      Json params = Json::object();
      params["p_garden_id"] = gardenId;
      const Json rows = co_await s_.backend->rpc("garden_drone_images", std::move(params));
      fromBackend = true;
      if (rows.is_array())
        for (const Json& row : rows) {
          const Json* path = field(row, "path");
          const Json* layer = field(row, "layer_id");
          if (!path || !path->is_string() || path->get<std::string>().empty()) continue;
          auto id = layer ? readInt(*layer) : std::nullopt;
          if (!id) {
            logger().debug("Photo manager: drone row without a layer id skipped");
            continue;
          }
          DroneEntry e;
          e.id = *id;
          e.path = path->get<std::string>();
          e.title = readString(row, "title").value_or("");
          e.size = readInt(row, "size_bytes");
          e.cloud = readBool(row, "in_cloud").value_or(false);
          e.at = droneDefaultTime();
          if (const Json* at = field(row, "created_at"); at && !at->is_null())
            e.at = DateTime::parse(at->is_string() ? at->get<std::string>() : toJsonText(*at)).value_or(droneDefaultTime());
          entries.push_back(std::move(e));
        }
    } catch (...) {
      logger().debug("Photo manager: drone RPC failed → local layers (" + errorText(std::current_exception()) + ")");
    }
  }
  if (!fromBackend && s_.layers) {
    auto layers = co_await s_.layers->getLayersForGarden(gardenId);
    if (!layers) {
      logger().debug("Photo manager: local drone layers unavailable (" + layers.error().toString() + ")");
    } else {
      for (const auto& layer : *layers) {
        if (layer.type != "drone_image" || !layer.subtitle || layer.subtitle->empty()) continue;
        DroneEntry e;
        e.id = layer.id;
        e.path = *layer.subtitle;
        e.title = layer.title.value_or("");
        e.cloud = e.path.front() != '/';
        e.at = droneDefaultTime();
        entries.push_back(std::move(e));
      }
    }
  }
  std::vector<GardenPhotoItem> items;
  for (const auto& e : entries) {
    GardenPhotoItem item;
    item.id = "drone:" + std::to_string(e.id);
    item.source = GardenPhotoSource::droneImage;
    item.kind = NotePhotoKind::photo;
    item.title = e.title;
    item.createdAt = e.at;
    item.droneLayerId = e.id;
    std::optional<fs::path> device;
    const bool storage = DronePhotoStorageHelper::isStoragePath(e.path);
    if (!storage) {
      device = DronePhotoStorageHelper::acceptedDevicePath(documents(), e.path);
      if (!device) logger().debug("Photo manager: drone layer " + std::to_string(e.id) + " names a file outside the photo folders");
    } else if (DronePhotoStorageHelper::isSafeStoragePath(e.path)) {
      device = DronePhotoStorageHelper::localCacheFile(documents(), e.path);
      if (e.cloud) {
        item.remotePath = e.path;
        item.cloudBytes = e.size;
      }
    } else {
      logger().debug("Photo manager: drone layer " + std::to_string(e.id) + " has an unsafe storage path");
    }
    if (device) {
      if (auto size = photoFileLength(*device); size && *size > 0) {
        item.localPath = device->string();
        item.localBytes = size;
      }
    }
    items.push_back(std::move(item));
  }
  co_return items;
}

Task<GardenPhotoStorageUsage> GardenPhotoRepositoryImpl::usage(GardenPhotoScope garden) {
  auto self = shared_from_this();
  GardenPhotoStorageUsage result;
  if (!garden.gardenId) {
    result.exact = true;
    co_return result;
  }
  if (online() && s_.notes) {
    try {
      result.usedBytes = co_await s_.notes->gardenPhotoStorage(*garden.gardenId);
      result.exact = true;
      co_return result;
    } catch (const ServerException& e) {
      logger().debug("Photo manager: storage RPC failed → estimate (" + e.message() + ")");
    }
  }
  auto listed = co_await list(std::move(garden));
  if (listed)
    for (const auto& item : *listed)
      if (item.remotePath) result.usedBytes += item.cloudBytes.value_or(0);
  co_return result;
}

// ---- device copies ----

Task<Result<GardenPhotoItem, content::Failure>> GardenPhotoRepositoryImpl::save(GardenPhotoItem item) {
  auto self = shared_from_this();
  if (!item.remotePath) co_return photoFailure(PhotoFailure::invalidInput("not in the cloud"));
  if (item.source == GardenPhotoSource::droneImage) {
    auto file = co_await DronePhotoStorageHelper::downloadToCache(documents(), *item.remotePath, s_.backend);
    if (!file) co_return photoFailure(PhotoFailure::server("download failed"));
    GardenPhotoItemPatch patch;
    patch.localPath = file->string();
    patch.localBytes = photoFileLength(*file);
    co_return item.copyWith(patch);
  }
  try {
    if (!DronePhotoStorageHelper::isSafeStoragePath(*item.remotePath))
      co_return photoFailure(PhotoFailure::invalidInput("not a safe storage path"));
    const std::string name = sanitizeFileName(item.id);
    if (name.empty()) co_return photoFailure(PhotoFailure::invalidInput("no file name for photo " + item.id));
    // Read through the storage service of the backend client (the same owner check as a signed
    // address, and it works with the embedded backend too), at most 60 s.
    StorageBucket bucket = s_.backend->storage(kNotePhotoBucket);
    Task<QByteArray> download = bucket.download(*item.remotePath);
    Task<QByteArray> bounded = timeoutGuard<QByteArray>(std::move(download), std::chrono::seconds(60),
                                                        "note photo download", {}, &s_.backend->scheduler());
    const QByteArray body = co_await std::move(bounded);
    const fs::path file = s_.storage->folder() / (name + "." + photoExtension(*item.remotePath));
    auto write = [file, body]() {
      fs::create_directories(file.parent_path());
      QSaveFile out(QString::fromStdString(file.string()));
      if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size() || !out.commit())
        throw std::runtime_error("cannot write " + file.string());
    };
    BackgroundExecutor executor;
    co_await executor.run(std::move(write));
    auto stored = co_await s_.photos->setLocalPath(item.id, file.string());
    if (!stored) throw std::runtime_error(stored.error().toString());
    GardenPhotoItemPatch patch;
    patch.localPath = file.string();
    patch.localBytes = body.size();
    co_return item.copyWith(patch);
  } catch (...) {
    logger().error("Photo manager: saving to device failed", errorText(std::current_exception()));
    co_return photoFailure(PhotoFailure::server(errorText(std::current_exception())));
  }
}

Task<Result<std::optional<GardenPhotoItem>, content::Failure>> GardenPhotoRepositoryImpl::removeLocal(GardenPhotoItem item) {
  auto self = shared_from_this();
  try {
    GardenPhotoItemPatch clear;
    clear.clearLocal = true;
    if (item.source == GardenPhotoSource::snapshot) {
      if (item.gardenId && item.snapshotName && s_.snapshots) co_await s_.snapshots->remove(*item.gardenId, *item.snapshotName);
      co_return std::optional<GardenPhotoItem>();
    }
    if (item.source == GardenPhotoSource::droneImage) {
      if (item.localPath) co_await s_.storage->deleteLocal(*item.localPath);
      if (!item.remotePath) {
        if (item.droneLayerId) co_await deleteDroneLayer(*item.droneLayerId);
        co_return std::optional<GardenPhotoItem>();
      }
      co_return std::optional<GardenPhotoItem>(item.copyWith(clear));
    }
    if (item.gardenId && item.snapshotName && s_.snapshots) co_await s_.snapshots->remove(*item.gardenId, *item.snapshotName);
    else if (item.localPath) co_await s_.storage->deleteLocal(*item.localPath);
    if (!item.remotePath) {
      auto gone = co_await s_.photos->hardDelete(item.id);
      if (!gone) throw std::runtime_error(gone.error().toString());
      co_return std::optional<GardenPhotoItem>();
    }
    auto cleared = co_await s_.photos->clearLocalPath(item.id);
    if (!cleared) throw std::runtime_error(cleared.error().toString());
    co_return std::optional<GardenPhotoItem>(item.copyWith(clear));
  } catch (...) {
    logger().error("Photo manager: deleting from device failed", errorText(std::current_exception()));
    co_return photoFailure(PhotoFailure::cache(errorText(std::current_exception())));
  }
}

Task<void> GardenPhotoRepositoryImpl::deleteDroneLayer(std::int64_t layerId) {
  auto self = shared_from_this();
  if (online()) {
    try {
      TableQuery query = s_.backend->from("garden_layers");
      query.remove().eq("id", layerId);
      (void)co_await query.execute();
    } catch (...) {
      logger().debug("Photo manager: drone layer not deleted on the backend (" + errorText(std::current_exception()) + ")");
    }
  }
  if (s_.layers) {
    auto gone = co_await s_.layers->deleteLayer(layerId);
    if (!gone) throw std::runtime_error(gone.error().toString());
  }
}

// ---- cloud copies ----

Task<Result<GardenPhotoItem, content::Failure>> GardenPhotoRepositoryImpl::upload(GardenPhotoItem item, GardenPhotoScope garden) {
  auto self = shared_from_this();
  auto user = s_.backend->auth().currentUser();
  if (!item.localPath || !user) co_return photoFailure(PhotoFailure::invalidInput("no device original"));
  if (!online()) co_return photoFailure(PhotoFailure::server("offline"));
  // Only files of the photo folders are read.
  if (!DronePhotoStorageHelper::acceptedDevicePath(documents(), *item.localPath) &&
      !(item.source == GardenPhotoSource::snapshot && item.localPath))
    co_return photoFailure(PhotoFailure::invalidInput("no device original"));
  try {
    if (item.source == GardenPhotoSource::droneImage) co_return co_await uploadDrone(std::move(item), std::move(garden), user->id);
    const bool snapshot = item.source == GardenPhotoSource::snapshot;
    if (snapshot) {
      if (!s_.notes || !s_.noteRepository || !s_.snapshots)
        co_return photoFailure(PhotoFailure::server("snapshot uploads are not available"));
      // Only a file the snapshot store holds under that snapshot is read.
      bool known = false;
      if (item.gardenId && item.snapshotName) {
        // coroutine-check: allow a snapshot list, which has no defaulted parameter
        const std::vector<GardenPhotoSnapshot> saved = co_await s_.snapshots->list(*item.gardenId);
        known = std::ranges::any_of(saved, [&item](const GardenPhotoSnapshot& snap) {
          return snap.id == *item.snapshotName && snap.filePath == *item.localPath;
        });
      }
      if (!known) co_return photoFailure(PhotoFailure::invalidInput("no device original"));
    } else {
      if (!photoWholeNumber(item.noteId)) co_return photoFailure(PhotoFailure::server("note not synced yet"));
      if (!s_.notes) co_return photoFailure(PhotoFailure::server("note photo uploads are not available"));
    }
    const bool screenshot = snapshot || item.kind == NotePhotoKind::screenshot;
    auto compressed = co_await ImageCompressionHelper::compressImage(*item.localPath, screenshot ? 1920 : 1280,
                                                                     screenshot ? 800 : 500);
    const std::string file = compressed ? compressed->string() : *item.localPath;
    if (snapshot) {
      auto uploaded = co_await uploadSnapshot(std::move(item), std::move(garden), user->id, file);
      if (compressed) co_await ImageCompressionHelper::deleteTempFile(compressed->string());
      co_return uploaded;
    }
    NotePhoto stored = co_await s_.notes->addNotePhoto(*item.noteId, file, user->id, item.subtitle, item.kind);
    if (compressed) co_await ImageCompressionHelper::deleteTempFile(compressed->string());
    auto marked = co_await s_.photos->markSynced(item.id, stored.photoPath, stored.sizeBytes);
    if (!marked) throw std::runtime_error(marked.error().toString());
    GardenPhotoItemPatch patch;
    patch.remotePath = stored.photoPath;
    patch.cloudBytes = stored.sizeBytes;
    co_return item.copyWith(patch);
  } catch (const ServerException& e) {
    co_return photoFailure(PhotoFailure::server(e.message()));
  } catch (...) {
    logger().error("Photo manager: upload failed", errorText(std::current_exception()));
    co_return photoFailure(PhotoFailure::server(errorText(std::current_exception())));
  }
}

Task<Result<GardenPhotoItem, content::Failure>> GardenPhotoRepositoryImpl::uploadSnapshot(GardenPhotoItem item,
                                                                                          GardenPhotoScope garden,
                                                                                          std::string userId,
                                                                                          std::string file) {
  auto self = shared_from_this();
  auto repository = s_.noteRepository;
  Note note;
  note.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  note.userId = userId;
  note.title = item.title;
  note.createdAt = DateTime::now().toUtc();
  const std::optional<std::int64_t> gardenId = garden.gardenId ? garden.gardenId : item.gardenId;
  if (gardenId) note.gardenId = std::to_string(*gardenId);
  using NoteAnswer = Result<Note, content::Failure>;
  std::function<void(std::function<void(NoteAnswer)>)> add = [repository, note](std::function<void(NoteAnswer)> done) {
    repository->addNote(note, false, std::move(done));
  };
  const NoteAnswer saved = co_await awaitCallback<NoteAnswer>(std::move(add));
  if (!saved) co_return std::unexpected(saved.error());
  if (!photoWholeNumber(saved->id)) co_return photoFailure(PhotoFailure::server("note not synced yet"));

  NotePhoto stored;
  std::exception_ptr attachFailure;
  try {
    stored = co_await s_.notes->addNotePhoto(saved->id, std::move(file), std::move(userId), item.title,
                                             NotePhotoKind::screenshot);
  } catch (...) {
    attachFailure = std::current_exception();
  }
  if (attachFailure) {
    // The note without its picture is not kept.
    using DeleteAnswer = Result<void, content::Failure>;
    const std::string noteId = saved->id;
    std::function<void(std::function<void(DeleteAnswer)>)> remove = [repository, noteId](std::function<void(DeleteAnswer)> done) {
      repository->deleteNote(noteId, false, std::move(done));
    };
    const DeleteAnswer removed = co_await awaitCallback<DeleteAnswer>(std::move(remove));
    if (!removed) logger().error("Photo manager: the snapshot's note " + noteId + " was not deleted again", removed.error().toString());
    std::rethrow_exception(attachFailure);
  }
  // The device keeps the photo with the snapshot file as its copy, so the next list shows one picture.
  std::optional<std::string> snapshotFile = item.localPath;
  std::optional<std::string> remotePath = stored.photoPath;
  auto kept = co_await s_.photos->upsertPhoto(stored, true, std::move(snapshotFile), std::move(remotePath));
  if (!kept) logger().error("Photo manager: the uploaded snapshot's photo " + stored.id + " was not stored on the device",
                            kept.error().toString());
  GardenPhotoItem uploaded;
  uploaded.id = stored.id;
  uploaded.source = GardenPhotoSource::notePhoto;
  uploaded.kind = NotePhotoKind::screenshot;
  uploaded.title = item.title;
  uploaded.subtitle = item.title;
  uploaded.noteId = saved->id;
  uploaded.localPath = item.localPath;
  uploaded.remotePath = stored.photoPath;
  uploaded.cloudBytes = stored.sizeBytes;
  uploaded.localBytes = item.localBytes;
  uploaded.createdAt = item.createdAt;
  co_return uploaded;
}

Task<Result<GardenPhotoItem, content::Failure>> GardenPhotoRepositoryImpl::uploadDrone(GardenPhotoItem item,
                                                                                       GardenPhotoScope garden,
                                                                                       std::string userId) {
  auto self = shared_from_this();
  try {
    const fs::path local(*item.localPath);
    std::optional<std::string> storagePath;
    const bool cached = local.parent_path().filename() == kDronePhotosFolder;
    if (cached) storagePath = DronePhotoStorageHelper::storagePathOfCacheFile(local);
    if (!storagePath)
      storagePath = DronePhotoStorageHelper::buildStoragePath(garden.gardenId.value_or(0), garden.gardenName,
                                                              local.filename().string(), userId);
    co_await DronePhotoStorageHelper::uploadToCloud(local, *storagePath, s_.backend);
    if (!cached) {
      auto cache = DronePhotoStorageHelper::localCacheFile(documents(), *storagePath);
      if (cache) {
        std::error_code ec;
        fs::copy_file(local, *cache, fs::copy_options::overwrite_existing, ec);
      }
      if (item.droneLayerId) co_await setDroneLayerPath(*item.droneLayerId, *storagePath);
    }
    GardenPhotoItemPatch patch;
    patch.remotePath = *storagePath;
    patch.cloudBytes = photoFileLength(local);
    co_return item.copyWith(patch);
  } catch (const BackendException& e) {
    co_return photoFailure(PhotoFailure::server(e.message()));
  } catch (...) {
    logger().error("Photo manager: drone upload failed", errorText(std::current_exception()));
    co_return photoFailure(PhotoFailure::server(errorText(std::current_exception())));
  }
}

Task<void> GardenPhotoRepositoryImpl::setDroneLayerPath(std::int64_t layerId, std::string storagePath) {
  auto self = shared_from_this();
  TableQuery query = s_.backend->from("garden_layers");
  Json values = Json::object();
  values["subtitle"] = storagePath;
  query.update(std::move(values)).eq("id", layerId);
  (void)co_await query.execute();
  if (!s_.database) co_return;
  auto write = [layerId, storagePath](sqlite::Connection& c) -> db::DbResult<void> {
    auto done = c.execute("UPDATE \"garden_layers\" SET \"subtitle\" = ? WHERE \"id\" = ?", {storagePath, layerId});
    if (!done) return fail(done.error());
    return {};
  };
  auto local = co_await s_.database->connection().write(shared_from_this(), std::move(write));
  if (!local) logger().debug("Photo manager: local drone layer not updated (" + local.error().toString() + ")");
}

Task<Result<GardenPhotoItem, content::Failure>> GardenPhotoRepositoryImpl::removeRemote(GardenPhotoItem item) {
  auto self = shared_from_this();
  GardenPhotoItemPatch clear;
  clear.clearRemote = true;
  if (item.source == GardenPhotoSource::droneImage && item.remotePath) {
    if (!online()) co_return photoFailure(PhotoFailure::server("offline"));
    if (!DronePhotoStorageHelper::isSafeStoragePath(*item.remotePath))
      co_return photoFailure(PhotoFailure::invalidInput("not a safe storage path"));
    try {
      StorageBucket bucket = s_.backend->storage(kNotePhotoBucket);
      std::vector<std::string> paths{*item.remotePath};
      (void)co_await bucket.remove(std::move(paths));
      if (!item.localPath && item.droneLayerId) co_await deleteDroneLayer(*item.droneLayerId);
      co_return item.copyWith(clear);
    } catch (...) {
      co_return photoFailure(PhotoFailure::server(errorText(std::current_exception())));
    }
  }
  if (!item.remotePath || !item.noteId) co_return photoFailure(PhotoFailure::invalidInput("not in the cloud"));
  if (!online()) co_return photoFailure(PhotoFailure::server("offline"));
  if (!s_.notes) co_return photoFailure(PhotoFailure::server("note photo deletions are not available"));
  try {
    co_await s_.notes->deleteNotePhotoByPath(*item.noteId, *item.remotePath);
    db::DbResult<void> local;
    if (item.localPath) local = co_await s_.photos->clearRemote(item.id);
    else local = co_await s_.photos->hardDelete(item.id);
    if (!local) throw ServerException(local.error().toString());
    co_return item.copyWith(clear);
  } catch (const ServerException& e) {
    co_return photoFailure(PhotoFailure::server(e.message()));
  } catch (...) {
    co_return photoFailure(PhotoFailure::server(errorText(std::current_exception())));
  }
}

// ---- the domain interface ----

void GardenPhotoRepositoryImpl::listPhotos(GardenPhotoScope garden,
                                           Completion<Result<std::vector<GardenPhotoItem>, content::Failure>> done) {
  photoAnswer<Result<std::vector<GardenPhotoItem>, content::Failure>>(
      [self = shared_from_this(), garden] { return self->list(garden); }, std::move(done));
}

void GardenPhotoRepositoryImpl::storageUsage(GardenPhotoScope garden, Completion<GardenPhotoStorageUsage> done) {
  photoAnswer<GardenPhotoStorageUsage>([self = shared_from_this(), garden] { return self->usage(garden); }, std::move(done));
}

void GardenPhotoRepositoryImpl::saveToDevice(GardenPhotoItem item, Completion<Result<GardenPhotoItem, content::Failure>> done) {
  photoAnswer<Result<GardenPhotoItem, content::Failure>>([self = shared_from_this(), item] { return self->save(item); },
                                                         std::move(done));
}

void GardenPhotoRepositoryImpl::deleteFromDevice(GardenPhotoItem item,
                                                 Completion<Result<std::optional<GardenPhotoItem>, content::Failure>> done) {
  photoAnswer<Result<std::optional<GardenPhotoItem>, content::Failure>>(
      [self = shared_from_this(), item] { return self->removeLocal(item); }, std::move(done));
}

void GardenPhotoRepositoryImpl::uploadToCloud(GardenPhotoItem item, GardenPhotoScope garden,
                                              Completion<Result<GardenPhotoItem, content::Failure>> done) {
  photoAnswer<Result<GardenPhotoItem, content::Failure>>(
      [self = shared_from_this(), item, garden] { return self->upload(item, garden); }, std::move(done));
}

void GardenPhotoRepositoryImpl::deleteFromCloud(GardenPhotoItem item,
                                                Completion<Result<GardenPhotoItem, content::Failure>> done) {
  photoAnswer<Result<GardenPhotoItem, content::Failure>>([self = shared_from_this(), item] { return self->removeRemote(item); },
                                                         std::move(done));
}

}  // namespace grv

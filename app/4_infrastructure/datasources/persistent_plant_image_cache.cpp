#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"

#include <QString>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "app/4_infrastructure/datasources/picture_check.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_folder.h"

namespace grv {

namespace fs = std::filesystem;

namespace {

// What the disk holds for one slot before a download is considered.
struct StoredPlantPicture {
  bool createdDirectory = false;
  bool exists = false;
  bool discarded = false;             // a stored file that was no picture, removed with its metadata
  std::optional<std::string> source;  // the metadata's "sourceUrl"; none when unreadable or absent
};

fs::path plantPictureFile(const fs::path& directory, const std::string& slot) { return directory / (slot + ".webp"); }
fs::path plantPictureMetaFile(const fs::path& directory, const std::string& slot) {
  return directory / ("meta_" + slot + ".json");
}

// Never fails: anything unusable counts as no stored source.
std::optional<std::string> readPlantPictureSource(const fs::path& directory, const std::string& slot) {
  try {
    auto text = readFileIfPresent(plantPictureMetaFile(directory, slot));
    if (!text || !*text) return std::nullopt;
    auto meta = parseJson(**text);
    if (!meta || !meta->is_object()) return std::nullopt;
    auto source = meta->find("sourceUrl");
    if (source == meta->end() || !source->is_string()) return std::nullopt;
    return source->get<std::string>();
  } catch (...) {
    return std::nullopt;
  }
}

// Runs on the background executor; throws when the folder cannot be made.
StoredPlantPicture inspectStoredPlantPicture(const fs::path& directory, const std::string& slot) {
  StoredPlantPicture stored;
  if (!fs::is_directory(directory)) {
    fs::create_directories(directory);
    stored.createdDirectory = true;
  }
  const fs::path file = plantPictureFile(directory, slot);
  stored.exists = fs::exists(file);
  if (stored.exists && !isReadablePictureFile(file)) {
    // Its metadata goes with it, so the slot counts as empty and is fetched again.
    fs::remove(file);
    fs::remove(plantPictureMetaFile(directory, slot));
    stored.exists = false;
    stored.discarded = true;
  }
  if (stored.exists) stored.source = readPlantPictureSource(directory, slot);
  return stored;
}

struct PlantPictureStoreOutcome {
  bool picture = true;                  // false: the body was no picture and nothing was written
  std::optional<std::string> metaError;  // the metadata's write error, if any
};

// Runs on the background executor: checks that the body is a picture, then writes it
// (atomically; throws when it cannot be written) and its metadata.
PlantPictureStoreOutcome storePlantPicture(const fs::path& directory, const std::string& slot, const QByteArray& body,
                                           const std::string& sourceUrl, const std::string& downloadedAt) {
  PlantPictureStoreOutcome outcome;
  if (!isReadablePicture(body)) {
    outcome.picture = false;
    return outcome;
  }
  const auto written = writeFileAtomically(plantPictureFile(directory, slot),
                                           std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
  if (!written) throw std::runtime_error("Cannot write plant picture: " + written.error());
  Json meta = Json::object();
  meta["lastUpdated"] = downloadedAt;
  meta["sourceUrl"] = sourceUrl;
  const auto metaWritten = writeFileAtomically(plantPictureMetaFile(directory, slot), toJsonText(meta));
  if (!metaWritten) outcome.metaError = metaWritten.error();
  return outcome;
}

// Server trouble, time-outs and rate limits pass by themselves: they are not reported.
bool isTransientPictureStatus(int status) { return status >= 500 || status == 408 || status == 429; }

// The local time as ISO 8601 text without zone designator.
std::string localIsoNow() {
  std::string text = DateTime::now().toIso8601String();
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  return text;
}

struct PruneOutcome {
  int count = 0;
  std::uintmax_t bytes = 0;
  bool ran = false;
};

// Runs on the background executor.
PruneOutcome pruneLegacyPlantPictures(const fs::path& root, std::int64_t cutoffMicros, const std::string& now) {
  PruneOutcome outcome;
  if (!fs::is_directory(root) || fs::exists(root / PersistentPlantImageCache::kPruneMarker)) return outcome;
  outcome.ran = true;
  // Links are not followed: the pruning never reaches beyond the cache folder.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::directory_entry& entry = *it;
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (PersistentPlantImageCache::isThumbnailSlotFile(name)) continue;
    const bool picture = name.ends_with(".webp");
    const bool meta = name.starts_with("meta") && name.ends_with(".json");
    if (!picture && !meta) continue;
    const auto modified = std::chrono::file_clock::to_sys(entry.last_write_time());
    const auto modifiedMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(modified.time_since_epoch()).count();
    if (modifiedMicros >= cutoffMicros) continue;
    const std::uintmax_t size = entry.file_size();
    if (fs::remove(entry.path())) {
      outcome.bytes += size;
      ++outcome.count;
    }
  }
  const auto marked = writeFileAtomically(root / PersistentPlantImageCache::kPruneMarker, now);
  if (!marked) throw std::runtime_error("Cannot write the prune marker: " + marked.error());
  return outcome;
}

}  // namespace

PersistentPlantImageCache::PersistentPlantImageCache(fs::path root, std::shared_ptr<HttpClient> http,
                                                     BackgroundExecutor executor)
    : root_(std::move(root)), http_(std::move(http)), executor_(executor) {}

fs::path PersistentPlantImageCache::defaultRoot() { return appDataFolder() / std::string(kRootName); }

bool PersistentPlantImageCache::isCacheablePlantId(std::string_view plantId) {
  if (plantId.empty() || plantId.size() > 19) return false;
  for (char c : plantId)
    if (c < '0' || c > '9') return false;
  return true;
}

bool PersistentPlantImageCache::isCacheableSlot(std::string_view slot) {
  if (slot.empty() || slot.size() > 120) return false;
  for (char c : slot) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-';
    if (!allowed) return false;
  }
  return true;
}

bool PersistentPlantImageCache::isThumbnailSlotFile(std::string_view baseName) {
  std::string_view stem;
  if (baseName.ends_with(".webp")) {
    stem = baseName.substr(0, baseName.size() - 5);
  } else if (baseName.ends_with(".json")) {
    stem = baseName.substr(0, baseName.size() - 5);
  } else {
    return false;
  }
  std::size_t digits = 0;
  while (digits < stem.size() && stem[stem.size() - 1 - digits] >= '0' && stem[stem.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0) return false;
  return stem.substr(0, stem.size() - digits).ends_with("_t");
}

std::string PersistentPlantImageCache::withoutQuery(std::string_view url) {
  return std::string(url.substr(0, url.find('?')));
}

std::string PersistentPlantImageCache::redactUrl(const QUrl& url) { return redactedUrl(url); }

std::string PersistentPlantImageCache::redactUrl(std::string_view url) {
  // Cut before parsing too, so that nothing of a query reaches a log even when the text is no URL.
  std::string head = withoutQuery(url);
  head = head.substr(0, head.find('#'));
  return redactedUrl(QUrl(QString::fromStdString(head)));
}

std::string PersistentPlantImageCache::bodySnippet(const HttpResponse& response) {
  const std::string contentType = response.header("content-type").value_or("");
  const QString type = QString::fromStdString(contentType).toLower();
  if (!type.contains("json") && !type.contains("text") && !type.contains("xml")) {
    return "<" + std::to_string(response.body.size()) + " bytes, " + contentType + ">";
  }
  QString text = QString::fromUtf8(response.body).simplified();
  constexpr qsizetype kLimit = 200;
  if (text.size() <= kLimit) return text.toStdString();
  qsizetype cut = kLimit;
  if (text.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
  return text.left(cut).toStdString() + "…";
}

Task<std::optional<fs::path>> PersistentPlantImageCache::getOrDownloadPriorityImage(std::string imageUrl,
                                                                                    std::string plantId,
                                                                                    std::string slot, bool optional) {
  if (imageUrl.empty()) co_return std::nullopt;
  const QUrl url(QString::fromStdString(imageUrl));
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    logger().debug("Invalid imageUrl -> skipping download: " + redactUrl(std::string_view(imageUrl)));
    co_return std::nullopt;
  }
  if (!isCacheablePlantId(plantId) || !isCacheableSlot(slot)) {
    logger().debug("Plant picture not cached: the plant id must be decimal digits and the slot letters, digits, "
                   "\"_\" or \"-\" (" + redactUrl(url) + ")");
    co_return std::nullopt;
  }
  auto self = shared_from_this();  // alive until the download and the writes are done
  try {
    co_return co_await self->fetch(std::move(imageUrl), std::move(plantId), std::move(slot), optional);
  } catch (...) {
    logger().error("Persistent image cache error", describeException(std::current_exception()), currentStackTrace());
  }
  co_return std::nullopt;
}

Task<std::optional<fs::path>> PersistentPlantImageCache::fetch(std::string imageUrl, std::string plantId,
                                                               std::string slot, bool optional) {
  const fs::path directory = root_ / plantId;
  auto inspect = [directory, slot] { return inspectStoredPlantPicture(directory, slot); };
  const StoredPlantPicture stored = co_await executor_.run(std::move(inspect));
  if (stored.createdDirectory) logger().debug("Created plant image directory for " + plantId);
  if (stored.discarded) logger().info("Stored plant picture " + plantId + "/" + slot + " was no picture; fetching it again");

  const fs::path file = plantPictureFile(directory, slot);
  if (stored.exists && (!stored.source || withoutQuery(*stored.source) == withoutQuery(imageUrl))) {
    logger().debug("Loaded plant image from disk: " + file.string());
    co_return file;
  }

  const std::string shownUrl = redactUrl(std::string_view(imageUrl));
  logger().debug("Image URL: " + shownUrl);
  HttpRequest request;
  request.url = QUrl(QString::fromStdString(imageUrl));
  request.maxBodyBytes = kPictureBodyLimit;
  const HttpResponse response = co_await http_->send(std::move(request));

  if (response.status == 200) {
    auto store = [directory, slot, body = response.body, imageUrl, now = localIsoNow()] {
      return storePlantPicture(directory, slot, body, imageUrl, now);
    };
    const PlantPictureStoreOutcome outcome = co_await executor_.run(std::move(store));
    if (outcome.picture) {
      if (outcome.metaError)
        logger().debug("Cannot write the metadata of plant picture " + file.string() + ": " + *outcome.metaError);
      co_return file;
    }
  }

  Json record = Json::object();
  record["status"] = response.status;
  record["plantId"] = plantId;
  record["slot"] = slot;
  record["url"] = shownUrl;
  record["contentType"] = response.header("content-type").value_or("");
  record["body"] = bodySnippet(response);
  if (response.status == 200) {
    // A page of a captive portal or a broken server: reported like a missing picture.
    record["problem"] = "no picture";
  }
  if (!isTransientPictureStatus(response.status)) {
    if (optional) {
      logger().debug("Optional plant image not available: " + toJsonText(record));
    } else {
      logger().error("Failed to download plant image", toJsonText(record));
    }
  }
  if (stored.exists) co_return file;
  co_return std::nullopt;
}

Task<void> PersistentPlantImageCache::pruneLegacyOriginals(DateTime cutoff) {
  auto self = shared_from_this();
  try {
    auto prune = [root = self->root_, cutoffMicros = cutoff.microsecondsSinceEpoch(), now = localIsoNow()] {
      return pruneLegacyPlantPictures(root, cutoffMicros, now);
    };
    const PruneOutcome outcome = co_await self->executor_.run(std::move(prune));
    if (outcome.ran) {
      char megabytes[32];
      std::snprintf(megabytes, sizeof megabytes, "%.1f", static_cast<double>(outcome.bytes) / 1024.0 / 1024.0);
      logger().debug("Pruned " + std::to_string(outcome.count) + " legacy plant image files (" + megabytes + " MB)");
    }
  } catch (...) {
    logger().debug("Pruning legacy plant images failed: " + describeException(std::current_exception()));
  }
}

}  // namespace grv

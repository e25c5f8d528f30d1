#pragma once
// PersistentPlantImageCache: downloaded plant pictures kept on disk, so that they survive
// restarts and show offline.
//
// Layout, all under one root ("plant_images" in the data folder):
//   <plant id>/<slot>.webp        the HTTP body as received (JPEG, PNG or WebP; readers decode
//                                 by content, the extension is always ".webp")
//   <plant id>/meta_<slot>.json   {"lastUpdated": local ISO time, "sourceUrl": the full address}
//   .pruned_originals_v1          marks that the one-time removal of full-size pictures ran
// A slot names a picture of a plant: "priority", a picture kind ("fruit", "g_leaf"), "variety_"
// and a variety slug; a thumbnail of a slot is the slot followed by "_t" and its width
// ("priority_t400"). Only a plant id of decimal digits and a slot of letters, digits, "_" and
// "-" is cached, so nothing is ever written outside the root.
//
// Only a body that reads as a picture (picture_check.h) is stored: any other 200 answer (a page
// of a captive portal) is reported like a failed download and leaves the slot as it was. A
// stored file that does not read as a picture is removed with its metadata and downloaded again.
// A stored picture is current when it has no readable metadata, or when its source address
// equals the requested one up to the query (signed addresses that differ only in their token
// reuse the file). Otherwise it is downloaded again with one GET; until that works the stored
// picture is the answer. The file work (directories, existence and picture checks, metadata,
// writes) runs on the background executor, the download on the loop; nothing blocks the loop.
//
// Errors never reach the caller: the answer is then no file. A failed status, or a 200 answer
// that is no picture (marked "problem": "no picture"), is logged with its code, plant, slot,
// address, content type and a snippet of the body: server trouble (5xx, 408, 429) not at all,
// pictures that may be missing (thumbnails) at debug level, others as the error "Failed to
// download plant image". Log lines never carry an address's query (it holds the signing token)
// nor its user information.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/background_executor.h"
#include "platform/async/task.h"
#include "platform/time/date_time.h"

class QUrl;

namespace grv {

class HttpClient;
struct HttpResponse;

class PersistentPlantImageCache : public std::enable_shared_from_this<PersistentPlantImageCache> {
 public:
  static constexpr std::string_view kRootName = "plant_images";
  static constexpr std::string_view kPruneMarker = ".pruned_originals_v1";

  // `root` is the cache folder (created on the first download); downloads go through `http`.
  PersistentPlantImageCache(std::filesystem::path root, std::shared_ptr<HttpClient> http,
                            BackgroundExecutor executor = BackgroundExecutor());

  // "<data folder>/plant_images".
  static std::filesystem::path defaultRoot();
  const std::filesystem::path& root() const { return root_; }

  // The local file of the picture at `imageUrl` for the plant and slot, downloaded when it is
  // missing or its source changed; nothing when there is no picture. `optional` marks pictures
  // that may legitimately be missing (thumbnails): their failures are not reported as errors.
  Task<std::optional<std::filesystem::path>> getOrDownloadPriorityImage(std::string imageUrl, std::string plantId,
                                                                        std::string slot, bool optional = false);

  // Once per installation: deletes the full-size pictures and their metadata (every ".webp" and
  // "meta*.json" that is not a thumbnail slot's) last changed before `cutoff`, then leaves the
  // marker. Files written during this run (after the cut-off) survive. Failures are logged.
  Task<void> pruneLegacyOriginals(DateTime cutoff);

  // ---- rules, for the views and tests ----
  static bool isCacheablePlantId(std::string_view plantId);
  static bool isCacheableSlot(std::string_view slot);
  // A thumbnail slot's picture or metadata file: base name ending in "_t<digits>.webp" or ".json".
  static bool isThumbnailSlotFile(std::string_view baseName);
  // The text before the first "?", or the whole text.
  static std::string withoutQuery(std::string_view url);
  // The address as logs show it: without query, fragment and user information.
  static std::string redactUrl(const QUrl& url);
  static std::string redactUrl(std::string_view url);
  // A text body (content type with json, text or xml) with white space collapsed, cut to 200
  // characters and "…"; "<N bytes, type>" for any other body.
  static std::string bodySnippet(const HttpResponse& response);

 private:
  Task<std::optional<std::filesystem::path>> fetch(std::string imageUrl, std::string plantId, std::string slot,
                                                   bool optional);

  std::filesystem::path root_;
  std::shared_ptr<HttpClient> http_;
  BackgroundExecutor executor_;
};

}  // namespace grv

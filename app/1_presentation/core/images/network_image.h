#pragma once
// Pictures from web addresses for the image views: fetched through one HTTP client and decoded
// off the loop at the size they are shown. A picture that decoded is kept on disk (the cache
// folder's "image_cache", one file per address, see DiskTileStore) and answered from there
// without the network for up to a day; an answer that does not decode (a page of a captive
// portal) is never kept. A kept copy that does not decode is removed and the picture fetched
// again; an older copy is the answer when the network gives no picture. An answer with
// "Cache-Control: no-store" is not kept.
#include <QImage>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/1_presentation/core/images/decode_hints.h"
#include "platform/async/task.h"

namespace grv {

class HttpClient;

inline constexpr std::string_view kNetworkImageFolderName = "image_cache";
inline constexpr std::chrono::hours kNetworkImageMaxAge{24};

// The image views' client: the one set last, else one made on first use (then with the on-disk
// cache in the per-user cache folder).
std::shared_ptr<HttpClient> networkImageClient();
// Replaces the image views' client (tests: a client on a fake scheduler) and keeps pictures in
// `cacheFolder` (none: not on disk); the kept copies' age is measured on the client's scheduler.
// nullptr makes the default one again on the next use.
void setNetworkImageClient(std::shared_ptr<HttpClient> client,
                           std::optional<std::filesystem::path> cacheFolder = std::nullopt);

// Fetches and decodes the picture at `address` no larger than `hints` (the kept copy while it is
// younger than a day). Without a usable kept copy it throws std::runtime_error "HTTP <status>"
// for an answer other than 2xx, "not a picture" for bytes that do not decode, and the client's
// HttpException when no answer came.
Task<QImage> fetchNetworkImage(std::string address, DecodeHints hints);

// Decodes picture bytes no larger than `hints` on the background executor; a null image when they
// are no picture.
Task<QImage> decodePictureBytes(QByteArray bytes, DecodeHints hints);

}  // namespace grv

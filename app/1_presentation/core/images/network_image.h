#pragma once
// Pictures from web addresses for the image views: fetched through one HTTP client whose on-disk
// response cache (the cache folder's "image_cache", keyed by the address) answers a picture seen
// before without the network, and decoded off the loop at the size they are shown.
#include <QImage>
#include <memory>
#include <string>

#include "app/1_presentation/core/images/decode_hints.h"
#include "platform/async/task.h"

namespace grv {

class HttpClient;

// The image views' client: the one set last, else one made on first use with the on-disk cache.
std::shared_ptr<HttpClient> networkImageClient();
// Replaces the image views' client (tests: a client on a fake scheduler); nullptr makes the
// default one again on the next use.
void setNetworkImageClient(std::shared_ptr<HttpClient> client);

// Fetches and decodes the picture at `address` no larger than `hints`. Throws
// std::runtime_error "HTTP <status>" for an answer other than 2xx, "not a picture" for bytes
// that do not decode, and the client's HttpException when no answer came.
Task<QImage> fetchNetworkImage(std::string address, DecodeHints hints);

// Decodes picture bytes no larger than `hints` on the background executor; a null image when they
// are no picture.
Task<QImage> decodePictureBytes(QByteArray bytes, DecodeHints hints);

}  // namespace grv

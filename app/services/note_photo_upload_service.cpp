#include "app/services/note_photo_upload_service.h"

#include <algorithm>

#include "app/utils/sanitize_file_name.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

// "20240501T093015": the UTC time in ISO form without "-", ":" and the fraction.
std::string notePhotoTimeStamp() {
  std::string iso = DateTime::now().toUtc().toIso8601String();
  std::erase_if(iso, [](char c) { return c == '-' || c == ':'; });
  if (const auto dot = iso.find('.'); dot != std::string::npos) iso.resize(dot);
  return iso;
}

}  // namespace

std::string generateNotePhotoPath(std::int64_t gardenId, const std::optional<std::string>& gardenPlantId,
                                  const std::optional<std::string>& latinName,
                                  const std::optional<std::string>& variant, const std::string& gardenName,
                                  const std::string& userId) {
  const std::string stamp = notePhotoTimeStamp();
  const std::string garden = userId + "/garden" + std::to_string(gardenId);
  if (latinName) {
    const std::string latin = sanitizeFileName(*latinName);
    return garden + "/gp" + gardenPlantId.value_or("null") + "-" + latin + "/" + latin + "-" +
           sanitizeFileName(variant.value_or("")) + "_" + stamp + ".jpg";
  }
  return garden + "/" + sanitizeFileName(gardenName) + "_" + stamp + ".jpg";
}

Task<std::optional<std::string>> NotePhotoUploadService::uploadNotePhoto(QByteArray bytes, NotePhotoUploadMeta meta,
                                                                          std::string userId) {
  const std::string path =
      generateNotePhotoPath(meta.gardenId, meta.gardenPlantId, meta.latinName, meta.variant, meta.gardenName, userId);
  std::exception_ptr failure;
  try {
    UploadOptions options;
    options.cacheControl = "3600";
    options.upsert = false;
    options.contentType = "image/jpeg";
    (void)co_await backend_->storage("note-photo").upload(path, std::move(bytes), std::move(options));
    co_return path;
  } catch (...) {
    failure = std::current_exception();
  }
  logger().error("PhotoUploadService: Upload failed, " + describeException(failure));
  co_return std::nullopt;
}

}  // namespace grv

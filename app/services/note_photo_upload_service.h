#pragma once
// Note photos in the backend's storage: the readable path of a photo (built from the user, the
// garden and the plant) and the upload of its compressed JPEG bytes to the bucket "note-photo".
#include <QByteArray>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"

namespace grv {

class BackendClient;

// Where an uploaded photo belongs.
struct NotePhotoUploadMeta {
  std::int64_t gardenId = 0;                  // 0 when the note has no known garden
  std::string gardenName = "Unknown Garden";  // when the note has no known garden
  std::optional<std::string> gardenPlantId;
  std::optional<std::string> latinName;  // the garden plant's species
  std::optional<std::string> variant;    // the garden plant's variety text
  bool operator==(const NotePhotoUploadMeta&) const = default;
};

// The object name of a note photo in its bucket, stamped with the current UTC time
// ("20240501T093015"). With a Latin name (an empty one too):
//   <user>/garden<garden>/gp<garden plant>-<latin>/<latin>-<variant>_<stamp>.jpg
// without one:
//   <user>/garden<garden>/<garden name>_<stamp>.jpg
// Names and variants are in file-name form (sanitizeFileName); an absent variant is empty.
std::string generateNotePhotoPath(std::int64_t gardenId, const std::optional<std::string>& gardenPlantId,
                                  const std::optional<std::string>& latinName,
                                  const std::optional<std::string>& variant, const std::string& gardenName,
                                  const std::string& userId);

class NotePhotoUploadService {
 public:
  explicit NotePhotoUploadService(std::shared_ptr<BackendClient> backend) : backend_(std::move(backend)) {}

  // Uploads the JPEG bytes under the photo's path (never replacing an object) and gives the path;
  // nothing when the upload failed, which is logged as an error.
  Task<std::optional<std::string>> uploadNotePhoto(QByteArray bytes, NotePhotoUploadMeta meta, std::string userId);

 private:
  std::shared_ptr<BackendClient> backend_;
};

}  // namespace grv

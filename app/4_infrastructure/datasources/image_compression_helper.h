#pragma once
// ImageCompressionHelper: re-encodes a photo as a JPEG that fits a target size and a maximum
// side before it is uploaded. All decoding, scaling and encoding runs on the BackgroundExecutor.
// Each compression writes one new file "<uuid>.jpg" into the temporary upload folder
// ("pending_uploads" in the data folder unless given); files older than 24 h there are pruned
// once per process run.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/async/task.h"

namespace grv {

struct ImageCompressionOptions {
  int minWidth = 300;
  int minHeight = 300;
  std::filesystem::path folder;  // empty: the temporary upload folder
};

class ImageCompressionHelper {
 public:
  // The compressed file, or none when no step fits. Steps: a copy when maxSide >= 2000 and the
  // source already fits; JPEG qualities 90 down to 24 (step 6) at maxSide; sides of 85 % each
  // step at quality 70 while not below the minimums; 600 px at quality 10, accepted up to twice
  // the target. A missing source throws.
  static Task<std::optional<std::filesystem::path>> compressImage(std::string sourcePath, int maxSide, int targetKB,
                                                                  ImageCompressionOptions options);
  static Task<std::optional<std::filesystem::path>> compressImage(std::string sourcePath, int maxSide, int targetKB);
  // Deletes the file when it exists.
  static Task<void> deleteTempFile(std::string path);
  static std::filesystem::path pendingUploadFolder();
};

}  // namespace grv

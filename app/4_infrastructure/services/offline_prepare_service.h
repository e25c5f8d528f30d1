#pragma once
// OfflinePrepareService: makes one garden's note photos available offline. prepareGarden reads
// the photos of the garden's notes that the backend holds but this device has no file of
// (NotePhotoLocalDataSource::rowsNeedingCacheForGarden) and fetches them one at a time: a signed
// address of bucket "note-photo" (valid 1 h), an HTTP GET abandoned after 15 s, the body written
// whole and atomically (fsync, on the BackgroundExecutor) into "note_photos" of the documents
// folder, the file recorded as the photo's local path. A failing photo is counted and the walk
// goes on; after every photo the running totals are sent. cancel() stops the walk before its
// next photo; photos stored so far keep their local copy. The locator makes one per request.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/async/stream.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class HttpClient;
class NotePhotoLocalDataSource;

struct OfflinePrepareProgress {
  int total = 0;   // photos to fetch in this run
  int done = 0;    // fetched and stored
  int failed = 0;  // skipped or failed
  std::int64_t bytes = 0;  // size of the stored photos
  bool operator==(const OfflinePrepareProgress&) const = default;
};

// The file name of a photo downloaded for offline use: the photo id in file-name form, then the
// remote path's extension when it is 1 to 5 letters or digits, else ".jpg". Empty when the id
// gives no file name. The name never leaves its folder.
std::string offlinePhotoFileName(const std::string& photoId, const std::string& remotePath);

class OfflinePrepareService : public std::enable_shared_from_this<OfflinePrepareService> {
 public:
  static constexpr int kSignedUrlSeconds = 3600;
  static constexpr auto kFetchTimeout = std::chrono::seconds(15);

  OfflinePrepareService(std::shared_ptr<NotePhotoLocalDataSource> photos, std::shared_ptr<BackendClient> backend,
                        std::shared_ptr<HttpClient> http, std::filesystem::path documents);

  // The progress of one run, starting when listened to: one value (0, 0, 0, 0) when nothing needs
  // fetching, else one value per photo; then done. A garden id that is no number, or a local
  // store that cannot be read, ends the stream with an error. A listener that cancels stops the
  // walk after the photo under way. One run at a time: a new call ends the previous run's walk
  // before its next photo.
  Stream<OfflinePrepareProgress> prepareGarden(std::string gardenId);
  // Stops the running walk before its next photo (no further value).
  void cancel();

  std::filesystem::path folder() const;

 private:
  struct Run;
  struct FetchOutcome {
    bool stored = false;
    std::int64_t bytes = 0;
  };
  Task<void> walk(std::shared_ptr<Run> run, std::string gardenId);
  Task<FetchOutcome> fetchOne(std::string photoId, std::string remotePath);

  std::shared_ptr<NotePhotoLocalDataSource> photos_;
  std::shared_ptr<BackendClient> backend_;
  std::shared_ptr<HttpClient> http_;
  std::filesystem::path documents_;
  std::shared_ptr<Run> run_;
};

}  // namespace grv

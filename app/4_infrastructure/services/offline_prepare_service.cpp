#include "app/4_infrastructure/services/offline_prepare_service.h"

#include <QUrl>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "app/4_infrastructure/datasources/drone_photo_storage_helper.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/utils/sanitize_file_name.h"
#include "platform/async/background_executor.h"
#include "platform/backend/backend_client.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"

namespace grv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOfflinePhotoBucket = "note-photo";

// The extension of a storage path's last segment, without its dot ("" when it has none).
std::string offlineRemoteExtension(const std::string& remotePath) {
  const auto slash = remotePath.find_last_of('/');
  const std::string last = slash == std::string::npos ? remotePath : remotePath.substr(slash + 1);
  const auto dot = last.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return {};
  return last.substr(dot + 1);
}

bool offlineExtensionUsable(const std::string& extension) {
  if (extension.empty() || extension.size() > 5) return false;
  for (const char c : extension)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string offlinePhotoFileName(const std::string& photoId, const std::string& remotePath) {
  const std::string name = sanitizeFileName(photoId);
  if (name.empty()) return {};
  const std::string extension = offlineRemoteExtension(remotePath);
  return name + "." + (offlineExtensionUsable(extension) ? extension : std::string("jpg"));
}

struct OfflinePrepareService::Run {
  StreamController<OfflinePrepareProgress> progress;
  bool cancelled = false;     // cancel(), or a newer run
  bool listenerGone = false;  // the listener cancelled its subscription
  bool started = false;
};

OfflinePrepareService::OfflinePrepareService(std::shared_ptr<NotePhotoLocalDataSource> photos,
                                             std::shared_ptr<BackendClient> backend, std::shared_ptr<HttpClient> http,
                                             fs::path documents)
    : photos_(std::move(photos)), backend_(std::move(backend)), http_(std::move(http)), documents_(std::move(documents)) {}

fs::path OfflinePrepareService::folder() const { return documents_ / kNotePhotosFolder; }

void OfflinePrepareService::cancel() {
  if (run_) run_->cancelled = true;
}

Stream<OfflinePrepareProgress> OfflinePrepareService::prepareGarden(std::string gardenId) {
  if (run_) run_->cancelled = true;
  auto run = std::make_shared<Run>();
  run_ = run;
  std::weak_ptr<Run> weakRun = run;
  std::weak_ptr<OfflinePrepareService> weakSelf = weak_from_this();
  run->progress.setOnListen([weakRun, weakSelf, gardenId] {
    auto self = weakSelf.lock();
    auto r = weakRun.lock();
    if (!r || r->started) return;
    r->started = true;
    if (!self) {
      r->progress.close();
      return;
    }
    spawnFn([self, r, gardenId]() -> Task<void> { co_await self->walk(r, gardenId); });
  });
  run->progress.setOnCancel([weakRun] {
    if (auto r = weakRun.lock()) r->listenerGone = true;
  });
  return run->progress.stream();
}

Task<void> OfflinePrepareService::walk(std::shared_ptr<Run> run, std::string gardenId) {
  std::int64_t id = 0;
  const auto parsed = std::from_chars(gardenId.data(), gardenId.data() + gardenId.size(), id);
  if (parsed.ec != std::errc() || parsed.ptr != gardenId.data() + gardenId.size()) {
    run->progress.addError(std::make_exception_ptr(std::invalid_argument("OfflinePrepare: not a garden id: " + gardenId)));
    run->progress.close();
    co_return;
  }
  auto rows = co_await photos_->rowsNeedingCacheForGarden(id);
  if (!rows) {
    run->progress.addError(std::make_exception_ptr(std::runtime_error("OfflinePrepare: " + rows.error().toString())));
    run->progress.close();
    co_return;
  }
  OfflinePrepareProgress totals;
  totals.total = static_cast<int>(rows->size());
  if (rows->empty()) {
    run->progress.add(totals);
    run->progress.close();
    co_return;
  }
  for (const auto& row : *rows) {
    if (run->cancelled) break;
    const std::string remotePath = row.remotePath.value_or(std::string());
    FetchOutcome outcome;
    if (!remotePath.empty()) outcome = co_await fetchOne(row.id, remotePath);
    if (outcome.stored) {
      ++totals.done;
      totals.bytes += outcome.bytes;
    } else {
      ++totals.failed;
    }
    const OfflinePrepareProgress sent = totals;
    run->progress.add(sent);
    if (run->listenerGone) break;
  }
  run->progress.close();
}

Task<OfflinePrepareService::FetchOutcome> OfflinePrepareService::fetchOne(std::string photoId, std::string remotePath) {
  FetchOutcome outcome;
  try {
    const std::string name = offlinePhotoFileName(photoId, remotePath);
    if (name.empty()) throw std::invalid_argument("the photo id gives no file name");
    const std::string signedUrl = co_await backend_->storage(kOfflinePhotoBucket).createSignedUrl(remotePath, kSignedUrlSeconds);
    HttpRequest request;
    request.url = QUrl(QString::fromStdString(signedUrl));
    request.timeout = kFetchTimeout;
    request.maxBodyBytes = kPictureBodyLimit;
    const HttpResponse response = co_await http_->send(std::move(request));
    if (response.status != 200) {
      logger().debug("OfflinePrepare: HTTP " + std::to_string(response.status) + " " + photoId);
      co_return outcome;
    }
    const fs::path file = folder() / name;
    auto write = [file, body = response.body]() -> std::string {
      auto written = writeFileAtomically(file, std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
      return written ? std::string() : written.error();
    };
    BackgroundExecutor executor;
    const std::string problem = co_await executor.run(std::move(write));
    if (!problem.empty()) throw std::runtime_error(problem);
    auto recorded = co_await photos_->setLocalPath(photoId, file.string());
    if (!recorded) throw std::runtime_error(recorded.error().toString());
    outcome.stored = true;
    outcome.bytes = response.body.size();
  } catch (const std::exception& e) {
    logger().debug("OfflinePrepare failed for " + photoId + ": " + e.what());
  }
  co_return outcome;
}

}  // namespace grv

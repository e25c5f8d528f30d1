#include "app/1_presentation/core/images/note_photo_image.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "app/1_presentation/core/images/network_image.h"
#include "app/1_presentation/core/images/safe_image.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "app/4_infrastructure/services/offline_prepare_service.h"
#include "app/core/supabase_client.h"
#include "app/utils/sanitize_file_name.h"
#include "platform/async/background_executor.h"
#include "platform/di/service_locator.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"
#include "platform/prefs/atomic_file.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr const char* kNotePhotoBucket = "note-photo";
constexpr int kNotePhotoSignedSeconds = 3600;

std::string trimmedNotePhotoText(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string flagText(bool value) { return value ? "true" : "false"; }

// The storage path's address: a signed one, else the public one, else none.
Task<std::optional<std::string>> notePhotoRemoteUrl(std::shared_ptr<BackendClient> backend, std::string photoId,
                                                    std::string storagePath) {
  if (!backend) co_return std::nullopt;
  std::string failure;
  try {
    std::string signedUrl = co_await backend->storage(kNotePhotoBucket).createSignedUrl(storagePath, kNotePhotoSignedSeconds);
    co_return signedUrl;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  logger().info("NotePhotoImage: signed URL failed for " + photoId + ", using public URL: " + failure);
  try {
    co_return backend->storage(kNotePhotoBucket).publicUrl(storagePath);
  } catch (const std::exception& e) {
    logger().warning("NotePhotoImage: public URL failed for " + photoId + ": " + e.what());
  }
  co_return std::nullopt;
}

QImage readNotePhotoFile(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  DecodeHints hints;
  hints.width = 2048;
  return readPictureAt(reader, hints);
}

}  // namespace

NotePhotoServices NotePhotoServices::resolved() const {
  NotePhotoServices out = *this;
  if (!out.photos && sl().isRegistered<NotePhotoLocalDataSource>()) out.photos = sl().get<NotePhotoLocalDataSource>();
  if (!out.storage && sl().isRegistered<PhotoStorageService>()) out.storage = sl().get<PhotoStorageService>();
  if (!out.backend && hasSupabaseClient()) out.backend = supabaseClient();
  return out;
}

std::optional<std::string> notePhotoBucketPath(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string path = trimmedNotePhotoText(*text);
  if (path.empty() || path.starts_with("file:") || std::filesystem::path(path).is_absolute()) return std::nullopt;
  return path;
}

Task<std::optional<std::string>> warmNotePhotoCache(NotePhotoServices services, std::string photoId, std::string storagePath,
                                                    std::string address) {
  std::string failure;
  try {
    if (!services.photos || !services.storage) throw std::runtime_error("no local photo store");
    const std::string name = offlinePhotoFileName(photoId, storagePath);
    if (name.empty()) throw std::runtime_error("the photo id gives no file name");
    HttpRequest request;
    request.url = QUrl(QString::fromStdString(address));
    request.maxBodyBytes = kPictureBodyLimit;
    auto client = networkImageClient();
    const HttpResponse response = co_await client->send(std::move(request));
    if (response.status != 200) {
      logger().info("NotePhotoImage cache-warm: HTTP " + std::to_string(response.status) + " for " + photoId);
      co_return std::nullopt;
    }
    const std::filesystem::path file = services.storage->folder() / name;
    const QByteArray bytes = response.body;
    auto write = [file, bytes]() -> std::string {
      std::filesystem::create_directories(file.parent_path());
      // Written to a temporary file and renamed: an interrupted write leaves no partial photo.
      auto written = writeFileAtomically(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      if (!written) throw std::runtime_error(written.error());
      return file.string();
    };
    BackgroundExecutor pool;
    std::string path = co_await pool.run(std::move(write));
    auto stored = co_await services.photos->setLocalPath(photoId, path);
    if (!stored) throw std::runtime_error(stored.error().message);
    char size[32];
    std::snprintf(size, sizeof size, "%.1f", static_cast<double>(bytes.size()) / 1024.0);
    logger().info("NotePhotoImage: cached remote photo " + photoId + " locally (" + size + "KB)");
    co_return path;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  logger().warning("NotePhotoImage cache-warm failed for " + photoId + ": " + failure);
  co_return std::nullopt;
}

Task<NotePhotoSource> resolveNotePhotoSource(NotePhotoServices services, std::string photoId,
                                             std::optional<std::string> fallbackPath) {
  std::optional<db::NotePhotoRow> row;
  if (services.photos) {
    auto read = co_await services.photos->getPhotoRow(photoId);
    if (read) {
      row = *read;
    } else {
      logger().warning("NotePhotoImage: reading photo " + photoId + " failed: " + read.error().message);
    }
  }
  const std::optional<std::string> fallback = notePhotoBucketPath(fallbackPath);
  const std::optional<std::string> rowRemote = row ? notePhotoBucketPath(row->remotePath) : std::nullopt;
  if (row && services.storage && services.storage->exists(row->localPath)) {
    NotePhotoSource local;
    local.kind = NotePhotoSourceKind::local;
    local.location = *row->localPath;
    local.cloudPath = rowRemote ? rowRemote : fallback;
    co_return local;
  }
  const std::optional<std::string> storagePath = rowRemote ? rowRemote : fallback;
  if (storagePath) {
    std::optional<std::string> address = co_await notePhotoRemoteUrl(services.backend, photoId, *storagePath);
    if (address) {
      if (row) {
        // Only a photo with a local row is kept on this device: the row records the copy.
        const std::string id = photoId;
        const std::string path = *storagePath;
        const std::string url = *address;
        spawnFn([services, id, path, url]() -> Task<void> {
          auto kept = co_await warmNotePhotoCache(services, id, path, url);
          (void)kept;
        });
      }
      NotePhotoSource remote;
      remote.kind = NotePhotoSourceKind::remote;
      remote.location = *address;
      co_return remote;
    }
  }
  logger().info("NotePhotoImage: no source for photo " + photoId + " " + flagText(row.has_value()) + " " +
                flagText(row && row->remotePath && !row->remotePath->empty()) + " " + flagText(fallbackPath.has_value()));
  NotePhotoSource none;
  co_return none;
}

NotePhotoImage::NotePhotoImage(std::string photoId, std::optional<std::string> fallbackPath, BoxFit fit,
                               std::optional<double> borderRadius, QWidget* parent, NotePhotoServices services)
    : QWidget(parent),
      photoId_(std::move(photoId)),
      fallbackPath_(std::move(fallbackPath)),
      fit_(fit),
      borderRadius_(borderRadius),
      services_(services.resolved()) {
  resolve();
}

NotePhotoImage::~NotePhotoImage() = default;

void NotePhotoImage::setPhoto(std::string photoId, std::optional<std::string> fallbackPath) {
  if (photoId == photoId_ && fallbackPath == fallbackPath_) return;
  photoId_ = std::move(photoId);
  fallbackPath_ = std::move(fallbackPath);
  resolve();
}

void NotePhotoImage::resolve() {
  const std::uint64_t generation = ++generation_;
  source_.reset();
  shown_ = Shown::loading;
  picture_ = QImage();
  update();
  QPointer<NotePhotoImage> self(this);
  const NotePhotoServices services = services_;
  const std::string id = photoId_;
  const std::optional<std::string> fallback = fallbackPath_;
  spawnFn([self, generation, services, id, fallback]() -> Task<void> {
    NotePhotoSource source = co_await resolveNotePhotoSource(services, id, fallback);
    // Only the latest resolution of a view that is still there is shown.
    if (!self || self->generation_ != generation) co_return;
    self->display(std::move(source), generation);
  });
}

void NotePhotoImage::display(NotePhotoSource source, std::uint64_t generation) {
  source_ = source;
  if (source.kind == NotePhotoSourceKind::placeholder) {
    shown_ = Shown::broken;
    update();
    return;
  }
  QPointer<NotePhotoImage> self(this);
  std::shared_ptr<BackendClient> backend = services_.backend;
  spawnFn([self, generation, source, backend]() -> Task<void> {
    QImage image;
    if (source.kind == NotePhotoSourceKind::local) {
      const std::string file = source.location;
      auto read = [file] { return readNotePhotoFile(file); };
      BackgroundExecutor pool;
      image = co_await pool.run(std::move(read));
    }
    std::optional<std::string> address;
    if (source.kind == NotePhotoSourceKind::remote) address = source.location;
    if (image.isNull() && source.kind == NotePhotoSourceKind::local && source.cloudPath && backend)
      address = backend->storage(kNotePhotoBucket).publicUrl(*source.cloudPath);
    if (image.isNull() && address) {
      DecodeHints hints;
      hints.width = 2048;
      try {
        image = co_await fetchNetworkImage(*address, hints);
      } catch (const std::exception& e) {
        logger().info(std::string("NotePhotoImage: loading the photo failed: ") + e.what());
      }
    }
    if (!self || self->generation_ != generation) co_return;
    self->picture_ = image;
    self->shown_ = image.isNull() ? Shown::broken : Shown::picture;
    self->update();
  });
}

void NotePhotoImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  if (borderRadius_ && *borderRadius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(box, *borderRadius_, *borderRadius_);
    painter.setClipPath(clip);
  }
  painter.fillRect(box, imageLoadingColor());
  if (shown_ == Shown::picture) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto [target, source] = fittedPicture(QSizeF(picture_.size()), box, fit_);
    painter.drawImage(target, picture_, source);
    return;
  }
  const auto& colors = ui::currentTheme().colors;
  QColor ink = colors.onSurface.isValid() ? colors.onSurface : QColor(Qt::black);
  if (shown_ == Shown::loading) {
    // A progress ring of 24 x 24, stroke 2.
    QRectF ring(0, 0, 24, 24);
    ring.moveCenter(box.center());
    painter.setPen(QPen(colors.primary.isValid() ? colors.primary : ink, 2));
    painter.drawArc(ring, 90 * 16, -270 * 16);
    return;
  }
  // A broken-image symbol of 32, at 40 % opacity.
  ink.setAlphaF(0.4);
  QRectF icon(0, 0, 32, 32);
  icon.moveCenter(box.center());
  painter.setPen(QPen(ink, 2));
  painter.drawRoundedRect(icon.adjusted(4, 4, -4, -4), 3, 3);
  painter.drawLine(QPointF(icon.left() + 4, icon.center().y() + 2), QPointF(icon.center().x(), icon.center().y() - 3));
  painter.drawLine(QPointF(icon.center().x(), icon.center().y() - 3), QPointF(icon.right() - 4, icon.center().y() + 4));
}

}  // namespace grv

#include "app/1_presentation/core/images/picked_photo.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>
#include <memory>

#include "app/4_infrastructure/datasources/image_compression_helper.h"
#include "platform/async/background_executor.h"
#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// The picture files the dialog offers; readers decide by content, not by name.
const char* const kPickedPhotoFilter = "*.jpg *.jpeg *.png *.webp *.gif *.bmp *.heic *.heif *.tif *.tiff";

// The chosen file's path, or none when the dialog was closed without a choice.
Task<std::optional<QString>> choosePictureFile(QWidget* context) {
  auto chosen = std::make_shared<Completer<std::optional<QString>>>();
  auto* dialog = new QFileDialog(context ? context->window() : nullptr, qtr("tCHOOSE_PHOTO"));
  dialog->setObjectName("photoPicker.dialog");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilter(qtr("tPICTURES") + " (" + kPickedPhotoFilter + ")");
  const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty()) dialog->setDirectory(pictures.first());
  QObject::connect(dialog, &QFileDialog::fileSelected, [chosen](const QString& file) { chosen->complete(file); });
  QObject::connect(dialog, &QDialog::finished, [chosen](int) { chosen->complete(std::nullopt); });
  QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen->complete(std::nullopt); });
  dialog->open();  // window-modal, returns at once
  co_return co_await chosen->future();
}

}  // namespace

Task<std::optional<PickedPhoto>> PickedPhoto::prepare(QString sourcePath) {
  PickedPhotoOptions options;
  co_return co_await prepare(std::move(sourcePath), std::move(options));
}

Task<std::optional<PickedPhoto>> PickedPhoto::prepare(QString sourcePath, PickedPhotoOptions options) {
  try {
    ImageCompressionOptions compression;
    compression.minWidth = options.minWidth;
    compression.minHeight = options.minHeight;
    if (options.folder) compression.folder = *options.folder;
    auto file = co_await ImageCompressionHelper::compressImage(sourcePath.toStdString(), options.maxDimension,
                                                               options.targetSizeKB, std::move(compression));
    if (!file) throw std::runtime_error("no compressed picture fits: " + sourcePath.toStdString());
    const QString path = QString::fromStdString(file->string());
    auto read = [path]() -> std::optional<QByteArray> {
      QFile in(path);
      if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
      return in.readAll();
    };
    BackgroundExecutor executor;
    std::optional<QByteArray> bytes = co_await executor.run(std::move(read));
    if (!bytes) throw std::runtime_error("the compressed picture cannot be read: " + file->string());
    co_return PickedPhoto(path, std::move(*bytes));
  } catch (const std::exception& e) {
    logger().error("PickedPhoto.prepare failed", e.what());
  }
  co_return std::nullopt;
}

Task<QImage> PickedPhoto::preview(int height, std::optional<int> width) const {
  auto decode = [bytes = bytes_, height, width]() {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && height > 0) {
      const int w = width.value_or(std::max(1, size.width() * height / std::max(1, size.height())));
      reader.setScaledSize(QSize(w, height));
    }
    return reader.read();
  };
  BackgroundExecutor executor;
  co_return co_await executor.run(std::move(decode));
}

Task<void> PickedPhoto::discard() const {
  try {
    co_await ImageCompressionHelper::deleteTempFile(path_.toStdString());
  } catch (const std::exception& e) {
    logger().debug(std::string("PickedPhoto.discard: ") + e.what());
  }
}

Task<PickPhotoResult> pickPhoto(QWidget* context) {
  PickPhotoResult result;
  const std::optional<QString> file = co_await choosePictureFile(context);
  if (!file || file->isEmpty()) {
    result.cancelled = true;
    co_return result;
  }
  result.photo = co_await PickedPhoto::prepare(*file);
  co_return result;
}

}  // namespace grv

#pragma once
// PickedPhoto: a picture the user chose, re-encoded as a JPEG that fits a target size and a
// maximum side (ImageCompressionHelper) before any upload. It holds the compressed file (in the
// temporary upload folder) and its bytes, read once. The file belongs to whoever holds the
// photo: call discard() once it is uploaded, replaced or abandoned (files left behind by a crash
// are pruned after 24 h).
//
// pickPhoto opens the desktop's file dialog for pictures (it never blocks the loop) and prepares
// the chosen file: cancelled (nothing chosen; no file is written), a photo, or neither (it could
// not be prepared: logged as "PickedPhoto.prepare failed"; callers show "tFAILED_IMAGE_PROCESSING").
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

#include "platform/async/task.h"

class QWidget;

namespace grv {

struct PickedPhotoOptions {
  int targetSizeKB = 500;
  int maxDimension = 1280;
  int minWidth = 300;
  int minHeight = 300;
  std::optional<std::string> folder;  // the folder of the compressed file; none: the upload folder
};

class PickedPhoto {
 public:
  PickedPhoto(QString path, QByteArray bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

  // Compresses the picture at `sourcePath`; nothing when it cannot be prepared (logged).
  static Task<std::optional<PickedPhoto>> prepare(QString sourcePath, PickedPhotoOptions options);
  static Task<std::optional<PickedPhoto>> prepare(QString sourcePath);

  QString path() const { return path_; }
  const QByteArray& bytes() const { return bytes_; }
  QString mimeType() const { return QStringLiteral("image/jpeg"); }
  // The bytes decoded at `height` pixels (and `width` when given, else the aspect ratio's), on
  // the background executor; a null image when they do not decode.
  Task<QImage> preview(int height, std::optional<int> width = std::nullopt) const;
  // Deletes the compressed file; never fails.
  Task<void> discard() const;

 private:
  QString path_;
  QByteArray bytes_;
};

struct PickPhotoResult {
  bool cancelled = false;
  std::optional<PickedPhoto> photo;
};

// The desktop's file dialog for pictures, then PickedPhoto::prepare with the defaults.
Task<PickPhotoResult> pickPhoto(QWidget* context);

}  // namespace grv

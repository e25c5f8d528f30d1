#pragma once
// A photo the user picked, prepared as a compressed JPEG in a temporary file.
#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class PickedPhoto {
 public:
  QString path() const;
  const QByteArray& bytes() const;
  QString mimeType() const;
  Task<void> discard() const;

 private:
  QString path_;
  QByteArray bytes_;
};

struct PickPhotoResult {
  bool cancelled = false;
  std::optional<PickedPhoto> photo;
};

// The desktop's file dialog for pictures, then the photo prepared.
Task<PickPhotoResult> pickPhoto(QWidget* context);

}  // namespace grv

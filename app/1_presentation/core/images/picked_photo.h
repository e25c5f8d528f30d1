#pragma once
// Stand-in until photo picking lands.
#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class PickedPhoto {
 public:
  QString path() const { return path_; }
  const QByteArray& bytes() const { return bytes_; }
  QString mimeType() const { return mimeType_; }
  Task<void> discard() const;

 private:
  QString path_;
  QByteArray bytes_;
  QString mimeType_;
};

struct PickPhotoResult {
  bool cancelled = false;
  std::optional<PickedPhoto> photo;
};

// The desktop's file dialog for pictures, then prepare().
Task<PickPhotoResult> pickPhoto(QWidget* context);

}  // namespace grv

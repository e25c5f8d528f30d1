#include "app/4_infrastructure/datasources/picture_check.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace grv {

namespace {

bool readsAsPicture(QIODevice& device, const char* format) {
  QImageReader reader(&device, format ? QByteArray(format) : QByteArray());
  reader.setDecideFormatFromContent(format == nullptr);
  if (!reader.canRead()) return false;
  QSize size;
  if (reader.supportsOption(QImageIOHandler::Size)) {
    size = reader.size();
  } else {
    size = reader.read().size();
  }
  return size.isValid() && !size.isEmpty();
}

}  // namespace

bool isReadablePicture(const QByteArray& bytes, const char* format) {
  if (bytes.isEmpty()) return false;
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  return readsAsPicture(buffer, format);
}

bool isReadablePictureFile(const std::filesystem::path& file, const char* format) {
  QFile in(QString::fromStdString(file.string()));
  if (!in.open(QIODevice::ReadOnly) || in.size() == 0) return false;
  return readsAsPicture(in, format);
}

}  // namespace grv

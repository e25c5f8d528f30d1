#pragma once
// How a picture fills its box, where it is drawn for that fit, and reading it at its decode size.
#include <QRectF>
#include <QSizeF>
#include <utility>

#include "app/1_presentation/core/images/decode_hints.h"

class QImage;
class QImageReader;

namespace grv {

// How a picture fills its box: all of it covered (cropped), all of the picture shown, stretched.
enum class BoxFit { cover, contain, fill };

// Where the picture goes in `box` for the fit (first), and which part of it (second).
std::pair<QRectF, QRectF> fittedPicture(const QSizeF& picture, const QRectF& box, BoxFit fit);

// Reads the reader's picture (any format, told by its content) no larger than `hints`: scaled
// down to the decode width, else to the decode height, keeping its aspect ratio.
QImage readPictureAt(QImageReader& reader, const DecodeHints& hints);

}  // namespace grv

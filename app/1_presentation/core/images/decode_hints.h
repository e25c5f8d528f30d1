#pragma once
// Decoding pictures at the size they are shown: the app's device pixel ratio and the decode
// size of an image box.
#include <optional>

class QWidget;

namespace grv {

// The decode size of a picture: at most one side is set, the larger one, so the picture keeps
// its aspect ratio.
struct DecodeHints {
  std::optional<int> width;
  std::optional<int> height;
  bool operator==(const DecodeHints&) const = default;
};

// The larger of the widget's and its screen's device pixel ratio, at least 2 (pictures stay
// sharp when a window moves to a denser screen).
double appDevicePixelRatio(const QWidget* widget);

// Decode sizes for a box of logical `width` x `height`. Without `fixedPx`: each side that is
// given, positive and finite, times `ratio`, rounded up to a multiple of 32 and at most 2048;
// only the larger side's is kept (the width's when the width is at least the height). With
// `fixedPx`: that size for the larger side (sides that are missing, infinite or no number
// count 0). A ratio that is not a
// positive number counts 2.
DecodeHints appDecodeHints(std::optional<double> width, std::optional<double> height, double ratio,
                           std::optional<int> fixedPx = std::nullopt);

}  // namespace grv
